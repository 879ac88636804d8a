#pragma once
// The batch's loops: every image of a folder, the images of a scan or the
// open documents, each played by a recorder, waited for and saved. The
// main window stays in its modal state while the loop runs; the progress
// pane counts the images done.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/books/batch/BatchRules.h"

class CTarvApp;
class CTarvDoc;
class CTarvMainFrame;
class RecorderBook;

class BatchRunner {
public:
    // What the tests replace: Shift, the scanner, the progress pane.
    struct Seams {
        std::function<bool()> shiftHeld;
        // Scans into new documents; 1 when it did. Null: the program's scan.
        std::function<int()> acquire;
        std::function<void(int total, int done)> progress;
    };
    static Seams& seams();
    static bool ShiftHeld();

    enum class Result { Done, Stopped, NotStarted };

    BatchRunner(CTarvMainFrame& main, CTarvApp& app, RecorderBook* book, const batch::BatchState& state);
    Result Run();

    // Box titled with the batch's name, through the framework's seams.
    static int Box(const char* text, UINT type);

    static constexpr const char* kOpenFailed = "ﾌｧｲﾙの読み込みに失敗しました。処理を中断します。";
    static constexpr const char* kSaveFailed = "ﾌｧｲﾙの保存に失敗しました。処理を中断します。";
    static constexpr const char* kFinished = "ﾊﾞｯﾁ処理が終了しました。";

private:
    struct DocRef {
        CTarvDoc* doc = nullptr;
        uint64_t serial = 0;
    };
    enum class Step { Next, Stop, Failed };
    // What one image of a loop came to: done (counted), passed over, or the
    // end of the run.
    enum class Item { Done, Skipped, Stopped };

    Result RunFolder();
    Result RunDocuments(const std::vector<DocRef>& docs);
    // The loop both sources share: each of `count` images through `one`
    // under the modal state, the progress pane counting those done.
    Result RunEach(size_t count, const std::function<Item(size_t index)>& one);
    // The recorder played on the active document, then the document saved
    // or closed as the batch says.
    Item PlayAndFinish(DocRef ref, bool skipOpen, bool skipSave, const std::string& folderOutput, bool folderMode);
    Step Play(bool skipOpen, bool skipSave);
    // Saves or closes `ref` (none: the save fails).
    Step Finish(DocRef ref, const std::string& folderOutput, bool folderMode);
    void Progress(int done);
    void ClearProgress();
    bool Alive(const DocRef& ref) const;
    std::vector<DocRef> Documents() const;
    // The serial of the newest open document; 0 for none.
    uint64_t NewestSerial() const;
    static void PumpAll();

    CTarvMainFrame& main_;
    CTarvApp& app_;
    RecorderBook* book_;
    batch::BatchState state_;
    int total_ = 0;
    std::string failure_;
};

// What the boxes of failed saves and opens say: the file's name on the
// first line, then what happened; a file a save would have replaced stays
// as it was.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvDocHooks.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/tests/ShellFixtures.h"
#include "document/AppHooks.h"
#include "engine/geometry/path/PathArchive.h"
#include "framework/TestSeams.h"
#include "imagelib/core/tests/NoRoomHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace file_messages_test {

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before a
// caller goes on to save over them.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The stop boxes the document and the image library show.
struct StopBoxes : MessageBoxHook {
    std::vector<std::string> shown;
    // Member initialisers run before the constructor body, so this holds the previous hook when
    // the constructor puts itself in place, and the destructor can put it back.
    MessageBoxHook* saved = appHooks().messages;
    StopBoxes() { appHooks().messages = this; }
    ~StopBoxes() override { appHooks().messages = saved; }
    void showStop(const char* text, const char*) override { shown.emplace_back(text); }
};

class FileMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::test::Reset();
        QV::FStroke::installDocumentPaths();
        installDocumentHooks();
        app = getTarvApp();
        ASSERT_NE(app, nullptr);
        app->newDocApplyParams = false;
        dir = shell_test::freshFolder("tarv_file_messages");
    }
    void TearDown() override { fw::test::Reset(); }
    CTarvApp* app = nullptr;
    std::string dir;
};

TEST_F(FileMessages, EachFailureNamesItsFileAndSaysWhatHappened)
{
    const std::string old = "the old file";
    // The length adds up to 271 whatever the folder: a folder of 30 characters gets 237 letters
    // and the 4 of the extension. That is past the 260 of Windows' MAX_PATH.
    const std::string longName = dir + std::string(271 - dir.size() - 4, 'l') + ".png";
    ASSERT_EQ(longName.size(), 271u);
    struct Case {
        const char* what;
        std::string path;
        std::string text;   // the lines after the name
        bool save;
        std::function<void(CTarvDoc&, const std::string&)> run;
    };
    auto saveAs = [](CTarvDoc& doc, const std::string& path) {
        char buffer[260] = {};
        std::snprintf(buffer, sizeof buffer, "%s", path.c_str());
        EXPECT_EQ(doc.SaveAs(false, buffer, false), CTarvDoc::Failed);
    };
    auto fullDisk = [&](CTarvDoc& doc, const std::string& path) {
        writeFile(path, old);
        // The order matters: the old file is written while there is still room, and the host stays
        // in force until the lambda returns, which covers the save.
        tvtest::NoRoomHost full;
        saveAs(doc, path);
    };
    // Writing the old content has to come before the read-only attribute, and the attribute is
    // taken off afterwards so that the file can be overwritten or deleted again.
    auto readOnly = [&](CTarvDoc& doc, const std::string& path) {
        writeFile(path, old);
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        saveAs(doc, path);
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    };
    auto open = [](CTarvDoc& doc, const std::string& path) {
        shell_test::touch(path);
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    };
    const Case cases[] = {
        {"a full disk, JPEG", dir + "full.jpg", "ディスクの空き容量が足りません。", true, fullDisk},
        {"a full disk, PNG", dir + "full.png", "ディスクの空き容量が足りません。", true, fullDisk},
        {"a full disk, BMP", dir + "full.bmp", "ディスクの空き容量が足りません。", true, fullDisk},
        {"a full disk, native", dir + "full.qvf", "ディスクの空き容量が足りません。", true,
         [&](CTarvDoc& doc, const std::string& path) {
             writeFile(path, old);
             // The native format's failure is provoked through the file-step seam instead of
             // NoRoomHost, yet the same disk-full text is expected.
             fw::test::RecordFileSteps({"flush"});
             saveAs(doc, path);
             fw::test::RecordFileSteps({});
         }},
        {"a read-only file, JPEG", dir + "ro.jpg", "ファイルのオープンに失敗しました。\n書き込み禁止になっています。", true,
         readOnly},
        {"a read-only file, native", dir + "ro.qvf", "ファイルにアクセスできません。", true, readOnly},
        {"an empty file, PNG", dir + "empty.png", "このファイルは読み込めません。\n未対応のファイルです。", false, open},
        {"an empty file, native", dir + "empty.qvf", "このファイルは読み込めません。", false, open},
        {"a name of 271 characters", longName, "ファイルを開けませんでした。", false,
         [&](CTarvDoc&, const std::string& path) { EXPECT_EQ(app->OpenDocumentFile(path.c_str()), nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::test::Reset();
        CTarvDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // The document gets a path of its own, different from the target, so that a failed SaveAs
        // which adopted the new path would show up in GetPathName.
        const std::string own = dir + "own.qvf";
        ASSERT_TRUE(doc.OnSaveDocument(own.c_str()));
        doc.SetPathName(own.c_str(), false);
        doc.SetModifiedFlag(true);
        // Created after the setup saves and destroyed at the end of each pass, so it catches the
        // stop boxes of the case's own run.
        StopBoxes stops;
        c.run(doc, c.path);
        // A message can arrive by the hook or by the framework's box; the two lists are joined so
        // that a failure told twice, once by each route, is caught as a count of 2.
        std::vector<std::string> boxes = stops.shown;
        for (const fw::test::Box& b : fw::test::Boxes())
            boxes.push_back(b.text);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.empty() ? std::string() : boxes[0], c.path + "\n" + c.text);
        // A failed save leaves the document as it was and the file it would
        // have replaced untouched, with nothing beside it.
        if (c.save) {
            EXPECT_TRUE(bytesOf(c.path) == old) << "the file was replaced";
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(doc.GetPathName().str(), own);
        }
    }
    // FindFirstFileA gives INVALID_HANDLE_VALUE when nothing matches, so a valid handle here means
    // some case left a temporary file in the folder the cases share.
    WIN32_FIND_DATAA found{};
    HANDLE h = ::FindFirstFileA((dir + "*.tmp").c_str(), &found);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "a temporary file was left: " << found.cFileName;
    if (h != INVALID_HANDLE_VALUE)
        ::FindClose(h);
}

} // namespace file_messages_test

#pragma once
// A page of the user's sample collection in cells: the colour box's swatch
// page and the pen box's sample page. A click applies an entry; the cells'
// menu deletes, resets, loads, saves and replaces; the collection lives in
// a file under "Env" beside the program between runs, and the folder the
// file dialogs last used in the page's folder record.
#include <functional>
#include <string>

#include "ui/color/box/SampleCellsDialog.h"

class SampleListPage : public SampleCellsDialog {
    FW_MESSAGE_MAP(SampleListPage, SampleCellsDialog);

public:
    // What the page's files are called and what its file dialogs say.
    struct Files {
        const char* envName;       // the start-up collection under "Env"
        const char* extension;
        const char* filter;
        const char* loadTitle;
        const char* saveTitle;
        const char* cannotSave;    // told when the Env file cannot be written
    };

    SampleListPage(UINT templateId, const Layout& layout, const Files& files);
    ~SampleListPage() override;

    bool OnInitDialog() override;

    void AddTexture(QV::FBitmap* image);
    // The built-in entries from the top, and the folder record back to "Env".
    void ResetToDefaults();
    void SetFolder(const std::string& text);
    const std::string& GetFolder() const { return folder_; }
    bool LoadFile(const std::string& path) { return tvcolor::loadColorSampleFile(path, grid.entries); }
    bool SaveFile(const std::string& path) const { return tvcolor::saveColorSampleFile(path, grid.entries); }
    // The start-up collection file, and its write at the end; false
    // (reported) when it failed.
    std::string SampleFilePath() const;
    bool SaveSampleFile();

    void OnCellNotify(NMHDR* nm, LRESULT* result);
    void OnDestroy();
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);
    bool OnCellTip(NMHDR* nm, LRESULT* result);
    // The string a control's tip shows: every cell shares the first cell's.
    static UINT TipStringOf(int controlId, UINT firstCell, UINT lastCell);

    // Where the program lives (folder with a trailing backslash).
    static std::function<std::string()> programFolder;
    // The file dialogs: open (true) or save; answers the chosen path or
    // false for Cancel. Tests replace it.
    std::function<bool(bool open, std::string& path)> chooseFile;
    // Tells the user the Env file could not be written at the end.
    std::function<void(const char* text)> report;
    // Where the page's folder record goes (may be empty).
    std::function<void(const std::string& folder)> storeFolder;

    // What the last start-up read found.
    tvcolor::StartupSamples startup = tvcolor::StartupSamples::Missing;

protected:
    // The start-up read of the collection file.
    virtual tvcolor::StartupSamples LoadStartup(const std::string& path) = 0;
    // The built-in entries in place of the list, nothing selected.
    virtual void RestoreBuiltIns() = 0;
    // A click on entry `index`.
    virtual void ApplyEntry(int index) = 0;

private:
    bool RunFileDialog(bool open, std::string& path);
    void SetFolderFromDialog(const std::string& path);
    UINT LastCell() const { return layout_.firstCell + UINT(CellCount()) - 1; }

    Files files_;
    std::string folder_;
    bool saved_ = false;
};

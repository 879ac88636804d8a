#pragma once
// The swatch page: the user's collection of colour sources in a scrolling
// grid of 12 x 6 cells. A click makes an entry the panel's paint source;
// the cells' menu deletes, resets, loads, saves and replaces. The collection
// lives in "Env\ColSample.dat" beside the program between runs.
#include <functional>
#include <string>

#include "framework/Wnd.h"
#include "ui/color/box/SampleCellsDialog.h"

class CmdPanelTools;

class TvkColorSample : public SampleCellsDialog {
    FW_MESSAGE_MAP(TvkColorSample, SampleCellsDialog);

public:
    static constexpr UINT kTemplate = 134;

    TvkColorSample();
    ~TvkColorSample() override;

    bool OnInitDialog() override;

    // The panel the clicks go to (not owned; may be null).
    void SetTools(CmdPanelTools* tools) { tools_ = tools; }

    void AddColor(uint8_t red, uint8_t green, uint8_t blue);
    void AddTexture(QV::FBitmap* image);
    void AddGradient(const tvcolor::GradientSettings& g);
    void ClearSelection() { grid.selectSample(-1, *this); }
    void ResetToDefaults();
    void SetFolder(const std::string& text);
    const std::string& GetFolder() const { return folder_; }
    bool LoadFile(const std::string& path) { return tvcolor::loadColorSampleFile(path, grid.entries); }
    bool SaveFile(const std::string& path) const { return tvcolor::saveColorSampleFile(path, grid.entries); }
    // The start-up collection file, and its write at the end.
    std::string SampleFilePath() const;
    void SaveColSampleFile();

    void OnCellNotify(NMHDR* nm, LRESULT* result);
    void OnDestroy();
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);
    bool OnCellTip(NMHDR* nm, LRESULT* result);
    // The string a control's tip shows: every cell shares the first cell's.
    static UINT TipStringOf(int controlId);

    // Where the program lives (folder with a trailing backslash).
    static std::function<std::string()> programFolder;
    // The file dialogs: open (true) or save; answers the chosen path or
    // false for Cancel. Tests replace it.
    std::function<bool(bool open, std::string& path)> chooseFile;
    // Tells the user the Env file could not be written at the end.
    std::function<void(const char* text)> report;
    // Where the page's folder record goes at the end (may be empty).
    std::function<void(const std::string& folder)> storeFolder;

    // What the last start-up read found.
    tvcolor::StartupSamples startup = tvcolor::StartupSamples::Missing;

private:
    void ApplyEntry(int index);
    bool RunFileDialog(bool open, std::string& path);
    void SetFolderFromDialog(const std::string& path);

    CmdPanelTools* tools_ = nullptr;
    std::string folder_;
    bool saved_ = false;
};

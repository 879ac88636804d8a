#pragma once
// The pen box's sample page: the user's tone samples in six columns and
// three rows with a scroll bar. A click makes a tone gradient or a texture
// the panel's tone source, or a plain colour its drawing colour; the cells'
// menu deletes, resets, loads, saves and replaces. The collection lives in
// "Env\PenSample.dat" beside the program between runs.
#include <functional>
#include <string>

#include "framework/Controls.h"
#include "ui/color/box/CColorSampleView.h"
#include "ui/color/model/SampleGrid.h"
#include "ui/controls/PaletteDialog.h"

class CmdPanelTools;

class TvkPenSample : public CPaletteDialog, public tvcolor::GridCells {
    FW_MESSAGE_MAP(TvkPenSample, CPaletteDialog);

public:
    static constexpr UINT kTemplate = 140;
    static constexpr UINT kScrollId = 1362;
    static constexpr UINT kFirstCell = 1290;
    static constexpr int kColumns = 6;
    static constexpr int kRows = 3;
    static constexpr int kCells = kColumns * kRows;
    static constexpr UINT kLastCell = kFirstCell + kCells - 1;

    explicit TvkPenSample(CmdPanelTools& tools);
    ~TvkPenSample() override;

    bool OnInitDialog() override;

    void UpdateViews();
    void SelectSample(int index) { grid.selectSample(index, *this); }
    void ClearSelection() { SelectSample(-1); }
    void AddTexture(QV::FBitmap* image);
    void AddToneGradient(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth, float middle,
                         float ratio, int32_t repeat, int32_t distortion, int32_t shape);
    void ResetToDefaults();
    void SetFolder(const std::string& text);
    const std::string& GetFolder() const { return folder_; }
    bool LoadFile(const std::string& path) { return tvcolor::loadColorSampleFile(path, grid.entries); }
    bool SaveFile(const std::string& path) const { return tvcolor::saveColorSampleFile(path, grid.entries); }
    std::string SampleFilePath() const;
    // Writes "Env\PenSample.dat"; false (reported) when it failed.
    bool SavePenSampleFile();

    // GridCells.
    void showSource(int cell, const tvcolor::CColorBase* source) override;
    void setSelected(int cell, bool on) override;

    void OnCellNotify(NMHDR* nm, LRESULT* result);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnDestroy();
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);
    bool OnCellTip(NMHDR* nm, LRESULT* result);

    // Where the program lives (folder with a trailing backslash).
    static std::function<std::string()> programFolder;
    // The file dialogs: open (true) or save; the chosen path or false.
    std::function<bool(bool open, std::string& path)> chooseFile;
    // Tells the user the Env file could not be written at the end.
    std::function<void(const char* text)> report;
    // Where the folder record goes (may be empty).
    std::function<void(const std::string& folder)> storeFolder;

    tvcolor::SampleGrid grid;
    CScrollBar scroll;
    CColorSampleView cells[kCells];
    tvcolor::StartupSamples startup = tvcolor::StartupSamples::Missing;

private:
    void ApplyEntry(int index);
    bool RunFileDialog(bool open, std::string& path);
    void SetFolderFromDialog(const std::string& path);

    CmdPanelTools& tools_;
    std::string folder_;
    bool saved_ = false;
};

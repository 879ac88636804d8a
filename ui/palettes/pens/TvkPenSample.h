#pragma once
// The pen box's sample page: the user's tone samples in six columns and
// three rows with a scroll bar. A click makes a tone gradient or a texture
// the panel's tone source, or a plain colour its drawing colour; the cells'
// menu deletes, resets, loads, saves and replaces. The collection lives in
// "Env\PenSample.dat" beside the program between runs.
#include "ui/color/box/SampleListPage.h"

class CmdPanelTools;

class TvkPenSample : public SampleListPage {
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

    void SelectSample(int index) { grid.selectSample(index, *this); }
    void ClearSelection() { SelectSample(-1); }
    void AddToneGradient(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth, float middle,
                         float ratio, int32_t repeat, int32_t distortion, int32_t shape);
    // Writes "Env\PenSample.dat"; false (reported) when it failed.
    bool SavePenSampleFile() { return SaveSampleFile(); }

private:
    tvcolor::StartupSamples LoadStartup(const std::string& path) override;
    void RestoreBuiltIns() override;
    void ApplyEntry(int index) override;

    CmdPanelTools& tools_;
};

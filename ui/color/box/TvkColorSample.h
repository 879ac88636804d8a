#pragma once
// The swatch page: the user's collection of colour sources in a scrolling
// grid of 12 x 6 cells. A click makes an entry the panel's paint source;
// the cells' menu deletes, resets, loads, saves and replaces. The collection
// lives in "Env\ColSample.dat" beside the program between runs.
#include "ui/color/box/SampleListPage.h"

class CmdPanelTools;

class TvkColorSample : public SampleListPage {
public:
    static constexpr UINT kTemplate = 134;

    TvkColorSample();
    ~TvkColorSample() override;

    // The panel the clicks go to (not owned; may be null).
    void SetTools(CmdPanelTools* tools) { tools_ = tools; }

    void AddColor(uint8_t red, uint8_t green, uint8_t blue);
    void AddGradient(const tvcolor::GradientSettings& g);
    void ClearSelection() { grid.selectSample(-1, *this); }
    void SaveColSampleFile() { SaveSampleFile(); }
    static UINT TipStringOf(int controlId) { return SampleListPage::TipStringOf(controlId, kFirstCell, kLastCell); }

private:
    tvcolor::StartupSamples LoadStartup(const std::string& path) override;
    void RestoreBuiltIns() override;
    void ApplyEntry(int index) override;

    CmdPanelTools* tools_ = nullptr;
};

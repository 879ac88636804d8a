#pragma once
// The pen box: a tab control over the six pen pages (brush, image brush,
// options, samples, tone gradation, tone texture). The tool layout can take
// the brush page (four tabs) and the option page (three) out of it.
#include "framework/Controls.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/palettes/PenBoxTabs.h"
#include "ui/palettes/TvkPenOption.h"
#include "ui/palettes/brushes/TvkPenBrush.h"
#include "ui/palettes/pens/TvkPenGrad.h"
#include "ui/palettes/pens/TvkPenImage.h"
#include "ui/palettes/pens/TvkPenSample.h"
#include "ui/palettes/pens/TvkPenTexture.h"

class TvkPenBox : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkPenBox, CPaletteDialog);

public:
    static constexpr UINT kTemplate = 132;
    static constexpr UINT kTabId = 1005;

    explicit TvkPenBox(CmdPanelTools& tools);
    ~TvkPenBox() override;

    bool Create(CWnd* parent) override;
    bool OnInitDialog() override;
    void PanelToolChanged(int tool) override { SetTool(tool); }
    void SetTool(int tool);
    void SetColor(const QV::Color16&) {}
    // Shows the page of the selected tab and hides the others of the range.
    void ShowTabPage();
    CPaletteDialog& Page(PenPage page) { return *pages_[page]; }
    TvkPenBrush& BrushPage() { return brush_; }
    TvkPenOption& OptionPage() { return option_; }
    TvkPenImage& ImagePage() { return image_; }
    TvkPenSample& SamplePage() { return sample_; }
    TvkPenGrad& GradPage() { return grad_; }
    TvkPenTexture& TexturePage() { return texture_; }
    // The settings' palette reset of the pen pages.
    void ResetPages();
    CTabCtrl& Tabs() { return tabs_; }
    // The page the brush box shows while the brush page is out of here.
    void SetBrushBox(CWnd* brushBox) { brushBox_ = brushBox; }

    void OnSize(UINT type, int cx, int cy);
    void OnTabChange(NMHDR* nm, LRESULT* result);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);
    bool OnTabTip(NMHDR* nm, LRESULT* result);

    int currentTool = 0;

private:
    CTabCtrl tabs_;
    TvkPenBrush brush_;
    TvkPenImage image_;
    TvkPenOption option_;
    TvkPenSample sample_;
    TvkPenGrad grad_;
    TvkPenTexture texture_;
    CPaletteDialog* pages_[6] = {&brush_, &image_, &option_, &sample_, &grad_, &texture_};
    CWnd* brushBox_ = nullptr;
};

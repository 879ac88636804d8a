#pragma once
// The gradient picker page: a band from the drawing colour (left) to the
// background colour (right) in RGB, HSV or HLS, in which a press or drag
// picks the drawing colour; the picked colour's values shown read-only.
#include <memory>

#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "ui/color/box/ColorDisplays.h"
#include "ui/controls/CmdButtons.h"
#include "ui/controls/PaletteDialog.h"

namespace QV {
class FBitmap;
}
class CmdPanelTools;
class TvkColorGrPicker;
class TvkColorPicker;
class TvkColorSample;

class CGrPickerView : public CStatic {
    FW_MESSAGE_MAP(CGrPickerView, CStatic);

public:
    CGrPickerView();
    ~CGrPickerView() override;

    // Builds the band of the client size; the left edge's colour is picked.
    void Rebuild(const QV::ChannelValues& right, const QV::ChannelValues& left, int kind);
    QV::Color16 PickAt(CPoint pt) const;
    QV::FBitmap* Image() const { return image_.get(); }

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);

    TvkColorGrPicker* page = nullptr;
    int dragging = 0;
    QV::Color16 picked{0, 0, 0, 0xFFFF};

private:
    bool Inside(CPoint pt) const;
    std::unique_ptr<QV::FBitmap> image_;
};

class TvkColorGrPicker : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkColorGrPicker, CPaletteDialog);

public:
    static constexpr UINT kTemplate = 171;
    static constexpr UINT IdBand = 1852;
    static constexpr UINT IdPicked = 1853;
    static constexpr UINT IdUpdate = 1854;
    static constexpr UINT IdKind = 1855;
    static constexpr UINT IdRegister = 1856;
    static constexpr UINT IdValue1 = 1857;
    static constexpr UINT IdUnit1 = 1860;
    static constexpr UINT IdChannel1 = 1891;
    static constexpr UINT IdKindLabel = 1894;

    TvkColorGrPicker() : CPaletteDialog(kTemplate) {}

    bool OnInitDialog() override;
    // The panel (colours in and out), the swatch page the register button
    // fills and the picker whose mode the values follow (none owned).
    void SetTools(CmdPanelTools* tools) { tools_ = tools; }
    void SetSamples(TvkColorSample* samples) { samples_ = samples; }
    void SetPicker(const TvkColorPicker* picker) { picker_ = picker; }

    void Activate();
    void RebuildBand();
    void ShowPicked();
    void FormatValues(const QV::Color16& colour);
    void Refresh(int flag);
    void Reset();
    void OnRegisterColor();
    void OnKindCloseUp();
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);
    // The ramp kind of the selected entry.
    int Kind() const;
    // The band view tells the page after every pick.
    void HandToPanel(const QV::Color16& colour);

    QV::ChannelValues drawingValues;
    QV::ChannelValues backgroundValues;
    bool deepValues = false;

    CGrPickerView band;
    CToolButton registerButton;
    CEdit values[3];
    CStatic channels[3];
    CStatic units[3];
    CColorDispFrame pickedFrame;
    CComboBox kinds;

private:
    CmdPanelTools* tools_ = nullptr;
    TvkColorSample* samples_ = nullptr;
    const TvkColorPicker* picker_ = nullptr;
};

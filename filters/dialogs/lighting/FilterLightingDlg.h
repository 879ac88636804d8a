#pragma once
// The lighting effects dialog: a list of lights over an ambient light,
// shown as icons on a thumbnail of the layer where the mouse selects,
// drags, adds and deletes them; sliders for the selected light, nine
// ready-made styles and preset files.
#include <cstdint>
#include <string>

#include "engine/tools/Pinsel.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/LightingBlock.h"
#include "filters/dialogs/model/LightingPanelGeometry.h"

class FilterLightingDlg : public FilterRecordDialog<QV::FilterLightingParam> {
    FW_MESSAGE_MAP(FilterLightingDlg, FilterRecordDialog<QV::FilterLightingParam>);

public:
    enum Press { PressNone = 0, PressPanel = 1, PressLightSwatch = 2, PressAmbientSwatch = 3 };

    explicit FilterLightingDlg(CWnd* parent = nullptr);
    ~FilterLightingDlg() override;

    // The tagless block: the list's records, the ambient, the divisor.
    bool SetParam(const void* block, int size) override;
    int GetParamSize() override;
    bool GetParam(void* block, int size) override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnRButtonUp(UINT flags, CPoint p);
    void OnDeleteItem();
    void OnKindChange();
    void OnStyleChange();
    void OnFile();

    // The style shown in the combo box, for the program run.
    static int& styleNumber();

    // The tool engine whose current layer the panel shows, and the size
    // the lights are derived for; set by the command's maker.
    QV::Pinsel* toolEngine = nullptr;
    int workWidth = 500, workHeight = 500;
    // Where the preset files live (with its final backslash); the program
    // folder's "Env\" unless set.
    std::string presetFolder;

    // The panel: inner side S and its top left in client coordinates, the
    // thumbnail's size and offset.
    int side = 0, panelLeft = 0, panelTop = 0;
    int thumbWidth = 0, thumbHeight = 0, thumbLeft = 0, thumbTop = 0;
    QV::LightPanelScale panelScale() const;

    int selected = 0;
    QV::LightingPanel::Hot hot;
    int press = PressNone;
    POINT pressPoint{};
    bool moved = false;
    bool menuShown = false;

    void DrawPanel();
    void RefreshControls();
    void UpdateEnables();
    void UpdatePreview();
    void DeriveAll();
    void ApplyStyle(int style);

    FilterSlider xSlider, ySlider, zSlider, angleSlider, strengthSlider, ambientSlider;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
    void ReleaseDrawing() override;
    // The context menu's choice (0 for none); a seam for the tests.
    virtual int TrackMenu(HMENU menu, POINT screen);
    // A message box of the file button's failures; a seam for the tests.
    virtual void Tell(const char* text);

private:
    QV::LightSourceParam* selectedLight();
    void retarget();
    void makeThumbnail();
    void paintPanel(HDC dc);
    void blitPanel(HDC dc);
    void paintSwatches(HDC dc);
    void drawIcon(HDC dc, const QV::LightSourceParam& l, bool isHot);
    void drawMarker(HDC dc, const QV::LightSourceParam& l, bool isHot);
    void drawAiming(HDC dc, const QV::LightSourceParam& l);
    void drawOutline(HDC dc, const QV::LightSourceParam& l);
    bool inPanel(POINT p) const;
    QV::LightingPanel::PanelPoint thousandthsAt(POINT p) const;
    void chooseColour(QV::ColorWRGB& colour);
    void redrawSwatches();

    SliderEditPair xPair, yPair, zPair, anglePair, strengthPair, ambientPair;
    HBITMAP thumbBitmap_ = nullptr, panelBitmap_ = nullptr, work22_ = nullptr, work26_ = nullptr;
    HBITMAP icons_[12] = {};
};

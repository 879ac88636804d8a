#pragma once
// The kaleidoscope dialog: the divisions by slider and edit, reflection,
// a thumbnail of the current layer with everything outside the source
// wedge inverted, and an angle dial. A press or drag on either points the
// wedge's middle at the mouse; the preview waits for the release.
#include <cstdint>
#include <vector>

#include "engine/tools/Pinsel.h"
#include "filters/dialogs/FilterDialFrame.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/KaleidoscopeRecord.h"

class FilterKaleidoscopeDlg : public FilterRecordDialog<QV::FilterKaleidoscopeParam> {
    FW_MESSAGE_MAP(FilterKaleidoscopeDlg, FilterRecordDialog<QV::FilterKaleidoscopeParam>);

public:
    enum Drag { None = 0, OnThumbnail = 1, OnDial = 2 };

    explicit FilterKaleidoscopeDlg(CWnd* parent = nullptr);
    ~FilterKaleidoscopeDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);

    // The tool engine whose current layer the thumbnail shows; may be null.
    QV::Pinsel* toolEngine = nullptr;

    // The thumbnail's size and its 24-bit bottom-up copies (rows padded to
    // four bytes); empty without a layer.
    int thumbWidth = 0, thumbHeight = 0, rowBytes = 0;
    std::vector<uint8_t> plain, highlighted;
    // Draws the inverted outside of the wedge from the plain copy.
    void UpdateHighlight();
    void DrawThumbnail();
    void DrawDial();

    FilterSlider divisionsSlider;
    SliderEditPair divisionsPair;
    FilterDialFrame square, dial;
    int drag = None;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
    void ReleaseDrawing() override;

private:
    void readThumbnail();
    void paintSquare(HDC dc, int side);
    void paintDial(HDC dc, int side);
    void follow(CPoint p);

    HBITMAP thumbBitmap_ = nullptr;
    void* thumbBits_ = nullptr;
    int shownDivisions_ = 0;
    bool highlightValid_ = false;
    QV::FilterKaleidoscopeParam highlightedFor_;
};

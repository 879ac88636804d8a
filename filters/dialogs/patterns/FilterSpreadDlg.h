#pragma once
// The 絵を敷き詰める dialog: the tile's scale by slider and edit, a drawing of
// the tile lattice, and a direction dial that captures the mouse while
// dragged (the lattice follows, the preview waits for the release).
#include "filters/dialogs/FilterDialFrame.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/PatternRecords.h"

class FilterSpreadDlg : public FilterRecordDialog<QV::FilterSpreadParam> {
    FW_MESSAGE_MAP(FilterSpreadDlg, FilterRecordDialog<QV::FilterSpreadParam>);

public:
    explicit FilterSpreadDlg(CWnd* parent = nullptr);
    ~FilterSpreadDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);

    // The faces, into a context at their origin.
    static void paintLattice(HDC dc, int side, int scale, int direction);
    static void paintDial(FilterDialFrame& frame, HDC dc, int side, int direction);
    void DrawLattice();
    void DrawDial();

    FilterSlider scaleSlider;
    SliderEditPair scalePair;
    FilterDialFrame lattice, dial;
    bool dragging = false;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
    void ReleaseDrawing() override;

private:
    void track(CPoint p);
};

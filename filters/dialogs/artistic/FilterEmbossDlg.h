#pragma once
// The emboss dialog: a dial of eight directions, previewed 250 ms after a
// change.
#include "filters/dialogs/FilterDialFrame.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"

class FilterEmbossDlg : public FilterRecordDialog<QV::FilterEmbossParam> {
    FW_MESSAGE_MAP(FilterEmbossDlg, FilterRecordDialog<QV::FilterEmbossParam>);

public:
    explicit FilterEmbossDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);

    // The face for a direction.
    static void paintFace(FilterDialFrame& frame, HDC dc, int d, int direction);
    void redrawDial();

    FilterDialFrame dial;

protected:
    void OnDefaults() override;
    void ReleaseDrawing() override { dial.release(); }

private:
    void track(CPoint p);
};

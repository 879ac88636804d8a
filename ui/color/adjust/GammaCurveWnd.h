#pragma once
// The tone-curve dialog's square editing field: paints the curve model of
// the current channel over a grid and its histogram, feeds it the mouse and
// tells the parent about curve changes (code 0) and the pointer (code 1).
#include <cstdint>

#include "framework/Controls.h"
#include "ui/color/adjust/CurveMath.h"

class GammaCurveWnd : public CStatic {
    FW_MESSAGE_MAP(GammaCurveWnd, CStatic);

public:
    enum NotifyCode : UINT { CurveChanged = 0, PointerMoved = 1 };
    struct Notify {
        NMHDR hdr;
        int32_t x, y, maxCoordinate;
    };

    // Fresh curves for the client's field (client width minus 4).
    void Initialise();
    void Reset();
    void SetChannel(int channel, bool redraw);
    void SetEditMode(int mode);
    // The mode of the curves SetCurves just gave, which stay as given.
    void SetEditModeKeepingCurves(int mode);
    void SetLevels(int gamma, int inputBlack, int inputWhite, int outputBlack, int outputWhite, bool redraw);
    void SetHistograms(const int32_t counts[4 * 256]);
    void GetCurves(int32_t tables[4][256], int32_t counts[4], float points[4][20][2]);
    void SetCurves(const int32_t tables[4][256], const int32_t counts[4], const float points[4][20][2]);
    void Smooth();

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    LRESULT OnNcHitTest(CPoint screen);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

    QV::ToneCurveModel model;

private:
    void ensureReady();
    void feed(QV::ToneCurveModel::Event event, CPoint pt);
    void sendNotify(UINT code);
    void paintInto(HDC dc, const RECT& client);
    HCURSOR cursor_ = nullptr;
};

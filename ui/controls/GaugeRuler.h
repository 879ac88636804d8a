#pragma once
// What a gauge bar needs of its ruler: a window made as the bar says and
// the five scale values the view computes.
#include "framework/Wnd.h"

class GaugeRuler {
public:
    virtual ~GaugeRuler() = default;
    // A visible child of parent at rect with the client edge, id 0xFFFF.
    virtual bool CreateRuler(CWnd* parent, const RECT& rect) = 0;
    virtual CWnd* RulerWindow() = 0;
    virtual void SetScale(int a, int b, int c, int d, int e) = 0;
};

// Until the real rulers exist: a white static that keeps the values.
class PlainGaugeRuler : public GaugeRuler {
public:
    bool CreateRuler(CWnd* parent, const RECT& rect) override;
    CWnd* RulerWindow() override { return &window_; }
    void SetScale(int a, int b, int c, int d, int e) override;

    int scale[5] = {0, 0, 0, 0, 0};

private:
    CWnd window_;
};

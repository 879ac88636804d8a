#pragma once
// The two ruler bars of a document frame: a ruler and a one-pixel marker
// that follows the pointer (and, at the left, a corner box).
#include <memory>

#include "framework/Bars.h"
#include "ui/controls/GaugeRuler.h"

class CGaugeBar : public CToolBar {
    FW_MESSAGE_MAP(CGaugeBar, CToolBar);

public:
    // A bar without a ruler of its own takes the plain one.
    explicit CGaugeBar(std::unique_ptr<GaugeRuler> ruler);
    ~CGaugeBar() override;

    bool Create(CWnd* parent, DWORD style, UINT id);
    void SetScale(int a, int b, int c, int d, int e);
    GaugeRuler& Ruler() { return *ruler_; }
    CWnd& Marker() { return marker_; }
    void OnPaint();
    // The marker moved to the pointer's place along the ruler.
    void TrackCursor();

protected:
    virtual bool CreateExtras() { return true; }
    // The marker at the pointer `p` (ruler coordinates).
    virtual void PlaceMarker(POINT p) = 0;
    std::unique_ptr<GaugeRuler> ruler_;
    CWnd marker_;
};

class CGaugeH : public CGaugeBar {
    FW_MESSAGE_MAP(CGaugeH, CGaugeBar);

public:
    explicit CGaugeH(std::unique_ptr<GaugeRuler> ruler = nullptr) : CGaugeBar(std::move(ruler)) {}
    CSize CalcFixedLayout(bool stretch, bool horz) override;
    void OnSize(UINT type, int cx, int cy);

protected:
    void PlaceMarker(POINT p) override { marker_.MoveWindow(p.x, 2, 1, 10); }
};

class CGaugeV : public CGaugeBar {
    FW_MESSAGE_MAP(CGaugeV, CGaugeBar);

public:
    explicit CGaugeV(std::unique_ptr<GaugeRuler> ruler = nullptr) : CGaugeBar(std::move(ruler)) {}
    CSize CalcFixedLayout(bool stretch, bool horz) override;
    void OnSize(UINT type, int cx, int cy);
    CWnd& Corner() { return corner_; }

protected:
    bool CreateExtras() override;
    void PlaceMarker(POINT p) override { marker_.MoveWindow(2, p.y, 10, 1); }

private:
    CWnd corner_;
};

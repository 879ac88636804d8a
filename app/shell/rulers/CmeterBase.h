#pragma once
// What the two rulers share: the five scale values from the view and the
// painting of ticks and numbers along one axis.
#include "document/rulers/RulerTicks.h"
#include "framework/Controls.h"
#include "ui/controls/GaugeRuler.h"

class CmeterBase : public CStatic, public GaugeRuler {
    FW_MESSAGE_MAP(CmeterBase, CStatic);

public:
    explicit CmeterBase(bool vertical) : vertical_(vertical) {}

    // GaugeRuler
    bool CreateRuler(CWnd* parent, const RECT& rect) override;
    CWnd* RulerWindow() override { return this; }
    // Repaints only when one of the values changed.
    void SetScale(int unit, int origin, int reductionOrPhase, int magnification, int resolution) override;

    const ruler::Scale& Scale() const { return scale_; }
    // Draws the ruler into dc over a client area of the given size.
    void Paint(HDC dc, int width, int height) const;
    void OnPaint();

private:
    bool vertical_;
    ruler::Scale scale_;
};

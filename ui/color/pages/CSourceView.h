#pragma once
// A view that paints one paint source over its client area, and like every
// palette gives the focus back after a click.
#include <memory>

#include "framework/Controls.h"
#include "ui/color/model/ColorSource.h"

class CSourceView : public CStatic {
    FW_MESSAGE_MAP(CSourceView, CStatic);

public:
    void OnPaint();
    void OnLButtonUp(UINT flags, CPoint pt);

protected:
    // Shown from now on; null shows nothing.
    void Show(std::unique_ptr<tvcolor::CColorBase> source);
    const tvcolor::CColorBase* Source() const { return source_.get(); }

private:
    std::unique_ptr<tvcolor::CColorBase> source_;
};

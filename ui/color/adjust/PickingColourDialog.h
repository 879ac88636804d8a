#pragma once
// What the change-hue and specified-colour dialogs share: the committed and
// the working block, and the eyedropper that picks a colour from the screen
// while the dialog holds the mouse.
#include <windows.h>

#include "ui/color/adjust/ColourPreviewDialog.h"
#include "ui/color/adjust/Eyedropper.h"
#include "ui/color/adjust/ScreenPicker.h"

template <class Params>
class PickingColourDialog : public ColourPreviewDialog<Params> {
public:
    using ColourPreviewDialog<Params>::ColourPreviewDialog;

    // The displayed colour at a screen point; black outside the view.
    virtual bool PickScreenColor(int x, int y, COLORREF& out)
    {
        out = COLORREF(pickScreenColour(x, y));
        return true;
    }

    Params committed, working;

protected:
    Params& stored() override { return committed; }
    const Params& edited() const override { return working; }
    void commitEdits() override { committed = working; }

    // Whether the eyedropper is out, and what a pick at a screen point does.
    virtual bool isPicking() const = 0;
    virtual void pickAt(POINT screen) = 0;

    // A move with the left button down picks, as a click does.
    void OnMouseMove(UINT flags, CPoint at)
    {
        if (!isPicking())
            return;
        POINT screen;
        if (dropper_.mouseMove(flags, POINT{at.x, at.y}) && dropper_.leftClick(POINT{at.x, at.y}, screen))
            pickAt(screen);
    }
    // A click while the eyedropper is out picks where it points.
    void pickOnClick(CPoint at)
    {
        POINT screen;
        if (dropper_.leftClick(POINT{at.x, at.y}, screen))
            pickAt(screen);
    }
    // The right button puts the eyedropper away.
    void OnRButtonDown(UINT, CPoint)
    {
        if (isPicking())
            this->stopPicking();
    }
    void OnDestroyDialog()
    {
        dropper_.stop();
        this->killTimer();
        CFilterDialog::OnDestroy();
    }

    Eyedropper dropper_;
};

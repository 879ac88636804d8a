/*
 * Lets the user choose a colour through the modal dialog, or through a replacement function held
 * in a function-local static while one is set.
 */
#include "generators/common/win/ColourPick.h"

#include <utility>

#include "ui/color/choice/CColorChoice.h"

namespace generators {

namespace {

std::function<bool(CWnd*, QV::Color16&)>& replacement()
{
    static std::function<bool(CWnd*, QV::Color16&)> pick;
    return pick;
}

} // namespace

bool pickColour(CWnd* parent, QV::Color16& colour)
{
    if (replacement())
        return replacement()(parent, colour);
    CColorChoice dlg(parent);
    dlg.SetColor(colour);
    const INT_PTR answer = dlg.DoModal();
    // 0 and -1 mean the dialog could not be run, so colour stays untouched.
    if (answer == 0 || answer == -1)
        return false;
    colour = dlg.GetColor();
    return true;
}

void setColourPickForTest(std::function<bool(CWnd*, QV::Color16&)> pick) { replacement() = std::move(pick); }

} // namespace generators

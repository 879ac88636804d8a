/*
 * Maps the pen box's tabs to pages for layouts of three to five tabs, and says which pages a
 * layout keeps.
 */
#include "ui/palettes/PenBoxTabs.h"

namespace pentabs {

PenPage pageOfTab(int n, int s, bool imageHose)
{
    if (n < 3 || n > 5 || s < 0 || s >= n)
        return PenPageNone;
    // Tabs missing at the front shift the rest down.
    const int full = s + (5 - n);
    // Numbered as in the five-tab layout: with n = 3, tab 0 becomes 0 + 2 = 2, the sample page.
    switch (full) {
    case 0: return imageHose ? PenPageImage : PenPageBrush;
    case 1: return PenPageOption;
    case 2: return PenPageSample;
    case 3: return PenPageGrad;
    default: return PenPageTexture;
    }
}

bool pageInTabs(int n, PenPage page)
{
    switch (page) {
    case PenPageBrush:
    case PenPageImage: return n == 5;
    case PenPageOption: return n >= 4;
    case PenPageNone: return false;
    default: return n >= 3;
    }
}

PenPage brushBoxPage(bool imageHose)
{
    return imageHose ? PenPageImage : PenPageBrush;
}

} // namespace pentabs

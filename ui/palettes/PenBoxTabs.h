#pragma once
// Which page of the pen box a tab shows, by the number of tabs the tool
// layout leaves it: five (all), four (the brush page lives in the brush
// box) or three (the option page lives in the option box too).
#include <cstdint>

enum PenPage : int32_t {
    PenPageNone = -1,
    PenPageBrush = 0,
    PenPageImage = 1,
    PenPageOption = 2,
    PenPageSample = 3,
    PenPageGrad = 4,
    PenPageTexture = 5,
};

namespace pentabs {

// The page shown for tab s of n tabs; the image brush page stands in for
// the brush page while the image hose is the tool.
PenPage pageOfTab(int n, int s, bool imageHose);
// Whether a page takes part in the tab control's switching with n tabs.
bool pageInTabs(int n, PenPage page);
// The page the brush box shows when the brush page is out of the pen box.
PenPage brushBoxPage(bool imageHose);

} // namespace pentabs

#pragma once
// The print preview's zoom list: the page's ratio on screen for each list
// entry, the page rectangle it gives and the reduction that keeps the
// scrolled area within the platform's 16-bit coordinates.
#include <cstdint>

#include "document/print/PrintLayout.h"

namespace previewzoom {

enum Kind : int32_t {
    k200 = 0,
    k150 = 1,
    k100 = 2,
    k75 = 3,
    k50 = 4,
    k25 = 5,
    k10 = 6,
    kFitWidth = 7,
    kFitHeight = 8,
    kWholePage = 9,
};
constexpr int32_t kKinds = 10;

// The list's selection as a kind: anything outside 0..8 is the whole page.
int32_t kindFromSelection(int64_t selection);

// The page's top-left corner in the view, and the frame and shadow drawn
// around it; the scrolled area is the page plus these and the margin again.
constexpr int32_t kPageOrigin = 8;
constexpr int32_t kShadow = 3;
constexpr int32_t kScrollMargin = 16;
// The display area is the client area less this in each direction.
constexpr int32_t kDisplayInset = 19;
constexpr int32_t kMaxScroll = 32767;

struct Ratio {
    int64_t num = 1;
    int64_t den = 1;
    bool operator==(const Ratio&) const = default;
};

// The ratio of a kind for a page of `page` screen pixels at real size in a
// display area of `display`; `wholePage` is the ratio that fits the whole
// page (the framework's rule). A zero side counts as 1.
Ratio ratioFor(int32_t kind, printlayout::Size page, printlayout::Size display, Ratio wholePage);

// The page at `ratio`, its white area from (8, 8); false when a side does
// not fit in 32 bits.
bool pageRect(printlayout::Size page, Ratio ratio, printlayout::Rect& out);
// The scrolled area of a page rectangle: its extent, the shadow and 16.
printlayout::Size scrollTotal(const printlayout::Rect& page);

// Reduces the ratio until the scrolled area fits 32767 both ways: each
// step takes num * 32767 / (the larger side). True when it was reduced.
bool fitScroll(printlayout::Size page, Ratio& ratio);

// The percent shown when the zoom was reduced: 100 * num / den.
int64_t percent(Ratio ratio);

} // namespace previewzoom

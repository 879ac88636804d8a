#pragma once
// The page setup dialog's rules, apart from its controls: print sizes by
// kind, positions, the largest size and scale, the scale percent, the
// millimetre texts and the miniature's geometry. Lengths in 1/100 mm;
// 64-bit multiply-divides; results held within the largest values.
#include <cstdint>
#include <vector>

#include "document/PageProps.h"
#include "document/print/PrintLayout.h"

namespace pagesetup {

using printlayout::Point;
using printlayout::Rect;
using printlayout::Size;

// The longer print side may reach this (9,999,999 mm typed).
constexpr int64_t kLargestSide = 999999900;
// The scale spin's range before the scale is edited.
constexpr int32_t kSpinMax = 9999;
// The resolution the dialog assumes before the printer is read.
constexpr int32_t kInitialPrinterDpi = 72;

struct PrintSize {
    int64_t width = 0;
    int64_t height = 0;
    bool operator==(const PrintSize&) const = default;
};

// The split area of the paper in the chosen orientation: paper side times
// sheets less two overlaps per inner edge; negatives become 0. The dialog
// keeps the paper upright, so landscape exchanges its sides here.
PrintSize splitArea(const PageProps& p, bool landscape);

// The largest print width and height: the side longer in the current
// print size gets kLargestSide, the other follows the image's aspect.
PrintSize largestSize(const PageProps& p);
// The largest scale percent at the given printer resolution.
int64_t largestScale(const PageProps& p, int32_t printerDpi);

// Hundredths of a millimetre per percent of scale for a side of `pixels`
// at the image's resolution; at least 1, so a tiny image cannot divide by 0.
int64_t hundredthsPerPercent(int32_t pixels, int32_t dpi);

// The size for a size kind (0 actual, 1 fit, 2 fit height, 3 fit width,
// 4 unchanged) over area T less the margins M (already in orientation).
PrintSize sizeForKind(const PageProps& p, int32_t kind, PrintSize area, Point margins);

// The scale percent shown for a print size, by the side chosen: the width
// when `widthSide`.
int64_t scaleOfSize(const PageProps& p, PrintSize size, bool widthSide);
// The print size of a scale percent, held within the largest size.
PrintSize sizeOfScale(const PageProps& p, int64_t scale);
// The other side when one is typed, by the image's aspect ratio.
int64_t heightOfWidth(const PageProps& p, int64_t width);
int64_t widthOfHeight(const PageProps& p, int64_t height);

// The offsets for a position kind (0..6; 7 and others keep them).
Point positionForKind(const PageProps& p, int32_t kind, PrintSize area, Point margins, PrintSize size);

// A length as whole millimetres (halves away from zero) and a typed
// number of millimetres as a length.
int64_t displayMillimetres(int64_t hundredths);
int64_t typedMillimetres(int64_t millimetres);

// The miniature: the area fitted and centred in the largest square of the
// client less an inset of 1/20 of each side; sheet lines; the image
// rectangle and its clip, limited to the platform's coordinate range.
struct Miniature {
    bool empty = true;
    Rect paper;
    std::vector<int32_t> columns; // x of each inner sheet line
    std::vector<int32_t> rows;    // y of each inner sheet line
    Rect image;
    Rect imageClip;
};
Miniature miniature(const PageProps& p, bool landscape, Size client, Point margins);

} // namespace pagesetup

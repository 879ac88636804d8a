// Page properties, device values and rectangles from raw bytes through the
// layout, the strip and band plans and the page setup arithmetic; every
// invariant of a successful result is checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "document/print/PageSetupMath.h"
#include "document/print/PrintBands.h"
#include "document/print/PrintLayout.h"
#include "fuzz/FuzzBytes.h"

namespace {

using namespace printlayout;

// Aborts by itself instead of using assert, which NDEBUG removes, so a broken invariant stops the
// fuzzer in every build.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

Rect rect(fuzzing::FuzzBytes& in)
{
    // Any four values, so inverted and empty rectangles occur as well.
    Rect r;
    r.left = in.integer();
    r.top = in.integer();
    r.right = in.integer();
    r.bottom = in.integer();
    return r;
}

// Narrow values keep the plans small enough to walk.
int32_t narrow(fuzzing::FuzzBytes& in, int32_t range)
{
    const int32_t v = in.integer();
    // The remainder keeps the sign: the result lies strictly between -range and range, and the
    // callers take std::abs where they need a size.
    return v % range;
}

void plans(fuzzing::FuzzBytes& in)
{
    const Rect dst{narrow(in, 5000), narrow(in, 5000), 0, 0};
    // No edge goes beyond 4999 + 5999 = 10998, well inside the device range.
    const Rect d{dst.left, dst.top, dst.left + std::abs(narrow(in, 6000)), dst.top + std::abs(narrow(in, 6000))};
    const Rect s{0, 0, std::abs(narrow(in, 9000)), std::abs(narrow(in, 9000))};
    // The clip is left unordered, so it may be inverted or miss the destination.
    const Rect clip{narrow(in, 8000), narrow(in, 8000), narrow(in, 8000), narrow(in, 8000)};
    Rect cd, cs;
    // The planners are given only rectangles that the clipping has accepted.
    if (!clipAndScaleRects(clip, d, s, cd, cs))
        return;
    int64_t cursor = -1;
    const StripPlan strips = planPrintStrips(clip, d, s, cd, cs, cursor);
    for (const DrawCall& c : strips.calls) {
        check(c.source.left >= s.left && c.source.right <= s.right);
        check(c.source.top >= s.top && c.source.bottom <= s.bottom);
        // A strip may be thin but never without rows.
        check(c.source.height() >= 1);
    }
    for (const DrawCall& c : planPreviewBands(clip, d, s, cd, cs)) {
        check(!c.clip.empty());
        check(c.source.left >= s.left && c.source.right <= s.right);
        check(c.source.top >= s.top && c.source.bottom <= s.bottom);
    }
    for (const CopyCall& c : planRenderCopies(s.right, s.bottom, d, false))
        check(c.source.right <= s.right && c.source.bottom <= s.bottom);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::FuzzBytes in{data, size};
    uint8_t block[PageProps::kBytes] = {};
    for (uint8_t& b : block)
        b = in.byte();
    const PageProps raw = PageProps::load(block);
    const Size sheet{in.integer(), in.integer()};
    const Size res{in.integer(), in.integer()};
    const Point margins{in.integer(), in.integer()};
    const int64_t index = in.integer();

    // Raw and prepared properties alike: failures are fine, overflow not.
    for (const PageProps& p : {raw, preparedPageProps(raw)}) {
        Size total;
        // Kept for the check below: a layout may only succeed where the split area does.
        const bool area = computeSplitArea(p, false, sheet, res, total);
        Point line;
        splitLinePosition(p, false, sheet, res, index, line);
        for (LayoutMode mode : {LayoutMode::WholeArea, LayoutMode::OneSheet}) {
            Rect image;
            Point tl, br;
            if (computePrintLayout(p, mode, sheet, res, margins, index, image, tl, br)) {
                check(area);
                // The sheet index matters only when a single sheet is laid out; the whole area
                // ignores it.
                check(mode == LayoutMode::WholeArea || (index >= 0 && index < sheetCount(p)));
                // Subtracted in 64 bits so that the check cannot overflow on extreme margins.
                if (mode == LayoutMode::WholeArea)
                    check(br.x == int64_t(total.cx) - margins.x && br.y == int64_t(total.cy) - margins.y);
            }
        }
        const Rect clip = rect(in), dst = rect(in), src = rect(in);
        Rect d, s;
        if (clipAndScaleRects(clip, dst, src, d, s)) {
            check(d.left >= -kMaxDeviceCoord || d.left == dst.left);
            check(d.height() >= 1 && s.height() >= 1);
        }

        const bool landscape = in.byte() & 1;
        const pagesetup::PrintSize t = pagesetup::splitArea(p, landscape);
        check(t.width >= 0 && t.height >= 0);
        // Kinds 0 to 4 are the known ones; the remainder also lets 5 through to reach the
        // fallback.
        const pagesetup::PrintSize ps = pagesetup::sizeForKind(p, in.byte() % 6, t, margins);
        check(ps.width >= 0 && ps.width <= pagesetup::kLargestSide);
        check(ps.height >= 0 && ps.height <= pagesetup::kLargestSide);
        // Positions 0 to 7 plus one unknown. The results of this and the next three calls are
        // dropped: only their arithmetic is exercised.
        pagesetup::positionForKind(p, in.byte() % 9, t, margins, ps);
        pagesetup::scaleOfSize(p, ps, in.byte() & 1);
        pagesetup::largestScale(p, res.cx);
        pagesetup::sizeOfScale(p, in.integer());
        // Raw properties can ask for billions of sheets, and the miniature lists a line for each
        // inner edge, so it runs only on grids within the limit.
        if (p.sheetsAcross <= kMaxSheetsPerSide && p.sheetsDown <= kMaxSheetsPerSide)
            pagesetup::miniature(p, landscape, Size{narrow(in, 2000), narrow(in, 2000)}, margins);
    }
    // The plans use whatever input the layout checks have left.
    plans(in);
    return 0;
}

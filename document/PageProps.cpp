/*
 * Stores, loads and repairs a document's page settings and supplies their defaults. store and load
 * walk the fields as one run of int32 starting at width, so the order of declaration in the struct
 * is the file format. Loaded values are raw until sanitize has replaced those out of range.
 */
#include "document/PageProps.h"

#include "engine/tiles/ARCBase.h"

namespace {

int32_t* pagePropsFields(PageProps& p)
{
    return &p.width;
}

} // namespace

static_assert(sizeof(int32_t) * PageProps::kFields == PageProps::kBytes);

void PageProps::store(uint8_t out[kBytes]) const
{
    // Field i lands at byte 4 * i: sizeKind, the sixth, at 20. Moving, inserting or retyping a
    // field changes the layout, which the assertion above does not notice, as it compares only the
    // two constants.
    const int32_t* f = &width;
    for (int i = 0; i < kFields; ++i)
        QV::storeLE32(out + 4 * i, static_cast<uint32_t>(f[i]));
}

PageProps PageProps::load(const uint8_t in[kBytes])
{
    PageProps p;
    int32_t* f = pagePropsFields(p);
    for (int i = 0; i < kFields; ++i)
        f[i] = static_cast<int32_t>(QV::loadLE32(in + 4 * i));
    return p;
}

void PageProps::sanitize()
{
    // Each bad value falls back alone; its neighbours keep what was loaded.
    const PageProps d;
    auto side = [](int32_t& v, int32_t def) {
        if (v < 1 || v > 65535)
            v = def;
    };
    auto length = [](int32_t& v, int32_t def) {
        if (v < 0)
            v = def;
    };
    auto within = [](int32_t& v, int32_t lo, int32_t hi, int32_t def) {
        if (v < lo || v > hi)
            v = def;
    };
    side(width, d.width);
    side(height, d.height);
    side(dpi, d.dpi);
    within(paperWidth, 1, 0x7FFFFFFF, d.paperWidth);
    within(paperHeight, 1, 0x7FFFFFFF, d.paperHeight);
    within(sizeKind, 0, 4, d.sizeKind);
    length(printWidth, d.printWidth);
    length(printHeight, d.printHeight);
    within(positionKind, 0, 7, d.positionKind);
    within(split, 0, 1, d.split);
    length(left, d.left);
    length(top, d.top);
    within(sheetsAcross, 1, 0x7FFFFFFF, d.sheetsAcross);
    within(sheetsDown, 1, 0x7FFFFFFF, d.sheetsDown);
    within(sizeMode, 0, 2, d.sizeMode);
    within(positionMode, 0, 1, d.positionMode);
    length(overlapX, d.overlapX);
    length(overlapY, d.overlapY);
}

void getDefaultPageProps(PageProps& out, DefaultPrinterPage* printer)
{
    out = PageProps();
    int32_t w = 0, h = 0;
    // The paper is replaced only as a pair, when both sides are positive.
    if (printer && printer->paperSize(w, h) && w > 0 && h > 0) {
        out.paperWidth = w;
        out.paperHeight = h;
    }
}

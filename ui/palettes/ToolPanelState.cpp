/*
 * Saves and restores the panel's state as one flat little-endian block. A single table of offsets,
 * eachSlot, drives both directions, so a record cannot be written at one place and read from
 * another. Saving goes from the panel's getters through each record's encode; restoring decodes
 * each record, hands it to the matching setter, and only then selects the tool, lays out the boxes
 * and applies the window part. That order matters because building a tool's command reads the
 * options the setters have just stored.
 */
#include "ui/palettes/ToolPanelState.h"

#include <cstring>
#include <vector>

#include "ui/palettes/CmdPanelTools.h"

namespace {
// The Record alias lets the generic lambdas below declare a record of the right type from the pair
// of member pointers alone.
template <class R>
struct Ops {
    using Record = R;
    void (CmdPanelTools::*get)(R&) const;
    void (CmdPanelTools::*set)(const R&);
};

#define TV_OPS(R) Ops<R>{&CmdPanelTools::Get##R, &CmdPanelTools::Set##R}
// Every record at its place, in the state's order; the rectangle and
// ellipse shapes appear twice (fill and outline).
template <class F>
void eachSlot(F&& f)
{
    f(size_t(4), TV_OPS(SelRectSettings));
    f(size_t(32), TV_OPS(SelEllipseSettings));
    f(size_t(60), TV_OPS(SelPolygonSettings));
    f(size_t(76), TV_OPS(LassoSettings));
    f(size_t(100), TV_OPS(MagicWandSettings));
    f(size_t(116), TV_OPS(BrushSettings));
    // Two bytes are used here, but the next slot starts at 136. Such gaps, also at 140, 248 and
    // 352, are covered by no record.
    f(size_t(132), TV_OPS(AirbrushSettings));
    f(size_t(136), TV_OPS(StampSettings));
    f(size_t(144), TV_OPS(RectShapeSettings));
    f(size_t(172), TV_OPS(EllipseShapeSettings));
    f(size_t(200), TV_OPS(PolygonFillSettings));
    f(size_t(212), TV_OPS(PaintCanSettings));
    f(size_t(236), TV_OPS(WaterDropSettings));
    f(size_t(244), TV_OPS(SmudgeSettings));
    // The repeated slots set the same options as 144 and 172, so on restoring the later slot wins.
    f(size_t(252), TV_OPS(RectShapeSettings));
    f(size_t(280), TV_OPS(EllipseShapeSettings));
    f(size_t(308), TV_OPS(PolygonSettings));
    f(size_t(316), TV_OPS(LineSettings));
    f(size_t(340), TV_OPS(EraserSettings));
    f(size_t(360), TV_OPS(IlluminationSettings));
    f(size_t(368), TV_OPS(SharpenSettings));
    f(size_t(376), TV_OPS(MonoSettings));
    f(size_t(380), TV_OPS(MosaicSettings));
    f(size_t(388), TV_OPS(ImageHoseSettings));
    f(size_t(424), TV_OPS(QuarterArcSettings));
    f(size_t(432), TV_OPS(ArcSettings));
}
#undef TV_OPS

// Writes the low byte first whatever the host's byte order: 59420 (0xE81C) becomes 1C E8 00 00.
void put32(uint8_t* p, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(uint32_t(v) >> (8 * i));
}

int32_t get32(const uint8_t* p)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return int32_t(v);
}
} // namespace

void ToolPanelState::writeWindowPart(uint8_t* out, const PanelWindowPart& w)
{
    const int32_t fields[] = {1, w.left, w.top, w.width, w.height, w.docked, w.dockSide, w.visible,
                              w.bookBarVisible, w.bookBarNotFloating, kBookBarId, w.bookLeft, w.bookTop,
                              w.bookWidth, w.bookHeight};
    // Fifteen values of four bytes run from 440 to 499 and exactly fill the record's end.
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i)
        put32(out + kWindowFlag + 4 * i, fields[i]);
}

bool ToolPanelState::readWindowPart(const uint8_t* in, PanelWindowPart& w)
{
    if (get32(in + kWindowFlag) != 1)
        return false;
    int32_t* fields[] = {&w.left, &w.top, &w.width, &w.height, &w.docked, &w.dockSide, &w.visible,
                         &w.bookBarVisible, &w.bookBarNotFloating};
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i)
        *fields[i] = get32(in + 444 + 4 * i);
    w.bookLeft = get32(in + 484);
    w.bookTop = get32(in + 488);
    w.bookWidth = get32(in + 492);
    w.bookHeight = get32(in + 496);
    return true;
}

PanelWindowPart CmdPanelTools::SaveWindowPart() const
{
    return PanelWindowPart{};
}

void CmdPanelTools::SaveToolState(uint8_t out[ToolPanelState::kSize]) const
{
    // Each encode clears only its own bytes, so the gaps between slots must be zeroed here.
    std::memset(out, 0, ToolPanelState::kSize);
    put32(out, OptionPageTool());
    eachSlot([&](size_t at, auto ops) {
        typename decltype(ops)::Record r;
        (this->*ops.get)(r);
        r.encode(out + at);
    });
    ToolPanelState::writeWindowPart(out, SaveWindowPart());
}

bool CmdPanelTools::RestoreToolState(const uint8_t* data, size_t length)
{
    std::vector<uint8_t> state(ToolPanelState::kSize);
    if (length == ToolPanelState::kSize) {
        std::memcpy(state.data(), data, length);
    } else if (length == ToolPanelState::kOldSize) {
        // The older layout: today's state under it, no window part.
        SaveToolState(state.data());
        std::memcpy(state.data(), data, length);
        put32(state.data() + 444, 0);
    } else {
        return false;
    }
    const uint8_t* in = state.data();
    eachSlot([&](size_t at, auto ops) {
        typename decltype(ops)::Record r;
        // The bytes may hold any value; the setter limits the options before storing them.
        r.decode(in + at);
        (this->*ops.set)(r);
    });
    // A number outside the tool table installs no command, and the restore still goes on.
    SelectTool(get32(in), true);
    ApplyToolBoxLayout();
    PanelWindowPart part;
    const bool present = ToolPanelState::readWindowPart(in, part);
    ApplyWindowPart(part, present);
    return true;
}

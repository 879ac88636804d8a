// Reads arbitrary bytes as the settings records of the pen gesture, the
// drag gesture and the pen, then as the four values of the pen's stamp
// builder, a few pointer events and a selection, and paints a short stroke
// and a line on a small layer. Only the engine's errors may escape a
// reader, and no allocation may grow with a value from the input beyond
// the pen's limits.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/gestures/UIDrag.h"
#include "engine/tools/gestures/UIPen.h"
#include "fuzz/FuzzPenCanvas.h"
#include "ui/palettes/CWFormPen.h"

namespace {

using namespace QV;

constexpr int kSide = 48;
constexpr int kWideSide = 200;

struct PenFuzzInput {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    // Loads the object's record from the next bytes (short at the end).
    void load(Pinsel::Obj& obj, int32_t n)
    {
        const size_t k = pos + static_cast<size_t>(n) <= size ? static_cast<size_t>(n) : size - pos;
        MemArc arc(const_cast<uint8_t*>(data + pos), static_cast<int32_t>(k));
        pos += k;
        obj.loadParam(arc);
    }
    bool byte(uint8_t& out)
    {
        if (pos >= size)
            return false;
        out = data[pos++];
        return true;
    }
    float number()
    {
        float f = 0;
        if (pos + 4 <= size)
            std::memcpy(&f, data + pos, 4);
        pos += 4;
        if (pos > size)
            pos = size;
        return f;
    }
};

// The pointer events of a run, read before the selection that follows
// them in the input.
struct PenFuzzScript {
    bool pickSource = false;
    TmpPoint<float> source, down, up, line[3];
    TmpPoint<float> moves[6];
    uint16_t pressure[6] = {};
};

// Points stay near the top left of the layer, so that segments stay short.
TmpPoint<float> penFuzzPoint(PenFuzzInput& in)
{
    uint8_t x = 0, y = 0;
    in.byte(x);
    in.byte(y);
    return TmpPoint<float>(static_cast<float>(x % (kSide + 16)) - 8, static_cast<float>(y % (kSide + 16)) - 8);
}

PenFuzzScript penFuzzScript(PenFuzzInput& in, bool clone)
{
    PenFuzzScript s;
    // A clone stroke needs its source: a Ctrl-release picks one.
    s.pickSource = clone;
    if (clone)
        s.source = penFuzzPoint(in);
    s.down = penFuzzPoint(in);
    uint8_t p = 0xFF;
    for (int i = 0; i < 6; ++i) {
        in.byte(p);
        s.pressure[i] = static_cast<uint16_t>(p * 257);
        s.moves[i] = penFuzzPoint(in);
    }
    s.up = penFuzzPoint(in);
    for (TmpPoint<float>& q : s.line)
        q = penFuzzPoint(in);
    return s;
}

// After the events, an optional selection: a flag byte (bit 0: a
// selection; bit 1: a layer of kWideSide, where the selection can lie in
// tiles that the strokes near the top left never reach), the rectangle's
// left, top, right and bottom, and its coverage.
void penFuzzSelect(PenFuzzInput& in, uint8_t flags, fuzzing::PenCanvas& canvas)
{
    if (!(flags & 1))
        return;
    const int side = canvas.layer->width;
    auto coordinate = [&]() {
        uint8_t v = 0;
        in.byte(v);
        return static_cast<int>(v % (side + 16)) - 8;
    };
    const int left = std::max(coordinate(), 0), top = std::max(coordinate(), 0);
    const int right = std::min(coordinate(), side - 1), bottom = std::min(coordinate(), side - 1);
    uint8_t coverage = 0xFF;
    in.byte(coverage);
    auto* selection = new FBitmap8Bit(side, side, 1);
    canvas.doc->appendChannelSlot();
    canvas.doc->setChannelSlot(0, selection);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            selection->setValueAt(Point(x, y), static_cast<uint16_t>(coverage * 257), false);
}

void penFuzzPaint(PenFuzzInput& in, Pinsel::UIPen& gesture, Pinsel::UIDrag& drag, CWFormPen& pen)
{
    const PenFuzzScript script = penFuzzScript(in, gesture.block.clone != 0);
    uint8_t flags = 0;
    in.byte(flags);
    fuzzing::PenCanvas canvas((flags & 2) ? kWideSide : kSide);
    penFuzzSelect(in, flags, canvas);
    Pinsel& engine = canvas.engine;
    Pinsel::ComposeBitmap& compose = canvas.compose;
    Pinsel::CmdStd stroke(&compose, &gesture, &pen);
    Pinsel::CmdStd line(&compose, &drag, &pen);
    engine.setTool(&stroke);
    if (script.pickSource) {
        engine.modifiers = Pinsel::CtrlHeld;
        engine.mouseUp(nullptr, script.source, 0xFFFF, false, -1);
        engine.modifiers = 0;
    }
    engine.mouseDown(nullptr, script.down, 0xFFFF, false, -1);
    for (int i = 0; i < 6; ++i) {
        engine.mouseMove(nullptr, script.moves[i], script.pressure[i], false, -1);
        engine.timer(nullptr);
    }
    engine.mouseUp(nullptr, script.up, 0xFFFF, false, -1);
    engine.setTool(&line);
    engine.mouseDown(nullptr, script.line[0], 0xFFFF, false, -1);
    engine.mouseMove(nullptr, script.line[1], 0xFFFF, false, -1);
    engine.mouseUp(nullptr, script.line[2], 0xFFFF, false, -1);
    engine.setTool(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PenFuzzInput in{data, size};
    Pinsel::UIPen gesture;
    Pinsel::UIDrag drag(0, 0, 100.0f, 100.0f);
    CWFormPen pen(16.0f, 25);
    try {
        in.load(gesture, Pinsel::UIPen::kParamSize);
        in.load(drag, 1);
        in.load(pen, Pinsel::FormPen::kParamSize);
    } catch (const Err&) {
        return 0;
    }
    const float r = in.number(), d = in.number(), asp = in.number(), g = in.number();
    try {
        pen.BuildStamp(r, d, asp, g);
        penFuzzPaint(in, gesture, drag, pen);
    } catch (const Err&) {
    }
    return 0;
}

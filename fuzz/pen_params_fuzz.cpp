// Reads arbitrary bytes as the settings records of the pen gesture, the
// drag gesture and the pen, then as the four values of the pen's stamp
// builder and a few pointer events, and paints a short stroke and a line
// on a small layer. Only the engine's errors may escape a reader, and no
// allocation may grow with a value from the input beyond the pen's limits.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/bitmap/DocumentTrees.h"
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

void penFuzzPaint(PenFuzzInput& in, Pinsel::UIPen& gesture, Pinsel::UIDrag& drag, CWFormPen& pen)
{
    fuzzing::PenCanvas canvas(kSide);
    Pinsel& engine = canvas.engine;
    Pinsel::ComposeBitmap& compose = canvas.compose;
    Pinsel::CmdStd stroke(&compose, &gesture, &pen);
    Pinsel::CmdStd line(&compose, &drag, &pen);
    engine.setTool(&stroke);
    // Points stay near the layer, so that segments stay short.
    auto point = [&]() {
        uint8_t x = 0, y = 0;
        in.byte(x);
        in.byte(y);
        return TmpPoint<float>(static_cast<float>(x % (kSide + 16)) - 8, static_cast<float>(y % (kSide + 16)) - 8);
    };
    uint8_t p = 0xFF;
    // A clone stroke needs its source: a Ctrl-release picks one.
    if (gesture.block.clone) {
        engine.modifiers = Pinsel::CtrlHeld;
        engine.mouseUp(nullptr, point(), 0xFFFF, false, -1);
        engine.modifiers = 0;
    }
    engine.mouseDown(nullptr, point(), 0xFFFF, false, -1);
    for (int i = 0; i < 6; ++i) {
        in.byte(p);
        engine.mouseMove(nullptr, point(), static_cast<uint16_t>(p * 257), false, -1);
        engine.timer(nullptr);
    }
    engine.mouseUp(nullptr, point(), 0xFFFF, false, -1);
    engine.setTool(&line);
    engine.mouseDown(nullptr, point(), 0xFFFF, false, -1);
    engine.mouseMove(nullptr, point(), 0xFFFF, false, -1);
    engine.mouseUp(nullptr, point(), 0xFFFF, false, -1);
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

// Reads arbitrary bytes as scripts for the lasso, polygon, arc, smudge,
// clone and image-hose tools: the tool, its shape's and command's settings
// set directly (any float, NaN and infinities included), then pointer and
// key events with points on and far off a small document. Only the
// engine's errors may escape, and no allocation may grow with a value from
// the input beyond the tools' limits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/FuzzBytes.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tools/CmdCharPen.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/ComposeSelection.h"
#include "engine/tools/gestures/UIFan.h"
#include "engine/tools/gestures/UIFan2.h"
#include "engine/tools/gestures/UILasso.h"
#include "engine/tools/gestures/UIPen.h"
#include "engine/tools/gestures/UIPolygon.h"
#include "engine/tools/gestures/UISingle.h"
#include "engine/tools/shapes/FormFlood.h"
#include "engine/tools/shapes/FormPen.h"
#include "engine/tools/shapes/FormPolygon.h"

namespace {

using namespace QV;

// Sets up a small layered document, a flat colour source and one set of each tool part, then plays
// a short script of events on one tool. Settings are read for all tools before the tool is chosen,
// so the input's layout is the same for each of them. The tool is then either a CmdStd that joins
// a compose, a gesture and a shape object, or the image hose, which stands alone. The engine and
// commands hold pointers to locals of shapeFuzz, so the order of declaration and the final detach
// matter.
constexpr int kSide = 40;
constexpr int kMaxEvents = 48;

struct ShapeFuzzInput : fuzzing::FuzzBytes {
    // Near the layer, or far off it with the top bit of the kind byte.
    TmpPoint<float> point(bool far)
    {
        if (far)
            return TmpPoint<float>(number(), number());
        const uint8_t x = byte(), y = byte();
        // Covers -12 to 51, that is 12 pixels beyond each edge of the layer. The low two bits add
        // quarter pixels to x only: byte 77 gives 13 - 12 + 0.25 = 1.25.
        return TmpPoint<float>(static_cast<float>(x % (kSide + 24)) - 12 + static_cast<float>(x & 3) * 0.25f,
                               static_cast<float>(y % (kSide + 24)) - 12);
    }
};

void runEvents(ShapeFuzzInput& in, Pinsel& engine)
{
    // The cap bounds the time per input; bytes after the last event are ignored.
    for (int i = 0; i < kMaxEvents && in.pos < in.size; ++i) {
        const uint8_t kind = in.byte();
        const bool far = (kind & 0x80) != 0;
        // Multiplying by 257 spreads a byte over the full 16-bit range: 0 stays 0 and 255 becomes
        // 65535.
        const uint16_t pressure = static_cast<uint16_t>(in.byte() * 257);
        engine.modifiers = static_cast<uint8_t>((kind >> 4) & 3);
        // Events come in any order, so a release without a press or a key in mid-drag is possible.
        // Values 9 to 15 are all moves, which makes longer strokes likely.
        switch (kind & 0x0F) {
        case 0: engine.mouseDown(nullptr, in.point(far), pressure, false, -1); break;
        case 1: engine.mouseUp(nullptr, in.point(far), pressure, false, -1); break;
        case 2: engine.doubleClick(nullptr, in.point(far), pressure, false, -1); break;
        case 3: engine.rightDown(nullptr, in.point(far), pressure, false, -1); break;
        case 4: engine.rightUp(nullptr, in.point(far), pressure, false, -1); break;
        case 5: engine.keyDown(nullptr, 2000, 0); break;
        case 6: engine.keyUp(nullptr, 2000, 0); break;
        case 7: engine.idle(nullptr); break;
        case 8: engine.timer(nullptr); break;
        default: engine.mouseMove(nullptr, in.point(far), pressure, false, -1); break;
        }
    }
    engine.modifiers = 0;
}

void shapeFuzz(ShapeFuzzInput& in)
{
    std::unique_ptr<FBitmapRoot> doc(newDocumentTree(kSide, kSide, true, 16));
    std::unique_ptr<FBitmapRoot> colour(newDocumentTree(kSide, kSide, true, 16));
    FBitmap* data = (*doc)[0];
    FBitmap* layer = (*data)[0];
    // A gradient in two channels gives each pixel its own colour, so smudging, cloning and flood
    // tolerance have differences to work on. The largest value, 39 * 1500 = 58500, still fits 16
    // bits.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            layer->setValuesAt(Point(x, y), ChannelValues(Color16{static_cast<uint16_t>(x * 1500),
                                                                   static_cast<uint16_t>(y * 1500), 0x4000, 0xFFFF}),
                               false);
    FBitmap* source = (*(*colour)[0])[0];
    source->fill(ChannelValues(Color16{0x2000, 0x9000, 0xF000, 0xFFFF}), false);
    source->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    if (in.byte() & 1) {
        auto* sel = new FBitmap8Bit(kSide, kSide, 1);
        for (int y = 4; y < 30; ++y)
            for (int x = 6; x < 34; ++x)
                sel->setValueAt(Point(x, y), 0xFFFF, false);
        // The slot has to exist before the selection can be put in it. The selection covers only
        // the inside of the layer, so strokes can cross its edge.
        doc->appendChannelSlot();
        doc->setChannelSlot(0, sel);
    }

    Pinsel engine(layer, nullptr);
    engine.display = data;
    engine.gridSnap = in.byte() == 7 ? 1 : 0;
    Pinsel::ComposeBitmap paint;
    paint.source = source;
    Pinsel::ComposeFilter smudge;
    Pinsel::ComposeSelection select;
    Pinsel::UILasso lasso;
    Pinsel::UIPolygon polygon;
    polygon.dragAddsPoints = in.byte() & 1;
    Pinsel::UISingle single;
    Pinsel::UIFan fan;
    Pinsel::UIFan2 arcs;
    arcs.chain = in.byte() & 1;
    Pinsel::UIPen pen;
    pen.block.spacing = 1.0f;
    const float radius = in.number();
    // Keeps the brush between 1 and 13 however large the input is: -4.5 gives 5.5, while 20 gives
    // 3. NaN fails the comparison and also gives 3.
    Pinsel::FormPen brush(std::fabs(radius) < 12 ? 1 + std::fabs(radius) : 3.0f, 25);
    Pinsel::FormPolygon fill;
    const float widthA = in.number(), widthB = in.number();
    Pinsel::FormPolygonLine outline(widthA, widthB, in.byte());
    // Settings are read into variables first because the order in which call arguments are
    // evaluated is not fixed, and the same input must give the same settings.
    const int tolerance = in.integer(), antialias = in.integer();
    const uint8_t clipFlag = in.byte(), whole = in.byte();
    const int softness = in.integer();
    Pinsel::FormFlood flood(tolerance, antialias, clipFlag, whole, softness);
    const int tolerance2 = in.integer(), antialias2 = in.integer();
    const uint8_t whole2 = in.byte();
    const int softness2 = in.integer();
    Pinsel::FormFloodLassoClip clip(tolerance2, antialias2, 1, whole2, softness2);
    Pinsel::CmdCharPen hose;
    std::unique_ptr<FBitmapRoot> pictures(newDocumentTree(7, 5, true, 8));
    hose.mode = in.integer();
    hose.minScale = in.number();
    hose.maxScale = in.number();
    hose.countSpan = in.integer();
    hose.spacingFactor = in.number();
    hose.sizeJitter = in.number();
    hose.scatter = in.number();
    hose.blendMode = in.integer();
    hose.minOpacity = static_cast<uint16_t>(in.integer());
    // The generator is shared between runs, so it is seeded again here; otherwise a result would
    // depend on the inputs run before.
    Pinsel::CmdCharPen::random().seed(1);

    std::unique_ptr<Pinsel::Cmd> cmd;
    const uint8_t tool = in.byte() % 10;
    switch (tool) {
    case 0: cmd = std::make_unique<Pinsel::CmdStd>(&select, &lasso, &fill); break;
    case 1: cmd = std::make_unique<Pinsel::CmdStd>(&paint, &polygon, &fill); break;
    case 2: cmd = std::make_unique<Pinsel::CmdStd>(&paint, &polygon, &outline); break;
    case 3: cmd = std::make_unique<Pinsel::CmdStd>(&select, &lasso, &clip); break;
    case 4: cmd = std::make_unique<Pinsel::CmdStd>(&paint, &single, &flood); break;
    case 5: cmd = std::make_unique<Pinsel::CmdStd>(&paint, &fan, &brush); break;
    case 6: cmd = std::make_unique<Pinsel::CmdStd>(&paint, &arcs, &brush); break;
    case 7:
        // Smudge and clone use the same filter, pen and brush; only the flag set in the pen's
        // block tells them apart.
        pen.block.smudge = 1;
        cmd = std::make_unique<Pinsel::CmdStd>(&smudge, &pen, &brush);
        break;
    case 8:
        pen.block.clone = 1;
        cmd = std::make_unique<Pinsel::CmdStd>(&smudge, &pen, &brush);
        break;
    default:
        // Only tool 9 gets here. It leaves cmd empty, which is why the choice below tests for 9
        // before using it.
        hose.setSource(pictures.get());
        break;
    }
    engine.setTool(tool == 9 ? static_cast<Pinsel::Cmd*>(&hose) : cmd.get());
    runEvents(in, engine);
    // The engine is declared before cmd and so is destroyed after it. Detaching the tool keeps the
    // engine from holding a pointer to a command that is already gone.
    engine.setTool(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShapeFuzzInput in{{data, size}};
    try {
        // An engine error of whatever code ends the script quietly; exceptions of other types pass
        // through and count as failures.
        shapeFuzz(in);
    } catch (const Err&) {
    }
    return 0;
}

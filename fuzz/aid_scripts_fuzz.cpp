// Reads arbitrary bytes as a script of Aids and edit operations with any
// parameter values (angles, factors, sizes, offsets, tree indexes, slots,
// hot spots, tolerances, widths, radii, matte kinds), with pointer and key
// events for the interactive ones, on a small document with layers, a
// float, a selection and a path. Only the engine's errors may escape; no
// allocation may grow with a value beyond the Aids' limits; and taking the
// records back in reverse gives the first document again.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzBytes.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/geometry/path/Basis.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tools/CmdPath.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/aids/AidDoc.h"
#include "engine/tools/aids/AidEdit.h"
#include "engine/tools/aids/AidFactories.h"
#include "engine/tools/aids/AidFloat.h"
#include "engine/tools/aids/AidModifySingle.h"
#include "engine/tools/aids/AidMove.h"
#include "engine/tools/aids/AidPathTrace.h"
#include "engine/tools/aids/AidResize.h"
#include "engine/tools/aids/AidRotate.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/tools/aids/AidTransform.h"
#include "engine/tools/aids/AidTree.h"
#include "engine/tools/shapes/FormPen.h"

namespace {

using namespace QV;

// Runs one script against a 40 x 40 document and checks that undo restores it. aidScripts builds
// the document, takes a text snapshot, then lets each step start at most one Aid, with runEvents
// feeding it pointer, key and timer events. ScriptEngine keeps the undo lists it is handed; at the
// end they are applied newest first and a second snapshot must equal the first. The Script cursor
// is shared by all of these, so a changed read order gives stored inputs another meaning.
constexpr int kSide = 40;
constexpr int kMaxSteps = 12;
constexpr int kMaxEvents = 16;

struct Script : fuzzing::FuzzBytes {
    // Small values most of the time, any value with the top bit.
    int small()
    {
        // Without the top bit the result is -16 to 111: byte 0x10 gives 0 and 0x05 gives -11.
        const uint8_t b = byte();
        return b & 0x80 ? integer() : static_cast<int>(b & 0x7F) - 16;
    }
    TmpPoint<float> point()
    {
        const uint8_t kind = byte();
        // The top bit passes raw floats, which may be NaN, infinite or huge. x is read in its own
        // statement because the order of evaluating two arguments is not fixed.
        if (kind & 0x80) {
            const float x = number();
            return TmpPoint<float>(x, number());
        }
        // Ordinary points reach 8 outside the canvas on either side: byte 0 gives -8 and byte 55
        // gives 47, and x gains up to 0.75 from the low bits of kind.
        const float x = static_cast<float>(byte() % (kSide + 16)) - 8 + static_cast<float>(kind & 3) * 0.25f;
        return TmpPoint<float>(x, static_cast<float>(byte() % (kSide + 16)) - 8);
    }
};

class ScriptEngine : public Pinsel {
public:
    ScriptEngine(FBitmap* t) : Pinsel(t, nullptr) {}
    // Takes ownership of the list and keeps the order of arrival, which the reverse replay in
    // aidScripts relies on.
    void pushUndo(void*, Pinsel*, FBitmap::UndoAry* list) override { pushed.emplace_back(list); }
    // Time comes from now rather than the system, so the same input gives the same run; the timer
    // event in runEvents moves it on.
    int clock() override { return now; }
    int now = 0;
    std::vector<std::unique_ptr<FBitmap::UndoAry>> pushed;
};

// Writes a line for the node, then its children one level deeper. The node's address is in the
// line, so undo must bring back the same objects in the same places, not equal copies.
void describe(std::ostream& o, FBitmap* n, int depth)
{
    o << depth << ':' << n << ' ' << n->type() << ' ' << n->width << 'x' << n->height << '@' << n->offset.x << ','
      << n->offset.y << ' ' << int(n->visible) << int(n->rootListed);
    // Pixels are hashed up to 160 x 160 only, which bounds the cost after a script has enlarged a
    // node; beyond that the size, offset and flags stand alone.
    if (n->hasPixels() && n->width <= 4 * kSide && n->height <= 4 * kSide) {
        std::vector<FBitmap*> planes;
        if (n->channelCount() == 0)
            planes.push_back(n);
        for (int i = 0; i < n->channelCount(); ++i)
            planes.push_back(n->channel(i));
        if (n->mask)
            planes.push_back(n->mask);
        for (FBitmap* p : planes) {
            // A null plane keeps this start value and still prints, so the later planes keep their
            // place in the line.
            uint64_t h = 1469598103934665603ull;
            if (p)
                for (int y = 0; y < n->height; ++y)
                    for (int x = 0; x < n->width; ++x)
                        h = (h ^ p->valueAt(Point(x, y))) * 1099511628211ull;
            o << " #" << h;
        }
    }
    o << '\n';
    for (int i = 0; i < n->children().count(); ++i)
        describe(o, n->children()[i], depth + 1);
}

// Adds what the tree lines leave out: the floats by address and order, the selection channels with
// their slot numbers, and the number of path elements. A path's shape is not compared.
std::string snapshot(FBitmapRoot* r, FStroke::Basis& basis)
{
    std::ostringstream o;
    describe(o, r, 0);
    o << "floats";
    for (int i = 0; i < r->activeNodes.count(); ++i)
        o << ' ' << r->activeNodes[i];
    o << "\nselection";
    for (int i = 0; i < r->channelCount(); ++i)
        if (FBitmap* c = r->channel(i)) {
            o << ' ' << i << ':';
            describe(o, c, 0);
        }
    o << "paths " << basis.elementCount() << '\n';
    return o.str();
}

void runEvents(Script& in, ScriptEngine& engine)
{
    const int n = in.byte() % kMaxEvents;
    for (int i = 0; i < n && in.more(); ++i) {
        const uint8_t kind = in.byte();
        // Bits 4 and 5 are the modifiers, bit 6 asks for a hot spot and the low four bits pick the
        // event: 0x51 is a mouse up with modifier value 1 and a hot spot read from the input.
        engine.modifiers = static_cast<uint8_t>((kind >> 4) & 3);
        const int hot = (kind & 0x40) ? in.small() : -1;
        const int key = in.small();
        const TmpPoint<float> at = in.point();
        switch (kind & 0x0F) {
        case 0: engine.mouseDown(nullptr, at, 0xFFFF, false, hot); break;
        case 1: engine.mouseUp(nullptr, at, 0xFFFF, false, hot); break;
        case 2: engine.keyDown(nullptr, key, 0); break;
        case 3: engine.keyUp(nullptr, key, 0); break;
        case 4:
            engine.now += 1100;
            engine.timer(nullptr);
            break;
        default: engine.mouseMove(nullptr, at, 0xFFFF, false, hot); break;
        }
    }
    engine.modifiers = 0;
}

void step(Script& in, ScriptEngine& e, FBitmap* data, FBitmap* layer)
{
    using A = Pinsel;
    // Op 39 starts nothing and only sends events. The modulus folds larger bytes, so 45 means op
    // 5.
    const uint8_t op = in.byte() % 40;
    const int slot = in.byte() % 3;
    // Parameters are read in order before any Aid is built.
    const int a = in.small(), b = in.small(), c = in.small(), d = in.small();
    const uint8_t flags = in.byte();
    const int32_t wide = in.integer();
    const float f1 = in.number(), f2 = in.number();
    const TmpPoint<float> at = in.point();
    // Both candidates were fetched before the script began and are not looked up again after
    // earlier steps changed the tree.
    FBitmap* parent = flags & 1 ? data : layer;
    switch (op) {
    case 0: e.startAid(new A::AidEditCopy(nullptr, nullptr)); break;
    case 1: e.startAid(new A::AidEditCut(nullptr, nullptr)); break;
    case 2: e.startAid(new A::AidEditClear(nullptr)); break;
    case 3: e.startAid(new A::AidEditPaste(nullptr, at, flags & 1, nullptr)); break;
    case 4: e.startAid(new A::AidEditDup(nullptr)); break;
    case 5: e.startAid(new A::AidSelectionAll(nullptr, slot)); break;
    case 6: e.startAid(new A::AidSelectionOff(nullptr, slot)); break;
    case 7: e.startAid(new A::AidSelectionRev(nullptr, slot)); break;
    case 8: e.startAid(new A::AidSelectionExtend(nullptr, slot, a, flags & 1)); break;
    case 9: e.startAid(new A::AidSelectionBorder(nullptr, slot, a, b)); break;
    case 10: e.startAid(new A::AidSelectionFlood(nullptr, slot, wide, a)); break;
    // The product is unsigned because b may be any int and signed overflow is undefined; b = 4
    // gives 4096, the fixed value of the other branch.
    case 11: e.startAid(new A::AidSelectionNearColor(nullptr, slot, wide, flags & 1 ? static_cast<int>(static_cast<uint32_t>(b) * 1024u) : 4096)); break;
    case 12: {
        ChannelValues colour;
        // Adds 0 to 7 values, 0x3000 apart and cut to 16 bits: with wide 0xF000 the second is
        // 0x2000.
        for (int i = 0; i < (flags & 7); ++i)
            colour.add(static_cast<uint16_t>(static_cast<uint32_t>(wide) + static_cast<uint32_t>(i) * 0x3000u));
        e.startAid(new A::AidSelectionColor(nullptr, a, slot, colour, static_cast<uint16_t>(static_cast<uint32_t>(b) * 1024u)));
        break;
    }
    case 13:
        e.startAid(new A::AidSelectionColorBright(nullptr, a, slot, static_cast<uint16_t>(wide), static_cast<uint16_t>(b)));
        break;
    case 14: e.startAid(new A::AidSelectionToFloat(nullptr, slot)); break;
    case 15: e.startAid(new A::AidSelectionToFloatAsView(nullptr, slot)); break;
    case 16: e.startAid(new A::AidSelectionFromFloat(nullptr, slot)); break;
    case 17: e.startAid(new A::AidFloatRemoveMatBlack(nullptr, a, b)); break;
    case 18: e.startAid(new A::AidFloatRemoveMatWhite(nullptr, a, b)); break;
    case 19: e.startAid(new A::AidModifyRev(nullptr, flags & 1, flags & 2)); break;
    case 20: e.startAid(new A::AidModifyRot90(nullptr, a)); break;
    case 21: e.startAid(new A::AidModifyRot(nullptr, f1)); break;
    case 22: e.startAid(new A::AidModifyScale(nullptr, f1, f2, a)); break;
    case 23: e.startAid(new A::AidResize(nullptr, flags & 1)); break;
    case 24: e.startAid(new A::AidRotate(nullptr)); break;
    case 25: e.startAid(new A::AidTransform(nullptr)); break;
    case 26: e.startAid(new A::AidSlant(nullptr)); break;
    case 27: e.startAid(new A::AidTrapezoid(nullptr)); break;
    case 28: e.startAid(new A::AidDocRot90(nullptr, a)); break;
    case 29: e.startAid(new A::AidDocRev(nullptr, flags & 1, flags & 2)); break;
    case 30: e.startAid(new A::AidDocScale(nullptr, f1, f2)); break;
    case 31: e.startAid(new A::AidDocSize(nullptr, a + kSide, b + kSide, c, d)); break;
    case 32: e.startAid(new A::AidTreeMoveSingle(nullptr, parent, a, b, flags & 2 ? data : layer)); break;
    case 33: e.startAid(new A::AidTreeDel(nullptr, parent, a)); break;
    case 34:
        // The masks keep the new node 1 to 16 pixels a side, whatever c and d are, while the index
        // a stays unlimited.
        if (FBitmap* n = FBitmapRGB::create(1 + (c & 15), 1 + (d & 15), true, false, 8))
            e.startAid(new A::AidTreeIns(nullptr, parent, n, a));
        break;
    case 35:
        if (FBitmap* n = FBitmapRGB::create(1 + (c & 15), 1 + (d & 15), true, false, 8)) {
            n->setOffset(Point(a, b));
            e.startAid(new A::AidSetFloat(nullptr, layer, n, slot));
        }
        break;
    case 36: e.startAid(new A::AidPathTraceSelection(nullptr, slot)); break;
    case 37: e.startAid(new A::AidPathTraceFill(nullptr)); break;
    case 38: e.startAid(new A::AidSelectionOutFocus(nullptr, slot, a)); break;
    default: break;   // events only
    }
    // Events follow at once, so an interactive Aid just started can receive them.
    runEvents(in, e);
}

void aidScripts(Script& in)
{
    std::unique_ptr<FBitmapRoot> doc(newDocumentTree(kSide, kSide, true, in.byte() & 1 ? 16 : 8));
    FBitmap* data = (*doc)[0];
    FBitmap* layer = (*data)[0];
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    // Each pixel gets its own colour, so pixels put back in the wrong place change the hash. The
    // products fit 16 bits: 39 * 1500 is 58500 and 63 * 900 is 56700.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            layer->setValuesAt(Point(x, y),
                               ChannelValues(Color16{static_cast<uint16_t>(x * 1500), static_cast<uint16_t>(y * 1500),
                                                     static_cast<uint16_t>((x ^ y) * 900), 0xFFFF}),
                               false);
    // A second layer at an offset.
    if (FBitmap* second = FBitmapRGB::create(20, 16, true, false, 8)) {
        second->fill(ChannelValues(Color16{0x8000, 0x2000, 0xC000, 0xFFFF}), false);
        second->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xC000), false);
        second->setOffset(Point(9, 13));
        data->addChild(second, false);
    }
    // Bit 1 adds a selection, 2 a float and 4 a path, in any combination.
    const uint8_t setup = in.byte();
    if (setup & 1) {
        auto* sel = new FBitmap8Bit(kSide, kSide, 1);
        // Columns 6 to 8 are partly selected and 9 to 29 fully, so operations meet soft coverage
        // as well as hard edges.
        for (int y = 5; y < 28; ++y)
            for (int x = 6; x < 30; ++x)
                sel->setValueAt(Point(x, y), static_cast<uint16_t>(x < 9 ? 0x6000 : 0xFFFF), false);
        doc->appendChannelSlot();
        doc->setChannelSlot(0, sel);
    }
    if (setup & 2) {
        if (FBitmap* f = FBitmapRGB::create(12, 10, true, false, 8)) {
            f->fill(ChannelValues(Color16{0x1000, 0x9000, 0x3000, 0xFFFF}), false);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x)
                    f->mask->setValueAt(Point(x, y), static_cast<uint16_t>(x < 3 ? x * 0x5000 : 0xFFFF), false);
            f->setOffset(Point(14, 11));
            // The float is held in two places, as a child of its layer and in activeNodes, with
            // rootListed set as well; snapshot records all three.
            layer->addChild(f, false);
            doc->activeNodes.add(f);
            f->rootListed = 1;
        }
    }

    ScriptEngine engine(layer);
    engine.display = data;
    FStroke::Basis basis;
    // basis is declared after engine and so destroyed before it, which is why this pointer is
    // taken back at the end.
    engine.drafter->basis = &basis;
    if (setup & 4) {
        Pinsel::CmdPathOval oval;
        engine.setTool(&oval);
        engine.mouseDown(nullptr, TmpPoint<float>(8, 6), 0xFFFF, false, -1);
        engine.mouseMove(nullptr, TmpPoint<float>(33, 30), 0xFFFF, false, -1);
        engine.mouseUp(nullptr, TmpPoint<float>(33, 30), 0xFFFF, false, -1);
        engine.setTool(nullptr);
        // The oval belongs to the starting document, so its undo lists are dropped; otherwise the
        // replay would go back past the snapshot below.
        engine.pushed.clear();
    }
    installEngineAidFactories();
    Pinsel::CmdStd drag(nullptr, nullptr, nullptr);
    engine.setTool(&drag);
    const std::string before = snapshot(doc.get(), basis);

    for (int i = 0; i < kMaxSteps && in.more(); ++i) {
        // The catch sits inside the loop: after an error the script goes on with the same
        // document, and the lists pushed so far must still undo it.
        try {
            step(in, engine, data, layer);
        } catch (const Err&) {
            engine.recoverFromError();
        }
    }
    // Open Aids are cancelled before the replay, and nothing may stay pending, since the replay
    // uses only what reached pushed.
    engine.cancelAids();
    engine.setTool(nullptr);
    if (engine.pendingDepth != 0 || engine.pending)
        std::abort();
    // Newest first, because each list expects the document as its own operation left it.
    for (auto it = engine.pushed.rbegin(); it != engine.pushed.rend(); ++it)
        (*it)->apply(true);
    if (snapshot(doc.get(), basis) != before)
        std::abort();
    engine.pushed.clear();
    engine.drafter->basis = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script in{{data, size}};
    try {
        aidScripts(in);
    } catch (const Err&) {
    }
    // The factories outlive the engine, so they are cleared after success and error alike and the
    // next input starts without them.
    Pinsel::setMoveAidFactory(nullptr);
    Pinsel::setGradAidFactory(nullptr);
    return 0;
}

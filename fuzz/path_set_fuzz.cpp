// Reads arbitrary bytes as one path record. A path set that reads is
// written and read again, hit-tested, selected, refreshed and drawn to a
// surface that records nothing. Only the engine's stream error may escape
// the reader.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/bitmap/DCBase.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/View.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "fuzz/FuzzRead.h"

namespace {

using namespace QV;
using namespace QV::FStroke;

// Takes a path set through a round trip and then through the calls an editor would make. The entry
// function compares the element counts of the set and its copy, and exercise then works on the
// first set with a View and a NullDC. The round trip comes first because exercise changes the
// selection and rebuilds the guides. Both sets are held by plain pointer and given up with
// release.
class NullDC : public DCBase {
public:
    void moveTo(int, int) override {}
    void lineTo(int, int, uint32_t) override {}
    void polyBezier(const TmpPolygon<float>&, uint32_t) override {}
    void drawShapes(const Array<GStroke*>& shapes, const Point&, float, uint32_t) override
    {
        // Nothing is drawn, but asking for the bounds still makes use of each stroke that was
        // handed over.
        for (int i = 0; i < shapes.count(); ++i)
            (void)shapes[i]->bounds();
    }
    void drawBitmap(const Point&, FBitmap*, const PixBlkRGB&, int, int, uint8_t, uint8_t, uint8_t) override {}
};

// The input and the written copy both come through here; callers take null as a failed read.
Basis* read(const uint8_t* data, size_t size)
{
    return fuzzing::readGuarded(data, size, [](MemArc& in) { return readBasis(in); });
}

void exercise(Basis& b)
{
    View view(&b);
    b.addView(&view);
    NullDC dc;
    view.scale = 0.5;
    view.drawPath(dc, Point(3, -7), 0xFFFFFF);
    view.drawGuides(dc, Point(0, 0), 0);
    FRect dirty, margin;
    view.takeDirtyRect(dirty, &margin);
    // Flattening is bounded per unit; keep the hit tests to small sets.
    if (b.elementCount() <= 200) {
        for (Base* e = b.firstElement(); e; e = b.elementAfter(e)) {
            // The first element with set bounds gives its top left corner as the one point for all
            // five hit tests; elements without bounds are passed over.
            const FRect r = e->bounds();
            if (!r.isSet())
                continue;
            const TmpPoint<float> at(r.left, r.top);
            (void)b.hitAnchor(at, 2);
            (void)b.hitUnit(at, 2);
            (void)b.hitSelectedPoint(at, 2);
            (void)b.hitShownHandle(at, 2);
            (void)b.hitSelectedUnit(at, 2);
            break;
        }
        Array<Base*> all;
        for (Base* e = b.firstElement(); e; e = b.elementAfter(e))
            all.add(e);
        UndoAry* select = b.toggleActiveList(all, true, true);
        Array<GStroke*> shapes;
        b.buildActiveShapes(shapes);
        shapes.deleteAll();
        Array<Base*> copies;
        b.duplicateActive(copies);
        // The copies belong to this function and not to the set, so they are deleted here.
        for (int i = 0; i < copies.count(); ++i)
            delete copies[i];
        view.update();
        // The first call takes the selection change back and the second makes it again, so the
        // list is used in both directions before it goes.
        select->apply(false);
        select->apply(false);
        delete select;
    }
    // Outside the size limit above, so large sets have their guides rebuilt too.
    b.rebuildGuides(b.guides);
    view.drawGuides(dc, Point(0, 0), 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Basis* b = read(data, size);
    if (!b)
        return 0;
    BuffArc out;
    b->write(out);
    Basis* again = read(out.data, static_cast<size_t>(out.size));
    if (!again)
        std::abort();   // what was written must read back
    if (again->elementCount() != b->elementCount())
        std::abort();
    exercise(*b);
    again->release();
    b->release();
    takeSkippedPathFrames();
    return 0;
}

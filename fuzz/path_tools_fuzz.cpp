// A path record followed by a script of path tool events and aids. Nothing
// may crash or store a position that is not finite, and the committed undo
// lists, taken back from the last to the first, give the first record back
// byte for byte; applied again in order they give the final one.
//
// Input: u32 record length, the record (a small built-in set when it does
// not read), then steps of 12 bytes: op, flags, 2 spare, x (f32), y (f32).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/PathAids.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/View.h"
#include "engine/geometry/path/tools/CmdBezIn.h"
#include "engine/geometry/path/tools/CmdEdit.h"
#include "engine/geometry/path/tools/CmdPtDel.h"
#include "engine/geometry/path/tools/CmdPtIns.h"
#include "engine/geometry/path/tools/CmdRect.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "fuzz/FuzzRead.h"

namespace {

using namespace QV;
using namespace QV::FStroke;

// Plays a script of tool events on one path set and checks the undo lists it leaves. The entry
// function chooses the set and gives the remaining bytes to run, which connects a View and a
// KeepingDrafter to it and carries out the steps. commitUndo keeps the lists in the order they
// arrive, and the replay at the end depends on that order. Sets are compared through the bytes
// that recordOf returns.
class KeepingDrafter : public Drafter {
public:
    // Takes ownership: a list is freed when the vector is cleared or destroyed.
    void commitUndo(void*, UndoAry* list) override { lists.emplace_back(list); }
    std::vector<std::unique_ptr<UndoAry>> lists;
};

std::vector<uint8_t> recordOf(Basis& b)
{
    BuffArc out;
    b.write(out);
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

// Seven points make two curves because both use p[3] at (40, 0). Its neighbours (30, -10) and (50,
// 10) lie on one line with it, so the join is smooth.
Basis* builtIn()
{
    auto* b = new Basis;
    Pt* p[7];
    const float xy[7][2] = {{0, 0}, {10, -10}, {30, -10}, {40, 0}, {50, 10}, {70, 10}, {80, 0}};
    for (int i = 0; i < 7; ++i) {
        p[i] = new Pt(TmpPoint<float>(xy[i][0], xy[i][1]), b);
        b->attach(p[i]);
    }
    auto* u = new UnitBez(p[0], p[1], p[2], p[3], b);
    b->attach(u);
    auto* v = new UnitBez(p[3], p[4], p[5], p[6], b);
    b->attach(v);
    // Both directions are set, so the chain can be followed from either curve.
    u->linkNext = v;
    v->linkPrev = u;
    return b;
}

Basis* read(const uint8_t* data, size_t size)
{
    return fuzzing::readGuarded(data, size, [](MemArc& in) { return readBasis(in); });
}

float f32(const uint8_t* p)
{
    float v;
    // Steps start at any offset, so the bytes are copied instead of read through a float pointer
    // that might be misaligned.
    std::memcpy(&v, p, 4);
    return v;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "path_tools: %s\n", what);
    std::abort();
}

void checkFinite(Basis& b)
{
    for (Base* e = b.firstElement(); e; e = b.elementAfter(e))
        if (e->isPt()) {
            const Pt* p = static_cast<Pt*>(e);
            if (!std::isfinite(p->basePos.x) || !std::isfinite(p->basePos.y) || !std::isfinite(p->curPos.x) ||
                !std::isfinite(p->curPos.y))
                fail("a position is not finite");
        }
}

void run(Basis& b, const uint8_t* s, size_t n)
{
    View view(&b);
    b.addView(&view);
    KeepingDrafter d;
    d.basis = &b;
    d.activeView = &view;
    CmdEdit edit;
    CmdEditObject object;
    CmdEditHandle convert;
    CmdPtIns add;
    CmdBezCut cut;
    CmdPtDel del;
    CmdRect rect;
    CmdOval oval;
    auto pen = std::make_unique<CmdBezIn>();
    Cmd* tools[9] = {&edit, &object, &convert, &add, &cut, &del, pen.get(), &rect, &oval};
    const std::vector<uint8_t> first = recordOf(b);
    // A tail shorter than 12 bytes is ignored, and at most 256 steps run.
    for (size_t at = 0; at + 12 <= n && at < 12 * 256; at += 12) {
        const uint8_t op = s[at], flags = s[at + 1];
        float x = f32(s + at + 4), y = f32(s + at + 8);
        // The engine hands the tools whole pixels of the view.
        if (!(flags & 0x80) && std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e9f && std::fabs(y) < 1e9f) {
            // Values pass unchanged when flag 0x80 is set or when either one is not finite or
            // reaches 1e9 in size. Otherwise 12.7 becomes 12 and -3.9 becomes -3.
            x = std::trunc(x);
            y = std::trunc(y);
        }
        const TmpPoint<float> p(x, y);
        // Scale and grid snap are set anew at each step, so they can change in the middle of a
        // drag.
        view.scale = (flags & 3) == 0 ? 1.0 : (flags & 3) == 1 ? 0.25 : (flags & 3) == 2 ? 8.0 : 3.0;
        d.gridSnap = (flags & 4) ? 1 : 0;
        try {
            switch (op % 24) {
            case 0: {
                // The quotient picks the tool: op 72 has remainder 0 and quotient 3, which is
                // CmdPtIns. Op 240 gives 10 and wraps round to tool 1.
                Cmd* next = tools[(op / 24) % 9];
                if (d.command != next) {
                    // The old tool is deactivated while it is still the current one, and the new
                    // one is activated only after it has become current.
                    if (d.command)
                        d.command->deactivate(d);
                    d.command = next;
                    next->activate(d);
                }
                break;
            }
            case 1: case 2: d.leftDown(nullptr, p); break;
            case 3: case 4: case 5: d.pointerMove(nullptr, p); break;
            case 6: case 7: d.leftUp(nullptr, p); break;
            case 8: d.keyDown(nullptr, Drafter::KeyShift, 0); break;
            case 9: d.keyUp(nullptr, Drafter::KeyShift); break;
            case 10: d.keyDown(nullptr, Drafter::KeyCtrl, 0); break;
            case 11: d.keyUp(nullptr, Drafter::KeyCtrl); break;
            case 12: d.startAid(new AidEditCopy); break;
            case 13: d.startAid(new AidEditCut); break;
            case 14: d.startAid(new AidEditClear); break;
            case 15: d.startAid(new AidEditPaste); break;
            case 16: d.startAid(new AidEditDup); break;
            case 17: d.startAid(new AidEditSelectAll); break;
            case 18: d.startAid(new AidEditSelectOff); break;
            case 19: d.startAid(new AidMove(nullptr, p)); break;
            case 20: d.startAid(new AidModifyRev((flags & 8) != 0, (flags & 16) != 0)); break;
            case 21: d.startAid(new AidModifyScale(x, y)); break;
            case 22: d.startAid(new AidModifyRot(x)); break;
            default:
                // Only remainder 23 gets here. The command stays set, so choosing the same tool
                // next does not activate it again.
                if (d.command)
                    d.command->deactivate(d);
                break;
            }
        } catch (const Err&) {
            // Only the engine's own errors may pass, and none is expected here.
            fail("an engine error");
        }
        checkFinite(b);
        // Repeated pasting or duplicating can grow the set fast, so the script ends early.
        if (b.elementCount() > 300)
            break;
    }
    // A tool may still be in the middle of a gesture; it has to finish before the undo state is
    // checked.
    if (d.command)
        d.command->deactivate(d);
    if (d.undoDepth != 0 || d.openUndo)
        fail("an undo group stays open");
    const std::vector<uint8_t> last = recordOf(b);
    // Each list was made on top of the earlier ones, so the last goes first. The test comes before
    // the decrement, so index 0 is reached and an empty vector is skipped.
    for (size_t i = d.lists.size(); i-- > 0;)
        d.lists[i]->apply(true);
    if (recordOf(b) != first)
        fail("undo does not give the first record back");
    // The same call now goes forward, since each list was turned round by the pass before.
    for (size_t i = 0; i < d.lists.size(); ++i)
        d.lists[i]->apply(true);
    if (recordOf(b) != last)
        fail("redo does not give the final record");
    // The command may point to the pen, so it is cleared first. The lists go while the set is
    // still alive.
    d.command = nullptr;
    pen.reset();
    d.lists.clear();
    b.removeView(&view);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > (1u << 20))
        return 0;
    uint32_t length;
    std::memcpy(&length, data, 4);
    size_t used = 4;
    Basis* b = nullptr;
    // Comparing with size - 4 cannot wrap, as size is at least 4. With size 40 and length 12 the
    // script starts at byte 16 and has two steps; a length that does not fit leaves it starting at
    // byte 4.
    if (length <= size - 4) {
        b = read(data + 4, length);
        used += length;
    }
    // A set of 301 to 400 elements is taken, but stops after its first step unless that step
    // brings it down to 300.
    if (!b || b->elementCount() > 400) {
        if (b)
            b->release();
        b = builtIn();
    }
    run(*b, data + used, size - used);
    b->release();
    takeSkippedPathFrames();
    return 0;
}

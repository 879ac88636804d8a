#pragma once
// A recording drafter for path tool scripts: it keeps the shapes shown, the
// status values, cursor kinds, capture calls and every committed list, and
// checks that each committed step undoes and redoes the path set record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Cmd.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/View.h"
#include "engine/geometry/tests/PathFixtures.h"

namespace QV::FStroke::test {

class RecordingDrafter : public Drafter {
public:
    ~RecordingDrafter() override
    {
        command = nullptr;
        committed.clear();
    }

    void setCursor(int kind) override { cursors.push_back(kind); }
    void commitUndo(void*, UndoAry* list) override { committed.emplace_back(list); }
    void captureMouse(void*) override { ++captures; }
    void releaseMouse(void*) override { ++releases; }
    void pressHook() override { ++pressHooks; }
    void showPointInfo(const TmpPoint<float>& p, int kind) override { pointInfo.push_back({p, kind}); }
    void showPoint(const TmpPoint<float>& p) override { pointInfo.push_back({p, 4}); }
    void showDistance(const TmpPoint<float>& v) override { distances.push_back(v); }

    struct PointInfo {
        TmpPoint<float> p;
        int kind;
    };
    std::vector<int> cursors;
    std::vector<std::unique_ptr<UndoAry>> committed;
    std::vector<PointInfo> pointInfo;
    std::vector<TmpPoint<float>> distances;
    int captures = 0;
    int releases = 0;
    int pressHooks = 0;
};

// A view that only keeps the shapes handed to it.
class KeepingView : public View {
public:
    explicit KeepingView(Basis* b) : View(b) {}
    void addShape(const GStroke* shape) override
    {
        ++added;
        View::addShape(shape);
    }
    void adoptShape(GStroke* shape) override
    {
        ++added;
        View::adoptShape(shape);
    }
    void eraseShapes() override
    {
        ++erased;
        View::eraseShapes();
    }
    int added = 0;
    int erased = 0;
};

// A path set with a drafter and a view at a scale; events go through the
// drafter as the engine sends them.
struct Scene {
    explicit Scene(double scale = 1.0) : view(&basis)
    {
        // Committing never allocates here, so injected failures stay inside
        // the commands.
        drafter.committed.reserve(256);
        drafter.cursors.reserve(4096);
        drafter.pointInfo.reserve(4096);
        drafter.distances.reserve(4096);
        view.scale = scale;
        basis.addView(&view);
        drafter.basis = &basis;
        drafter.activeView = &view;
    }
    ~Scene()
    {
        drafter.command = nullptr;
        basis.removeView(&view);
    }
    void use(Cmd& cmd)
    {
        drafter.command = &cmd;
        cmd.activate(drafter);
    }
    void press(float x, float y) { drafter.leftDown(nullptr, P(x, y)); }
    void move(float x, float y) { drafter.pointerMove(nullptr, P(x, y)); }
    void release(float x, float y) { drafter.leftUp(nullptr, P(x, y)); }
    void drag(float x0, float y0, float x1, float y1)
    {
        press(x0, y0);
        move(x1, y1);
        release(x1, y1);
    }
    void click(float x, float y) { drag(x, y, x, y); }
    void shift(bool down) { down ? drafter.keyDown(nullptr, Drafter::KeyShift, 0) : drafter.keyUp(nullptr, Drafter::KeyShift); }
    void ctrl(bool down) { down ? drafter.keyDown(nullptr, Drafter::KeyCtrl, 0) : drafter.keyUp(nullptr, Drafter::KeyCtrl); }
    std::vector<uint8_t> rec() { return record(basis); }

    Basis basis;
    KeepingView view;
    RecordingDrafter drafter;
};

// Runs a gesture; checks one committed list (or none when expectStep is
// false) that undoes to the record before and redoes to the one after.
template <class Gesture>
void expectOneStep(Scene& s, Gesture gesture, bool expectStep = true)
{
    const std::vector<uint8_t> before = s.rec();
    const size_t lists = s.drafter.committed.size();
    gesture();
    EXPECT_EQ(s.drafter.undoDepth, 0);
    const std::vector<uint8_t> after = s.rec();
    if (!expectStep) {
        EXPECT_EQ(s.drafter.committed.size(), lists);
        return;
    }
    ASSERT_EQ(s.drafter.committed.size(), lists + 1);
    UndoAry* list = s.drafter.committed.back().get();
    list->apply(true);
    EXPECT_EQ(s.rec(), before) << "undo";
    list->apply(true);
    EXPECT_EQ(s.rec(), after) << "redo";
}

inline Pt* ptAt(Basis& b, float x, float y)
{
    for (Base* e = b.firstElement(); e; e = b.elementAfter(e))
        if (e->isPt() && static_cast<Pt*>(e)->basePos == P(x, y))
            return static_cast<Pt*>(e);
    return nullptr;
}

inline int countUnits(Basis& b)
{
    int n = 0;
    for (Base* e = b.firstElement(); e; e = b.elementAfter(e))
        n += e->isUnit() ? 1 : 0;
    return n;
}

inline int countPoints(Basis& b)
{
    int n = 0;
    for (Base* e = b.firstElement(); e; e = b.elementAfter(e))
        n += e->isPt() ? 1 : 0;
    return n;
}

} // namespace QV::FStroke::test

// Every recorded path change undone and redone exactly, on random path sets
// and random operation sequences grouped into steps as the drafter groups
// them, with consecutive moves merged.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/undo/UndoPath.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/tests/PathFixtures.h"

namespace QV::FStroke {
namespace {

using test::P;

// Holds one random path set and carries out random operations on it. Every random choice comes
// from the one generator, so a seed gives the same contours and the same operations on each run
// with the same standard library.
class Scenario {
public:
    explicit Scenario(unsigned seed) : rng_(seed)
    {
        basis_ = new Basis;
        test::addRandomContours(*basis_, rng_);
    }
    // The path set is reference counted, so it is released and not deleted.
    ~Scenario() { basis_->release(); }

    Basis& basis() { return *basis_; }

    int pick(int lo, int hi) { return test::pickIn(rng_, lo, hi); }

    std::vector<Base*> elements() { return test::elementsOf(*basis_); }
    template <class T>
    std::vector<T*> only(bool (Base::*test)() const)
    {
        // The static_cast relies on the caller to pair the predicate with the matching type, as in
        // isUnit with UnitBez.
        std::vector<T*> out;
        for (Base* e : elements())
            if ((e->*test)())
                out.push_back(static_cast<T*>(e));
        return out;
    }
    template <class T>
    T* any(const std::vector<T*>& v)
    {
        // The range of pick includes both ends, hence size - 1. An empty list gives null, which
        // the operations check before they use it.
        return v.empty() ? nullptr : v[static_cast<size_t>(pick(0, static_cast<int>(v.size()) - 1))];
    }

    // One recorded operation into the step; true when it was a move.
    bool operate(UndoAry& step)
    {
        Basis& b = *basis_;
        Base* e = any(elements());
        auto units = only<UnitBez>(&Base::isUnit);
        auto points = only<Pt>(&Base::isPt);
        UnitBez* u = any(units);
        Pt* p = any(points);
        // Multiples of 0.75 and 1.25 this small are exact in binary floating point, so the offsets
        // themselves bring in no rounding: 5 * 0.75 is 3.75 and 5 * 1.25 is 6.25.
        const P v(static_cast<float>(pick(-5, 5)) * 0.75f, static_cast<float>(pick(-5, 5)) * 1.25f);
        // Values 9 and 10 both mean a move, which makes moves twice as likely and merging more
        // frequent. Value 15 goes to the default branch.
        const int op = pick(0, 15);
        // The number is noted before the operation runs, so the log also lists operations that
        // found nothing to do.
        ops += std::to_string(op) + " ";
        switch (op) {
        case 0:
            if (e)
                step.append(b.activate(e, true, pick(0, 1) == 0));
            return false;
        case 1:
            if (!b.active.count())
                return false;
            step.append(b.deactivate(b.active[pick(0, b.active.count() - 1)], true));
            return false;
        case 2: step.append(b.deactivateAll(true)); return false;
        case 3:
            if (e)
                step.append(b.toggleActive(e, true, pick(0, 1) == 0));
            return false;
        case 4: {
            // Elements are drawn with replacement, so the list may name the same one twice, and
            // toggling has to cope with that.
            Array<Base*> list;
            for (int i = pick(1, 3); i > 0 && e; --i)
                list.add(any(elements()));
            step.append(b.toggleActiveList(list, true, pick(0, 1) == 0));
            return false;
        }
        case 5: step.append(b.insertElement(new Pt(v, &b), true, true)); return false;
        // Extends a contour by a new unit that starts at the end point of u. The three new points
        // go into the path set before the unit that uses them, and each insertion is recorded in
        // that order, so undoing from the back takes the unit out before its points.
        case 6: {
            if (!u || !u->pts[3])
                return false;
            Pt* pts[3] = {new Pt(P(v.x, 3), &b), new Pt(P(v.y, 4), &b), new Pt(v, &b)};
            for (Pt* q : pts)
                step.append(b.insertElement(q, true, true));
            auto* n = new UnitBez(u->pts[3], pts[0], pts[1], pts[2], &b);
            step.append(b.insertElement(n, true, true));
            u->linkAfter(n);
            // An insertion into a chain is recorded once the links exist, whereas the cut below is
            // recorded while its link is still there.
            step.append(new UndoChainIns(n));
            return false;
        }
        case 7:
            if (e)
                step.append(b.removeElement(e, true, true));
            return false;
        case 8: {
            if (points.empty())
                return false;
            // The points are handed to the record before they move, so that it can keep their old
            // positions. The same point may be chosen twice; it is then added twice and moved
            // twice.
            auto* m = new UndoPtModify;
            std::vector<Pt*> chosen;
            for (int i = pick(1, 3); i > 0; --i) {
                chosen.push_back(any(points));
                m->add(chosen.back());
            }
            step.append(m);
            for (Pt* q : chosen)
                q->setPosition(P(q->basePos.x + v.x, q->basePos.y - v.y), 0);
            return false;
        }
        case 9:
        case 10: {
            // The record is built before the move, from the selection that the move is about to
            // carry along.
            step.append(new UndoMove(&b, v));
            b.moveActive(v);
            return true;
        }
        case 11:
            if (u && p) {
                step.append(u->setPoint(pick(0, 3), p, true));
                u->invalidate();
            }
            return false;
        case 12:
            if (u)
                step.append(reverseChain(u, true));
            return false;
        case 13:
            if (u && u->linkNext) {
                step.append(new UndoChainCut(u));
                u->cutAfter();
            }
            return false;
        case 14:
            // UndoChainDel has to see the neighbours, so it is built first. The unit is then taken
            // out by undoing a temporary UndoChainIns, which unlinks it without adding a second
            // record to the step.
            if (u && (u->linkNext || u->linkPrev)) {
                auto* d = new UndoChainDel(u);
                UndoChainIns takeOut(u);
                takeOut.apply(false);
                step.append(d);
            }
            return false;
        default:
            if (u) {
                const int which = pick(1, 2);
                // The record is made before the flag flips, so it can hold the old value.
                step.append(new QV::UndoUnitBezCnct(u, which));
                uint8_t& flag = which == 1 ? u->joinStart : u->joinEnd;
                flag = !flag;
            }
            // This record is appended even when there is no unit, so the branch leaves something
            // in the step whatever the path set holds.
            step.append(new UndoGuideDirty(&b));
            return false;
        }
    }

    std::string ops;   // the operations so far, for failure messages

private:
    std::mt19937 rng_;
    Basis* basis_;
};

// Two views of one path set: the text makes a mismatch readable in a failure message, and the
// bytes compare what test::record produces.
struct State {
    std::string dump;
    std::vector<uint8_t> bytes;
};

State capture(Basis& b, test::Ids& ids) { return {test::dump(b, ids), test::record(b)}; }

void expectState(Basis& b, test::Ids& ids, const State& s, const char* what, size_t step, const std::string& ops)
{
    const State now = capture(b, ids);
    EXPECT_EQ(now.dump, s.dump) << what << " step " << step << " ops " << ops;
    EXPECT_EQ(now.bytes, s.bytes) << what << " step " << step;
}

// Each seed builds a list of steps with the state before and after each one, then undoes and
// redoes the whole list twice. The second round shows that a redo leaves the records fit for
// another undo.
TEST(PathUndoTest, RandomSequencesUndoAndRedoExactly)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        Scenario sc(seed);
        Basis& b = sc.basis();
        test::Ids ids;
        std::vector<std::unique_ptr<UndoAry>> steps;
        std::vector<State> before, after;
        bool lastWasMove = false;
        for (int s = sc.pick(3, 12); s > 0; --s) {
            const State start = capture(b, ids);
            auto step = std::make_unique<UndoAry>();
            bool onlyMove = true;
            // A step holds one to three operations. The call stands to the left of && so that it
            // still runs after an earlier operation was not a move.
            for (int k = sc.pick(1, 3); k > 0; --k)
                onlyMove = sc.operate(*step) && onlyMove;
            sc.ops += "| ";
            // An empty step leaves lastWasMove as it was, so two moves with such a step between
            // them can still merge.
            if (step->items.count() == 0)
                continue;
            if (onlyMove && lastWasMove && steps.back()->canMerge(step.get())) {
                // The last step takes ownership of the merged one. Its state before stays the same
                // and only the state after is replaced, so one undo goes back past both moves.
                steps.back()->add(step.release());
                after.back() = capture(b, ids);
                continue;
            }
            // A step of two or three moves doesn't count as a single move, so the next move starts
            // a step of its own.
            lastWasMove = onlyMove && step->items.count() == 1;
            steps.push_back(std::move(step));
            before.push_back(start);
            after.push_back(capture(b, ids));
        }
        for (int round = 0; round < 2; ++round) {
            // The index is tested and then lowered, so the unsigned counter stops at zero instead
            // of wrapping round.
            for (size_t i = steps.size(); i-- > 0;) {
                steps[i]->apply(false);
                expectState(b, ids, before[i], "undo", i, sc.ops);
            }
            for (size_t i = 0; i < steps.size(); ++i) {
                // Redo makes the same call as undo, because each record reverses its direction
                // every time it is applied. Only the order of the steps differs, oldest first
                // here.
                steps[i]->apply(false);
                expectState(b, ids, after[i], "redo", i, sc.ops);
            }
        }
        // Odd seeds finish with everything undone and even seeds with everything done, so the
        // records are destroyed in both states of ownership.
        if (seed % 2) {
            // End undone: the steps own what they inserted.
            for (size_t i = steps.size(); i-- > 0;)
                steps[i]->apply(false);
        }
        while (!steps.empty())
            steps.pop_back();   // newest first, as an undo ring sheds them
        // Stops at the first seed that fails, so that later seeds don't bury its messages.
        if (HasFailure())
            break;
    }
}

// The last two records take anchor 0 out of the selection and put it back at the end, so the unit
// of the other contour comes first. That order is restored only if the list undoes its records
// from last to first and redoes them from first to last.
TEST(PathUndoTest, ListsAlternateDirection)
{
    Basis b;
    test::Built c = test::addContour(b, 1, false, 0, 0);
    test::Built d = test::addContour(b, 1, false, 0, 40);
    UndoAry list;
    list.append(b.activate(c.anchors[0], true, true));
    list.append(b.activate(d.units[0], true, true));
    list.append(b.deactivate(c.anchors[0], true));
    list.append(b.activate(c.anchors[0], true, true));
    test::Ids ids;
    const std::string after = test::dump(b, ids);
    ASSERT_EQ(b.active.count(), 2);
    EXPECT_EQ(b.active[0], d.units[0]);
    list.apply(false);
    EXPECT_EQ(b.active.count(), 0);
    list.apply(false);
    EXPECT_EQ(test::dump(b, ids), after);
    list.apply(false);
    EXPECT_EQ(b.active.count(), 0);
    list.apply(false);
    EXPECT_EQ(test::dump(b, ids), after);
}

TEST(PathUndoTest, MoveUndoesTheRecordedPointsWhateverTheSelection)
{
    Basis b;
    test::Built c = test::addContour(b, 2, false, 0, 0);
    delete b.activate(c.anchors[2], false, true);
    // The record takes its points from the selection at this moment, which is anchor 2. The later
    // change of selection must not redirect the undo to anchor 0.
    UndoMove move(&b, P(3, -2));
    b.moveActive(P(3, -2));
    EXPECT_EQ(c.anchors[2]->basePos, P(23, -2));
    // The selection changes behind the ring's back.
    delete b.deactivateAll(false);
    delete b.activate(c.anchors[0], false, true);
    move.apply(false);
    EXPECT_EQ(c.anchors[2]->basePos, P(20, 0));
    EXPECT_EQ(c.anchors[0]->basePos, P(0, 0));
    // Undoing a move shifts points that have marks, so the guide lists must be marked as out of
    // date.
    EXPECT_EQ(b.guidesDirty, 1);
    move.apply(false);
    EXPECT_EQ(c.anchors[2]->basePos, P(23, -2));
}

// A list that ends in a move accepts a single move, bare or alone in a list, but not a list of
// two. An empty list accepts any other list, and null is refused.
TEST(PathUndoTest, MergeRules)
{
    Basis b;
    auto moveList = [&](int n) {
        auto* l = new UndoAry;
        for (int i = 0; i < n; ++i)
            l->append(new UndoMove(&b, P(1, 1)));
        return l;
    };
    UndoAry empty;
    std::unique_ptr<UndoAry> one(moveList(1)), two(moveList(2));
    EXPECT_FALSE(empty.canMerge(nullptr));
    EXPECT_TRUE(empty.canMerge(two.get()));
    UndoAry last;
    last.append(new UndoMove(&b, P(1, 1)));
    EXPECT_TRUE(last.canMerge(one.get()));
    EXPECT_FALSE(last.canMerge(two.get()));
    UndoMove loose(&b, P(0, 1));
    EXPECT_TRUE(last.canMerge(&loose));
    UndoAry other;
    other.append(new UndoGuideDirty(&b));
    EXPECT_FALSE(other.canMerge(one.get()));
    // The receiver takes over the list, so the unique_ptr has to let go of it. The offsets aren't
    // summed: the two moves stay separate records, which gives a count of 2.
    last.add(one.release());
    EXPECT_EQ(last.items.count(), 2);
}

// With no neighbours there are no links to restore, but the record must still switch its state so
// that the next apply goes the other way.
TEST(PathUndoTest, ChainUnitWithoutNeighboursOnlyFlips)
{
    Basis b;
    test::Built c = test::addContour(b, 1, false, 0, 0);
    UndoChainDel d(c.units[0]);
    d.apply(false);
    EXPECT_EQ(d.linked, 1);
    EXPECT_EQ(c.units[0]->linkPrev, nullptr);
    EXPECT_EQ(c.units[0]->linkNext, nullptr);
}

// Undoing empties the whole selection, including anchor 2, which was activated after the record
// was made. Applying it again brings back only the recorded set, so that later activation is lost.
TEST(PathUndoTest, ActiveAllClearsLaterActivationsAndRestoresItsSet)
{
    Basis b;
    test::Built c = test::addContour(b, 2, false, 0, 0);
    Array<Base*> set;
    set.add(c.units[0]);
    delete b.activate(c.units[0], false, true);
    UndoActiveAll all(set, &b, true);
    delete b.activate(c.anchors[2], false, true);
    all.apply(false);
    EXPECT_EQ(b.active.count(), 0);
    all.apply(false);
    ASSERT_EQ(b.active.count(), 1);
    EXPECT_EQ(b.active[0], c.units[0]);
}

// The unit is listed twice with another entry between, so removal has to take out entries at
// several places, and undo has to put each back where it was. Comparing the dumps checks that
// order.
TEST(PathUndoTest, RemovedElementsLeaveTheSelection)
{
    Basis b;
    test::Built c = test::addContour(b, 2, false, 0, 0);
    delete b.activate(c.units[1], false, false);
    delete b.activate(c.units[0], false, false);
    delete b.activate(c.units[1], false, false);
    delete b.activate(c.anchors[2], false, false);
    test::Ids ids;
    const std::string before = test::dump(b, ids);
    std::unique_ptr<UndoAry> removed(b.removeElement(c.units[1], true, true));
    ASSERT_EQ(b.active.count(), 1);   // the unit twice and its orphaned anchor
    EXPECT_EQ(b.active[0], c.units[0]);
    removed->apply(false);
    EXPECT_EQ(test::dump(b, ids), before);
    removed->apply(false);
    // The record is destroyed in its removed state, when it owns the unit. The guides are then
    // rebuilt and searched to show that nothing still refers to the freed element; (5, -3) is the
    // middle of the remaining unit's curve.
    removed.reset();   // the unit is freed with its record
    b.rebuildGuides(b.guides);
    EXPECT_EQ(b.hitSelectedUnit(P(5, -3), 1), c.units[0]);

    // A record that outlives its path set frees what it holds quietly.
    auto* gone = new Basis;
    test::Built d = test::addContour(*gone, 1, false, 0, 0);
    std::unique_ptr<UndoAry> late(gone->removeElement(d.units[0], true, true));
    // The removed unit becomes active in a path set that no longer contains it. Releasing the set
    // and then freeing the record must cope with that leftover entry.
    delete gone->activate(d.units[0], false, true);   // activating a removed unit
    gone->release();
    late.reset();
}

// The middle one of three units shares both its anchors with its neighbours, so removing it takes
// only the unit and its two handles.
TEST(PathUndoTest, MemorySizeCountsWhatIsHeld)
{
    Basis b;
    test::Built c = test::addContour(b, 3, false, 0, 0);
    std::unique_ptr<UndoAry> small(b.activate(c.units[0], true, true));
    std::unique_ptr<UndoAry> removed(b.removeElement(c.units[1], true, true));
    EXPECT_GT(small->memorySize(), static_cast<int>(sizeof(UndoAry)));
    // The removed unit and its two handles are held.
    EXPECT_GT(removed->memorySize(), small->memorySize() + 2 * static_cast<int>(sizeof(Pt)));
    removed->apply(false);
    // After the undo these elements belong to the path set again and no longer count towards the
    // record, so its size falls until the redo takes them back.
    const int back = removed->memorySize();
    removed->apply(false);
    EXPECT_GT(removed->memorySize(), back);
}

// The document and the undo unit each hold a reference to the path set. Once the root is deleted,
// the one reference left is the undo unit's, and it must be enough for undo and redo to work.
TEST(PathUndoTest, DocumentUndoKeepsThePathAlive)
{
    FBitmapRoot* root = newDocumentRoot(64, 64);
    ASSERT_NE(root, nullptr);
    auto* basis = new Basis;
    root->paths.add(basis);
    root->activePath = basis;
    test::Built c = test::addContour(*basis, 2, false, 0, 0);
    auto unit = std::make_unique<FBitmap::UndoPath>(basis->removeElement(c.units[0], true, true), basis);
    auto later = new FBitmap::UndoPath(basis->activate(c.units[1], true, true), basis);
    EXPECT_FALSE(unit->canMerge(later));
    delete later;
    delete root;   // the path set lives on in the undo unit
    EXPECT_EQ(basis->references(), 1);
    unit->apply(false);
    EXPECT_EQ(basis->elementCount(), 9);
    unit->apply(false);
    // The redo takes out the first unit, its start anchor and its two handles. The shared anchor
    // stays because the second unit uses it, which leaves 9 - 4 = 5.
    EXPECT_EQ(basis->elementCount(), 5);
    EXPECT_GT(unit->memorySize(), 0);
    unit.reset();
}

TEST(PathUndoTest, DocumentUndoMergesMovesOfOnePath)
{
    Basis* basis = new Basis;
    test::Built c = test::addContour(*basis, 1, false, 0, 0);
    delete basis->activate(c.anchors[0], false, true);
    // Records the move first and then carries it out, the order UndoMove depends on.
    auto step = [&](float dx) {
        auto* l = new UndoAry;
        l->append(new UndoMove(basis, P(dx, 0)));
        basis->moveActive(P(dx, 0));
        return new FBitmap::UndoPath(l, basis);
    };
    std::unique_ptr<FBitmap::UndoPath> first(step(1));
    FBitmap::UndoPath* second = step(2);
    ASSERT_TRUE(first->canMerge(second));
    // The argument is gone after this call, so second must not be used again. The merged unit now
    // covers 1 + 2 = 3 in x, and a single undo brings the anchor back to 0.
    first->add(second);   // deletes the emptied unit
    first->apply(false);
    EXPECT_EQ(c.anchors[0]->basePos, P(0, 0));
    Basis* other = new Basis;
    // Its list is empty, but the unit refers to another path set, and that alone must prevent a
    // merge. The unit keeps its own reference, so the release that follows doesn't take the set
    // away from it.
    FBitmap::UndoPath foreign(new UndoAry, other);
    other->release();
    EXPECT_FALSE(first->canMerge(&foreign));
    first.reset();
    basis->release();
}

} // namespace
} // namespace QV::FStroke

/*
 * Keeps one process-wide list of the undo rings and frees memory across them. Rings enter on
 * construction and leave on destruction; the list holds bare pointers and owns none of them. Each
 * access takes the registry's lock, and registering, dropping and purging also assert that they
 * run on one thread. Dropping a step compares the stamps at the oldest end of the rings, which are
 * comparable because they come from a single counter.
 */
#include "document/UndoRegistry.h"

#include <cassert>
#include <mutex>
#include <thread>

#include "document/TvkUndoBase.h"
#include "document/UndoRing.h"
#include "engine/tiles/Array.h"

namespace {

struct UndoRingRegistry {
    // Recursive, so that code run while it is held, such as a record's destructor, can enter the
    // registry again on the same thread without deadlock.
    std::recursive_mutex lock;
    QV::Array<UndoRing*> rings;
    std::thread::id owner;
    bool ownerSet = false;

    void checkThread()
    {
        // The first checked call decides which thread is the owner.
        if (!ownerSet) {
            owner = std::this_thread::get_id();
            ownerSet = true;
        }
        assert(owner == std::this_thread::get_id());
    }
};

UndoRingRegistry& undoRingRegistry()
{
    // Built on first use, so a ring constructed during static initialization still finds it.
    static UndoRingRegistry registry;
    return registry;
}

} // namespace

void registerUndoRing(UndoRing* ring)
{
    UndoRingRegistry& r = undoRingRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.checkThread();
    r.rings.add(ring);
}

void unregisterUndoRing(UndoRing* ring)
{
    UndoRingRegistry& r = undoRingRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    for (int i = 0; i < r.rings.count(); ++i) {
        if (r.rings[i] == ring) {
            r.rings.remove(i, 1);
            return;
        }
    }
}

int undoRingCount()
{
    UndoRingRegistry& r = undoRingRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    return r.rings.count();
}

UndoRing* undoRingAt(int index)
{
    UndoRingRegistry& r = undoRingRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    return index >= 0 && index < r.rings.count() ? r.rings[index] : nullptr;
}

bool dropOldestUndoStep()
{
    UndoRingRegistry& r = undoRingRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.checkThread();
    UndoRing* chosen = nullptr;
    uint64_t best = 0;
    // Redo records go in all rings, even when no undo step can then be dropped and the result is
    // false.
    for (int i = 0; i < r.rings.count(); ++i)
        r.rings[i]->dropRedo();
    for (int i = 0; i < r.rings.count(); ++i) {
        UndoRing* ring = r.rings[i];
        if (ring->undoableCount() < 2)
            continue;
        const uint64_t stamp = ring->slots[ring->oldest]->stamp;
        // With oldest stamps 40 and 12 in two rings of at least two records each, the ring with 12
        // gives up its record.
        if (!chosen || stamp < best) {
            chosen = ring;
            best = stamp;
        }
    }
    if (!chosen)
        return false;
    chosen->dropOldest();
    return true;
}

void purgeAllUndo()
{
    UndoRingRegistry& r = undoRingRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.checkThread();
    for (int i = 0; i < r.rings.count(); ++i)
        r.rings[i]->clear();
}

/*
 * Exercises a ring that lends its elements to pointer slots owned by the users. acquire puts the
 * element's address in the slot and the slot's address in the element's backPointer, which lets
 * the ring null the slot when it takes the loan back. A slot therefore has to stay in place while
 * it holds a loan, or be detached first. The last test works on the shared tile caches, and its
 * steps build on each other.
 */
#include "engine/tiles/WorkBufferRing.h"

#include <gtest/gtest.h>

#include "engine/tiles/TileCaches.h"

namespace {

struct Elem : QV::WorkBufferElement<Elem> {
    int payload = 0;
};

using Ring = QV::WorkBufferRing<Elem>;

TEST(WorkBufferRingTest, OneElementIsTakenFromItsPreviousUser)
{
    Ring ring(1);
    Elem* a = nullptr;
    Elem* b = nullptr;
    EXPECT_NE(ring.acquire(&a), nullptr);
    Elem* first = a;
    EXPECT_EQ(ring.acquire(&b), first);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, first);
    EXPECT_EQ(first->backPointer, &b);
}

TEST(WorkBufferRingTest, TwoElementsLendOneAtATime)
{
    Ring ring(2);
    Elem* a = nullptr;
    Elem* b = nullptr;
    ring.acquire(&a);
    EXPECT_EQ(a, ring.element(0));
    ring.acquire(&b);
    // A ring of two keeps only one loan alive, because the element next in turn is cleared ahead
    // of its reuse.
    EXPECT_EQ(b, ring.element(1));
    EXPECT_EQ(a, nullptr);   // the first loan was taken back
}

TEST(WorkBufferRingTest, LargerRingTakesTheOldestLoan)
{
    Ring ring(4);
    Elem* slots[6] = {};
    for (int i = 0; i < 3; ++i)
        ring.acquire(&slots[i]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slots[i], ring.element(i));
    // Lending element 3 makes element 0 the next in turn, so its loan ends now, one step before it
    // is lent again. A ring of four thus holds at most three loans.
    ring.acquire(&slots[3]);   // comes round: slot 0 loses its element
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[3], ring.element(3));
    ring.acquire(&slots[4]);   // element 0 again; slot 1 loses its element
    EXPECT_EQ(slots[4], ring.element(0));
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_EQ(slots[2], ring.element(2));
}

TEST(WorkBufferRingTest, ResizeKeepsOrClearsUsers)
{
    Ring ring(3);
    Elem* a = nullptr;
    Elem* b = nullptr;
    ring.acquire(&a);
    ring.acquire(&b);
    // Resizing to the present size leaves the loans alone; a different size takes them all back
    // and restarts both indices at 0.
    ring.resize(3);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    ring.resize(5);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(ring.count(), 5);
    EXPECT_EQ(ring.oldest(), 0);
    EXPECT_EQ(ring.next(), 0);
}

TEST(WorkBufferRingTest, EmptyRingLendsNothing)
{
    Ring ring(2);
    Elem* a = nullptr;
    ring.acquire(&a);
    ring.resize(0);
    EXPECT_EQ(a, nullptr);
    Elem* b = reinterpret_cast<Elem*>(&a);   // any stale value
    // An empty ring must overwrite the slot with null, or the user would go on with the stale
    // pointer.
    EXPECT_EQ(ring.acquire(&b), nullptr);
    EXPECT_EQ(b, nullptr);
    ring.resize(1);
    EXPECT_NE(ring.acquire(&b), nullptr);
}

TEST(WorkBufferRingTest, DestroyedRingAndDetachedSlots)
{
    Elem* a = nullptr;
    Elem* b = nullptr;
    {
        Ring ring(3);
        ring.acquire(&a);
        ring.acquire(&b);
        Elem* held = b;
        // Detaching clears both directions, so the ring's destructor finds no slot address in this
        // element, while the slot still on loan is nulled.
        Ring::detach(b);   // the user goes away first
        EXPECT_EQ(b, nullptr);
        EXPECT_EQ(held->backPointer, nullptr);
    }
    EXPECT_EQ(a, nullptr);
}

TEST(WorkBufferRingTest, DrawCacheCount)
{
    // The cache holds one element until it is sized.
    EXPECT_EQ(QV::drawTileCache.count(), 1);
    EXPECT_EQ(QV::displayTileCache.count(), 1);
    EXPECT_EQ(QV::drawCacheCount(), 20);
    QV::DrawTile* slot = nullptr;
    QV::drawTileCache.acquire(&slot);
    // The count equals the remembered 20, so the cache stays at one element and the loan survives;
    // applying the pending count then does the resize and ends the loan.
    QV::setDrawCacheCount(20);   // the remembered count: nothing happens
    EXPECT_NE(slot, nullptr);
    QV::applyPendingDrawCacheCount();
    EXPECT_EQ(QV::drawTileCache.count(), 20);
    EXPECT_EQ(slot, nullptr);
    QV::setDrawCacheCount(3);
    EXPECT_EQ(QV::drawTileCache.count(), 3);
    QV::applyPendingDrawCacheCount();   // only once
    EXPECT_EQ(QV::drawTileCache.count(), 3);
    // This sizes the cache alone: the remembered count stays 3.
    QV::resizeDrawCache(1);
    EXPECT_EQ(QV::drawTileCache.count(), 1);
    EXPECT_EQ(QV::drawCacheCount(), 3);
}

} // namespace

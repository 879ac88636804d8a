/*
 * Checks the growable array: how its capacity follows from count and growBy, how elements are
 * inserted, removed, copied and moved, and what is left after a failed allocation. Most tests
 * start from the five letters of abcde and compare through contents, which copies the elements
 * into a vector. Two tests swap the global raw allocator for one that refuses a single size, and
 * must put it back before they end, because later tests in the process share it.
 */
#include "engine/tiles/Array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/String.h"

namespace {

std::vector<int> contents(const QV::Array<int>& a)
{
    return std::vector<int>(a.data(), a.data() + a.count());
}

QV::Array<int> abcde()
{
    QV::Array<int> a;
    for (int v : {'a', 'b', 'c', 'd', 'e'})
        a.add(v);
    return a;
}

TEST(ArrayTest, Growth)
{
    // A negative growBy selects the default of 16, and a capacity of 0 allocates nothing until the
    // first add.
    QV::Array<int> a(0, -1);
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.growBy(), 16);
    a.add(1);
    // The first add gives 0 + 16 + 1 = 17 places, so the 16 adds that follow fit without growing.
    EXPECT_EQ(a.capacity(), 17);
    for (int i = 0; i < 16; ++i)
        a.add(i);
    EXPECT_EQ(a.capacity(), 17);
    a.add(99);   // full: count + growBy + 1
    EXPECT_EQ(a.capacity(), 17 + 16 + 1);

    QV::Array<uint16_t> b(10, 4);
    EXPECT_EQ(b.capacity(), 10);
    EXPECT_NE(b.data(), nullptr);
    EXPECT_EQ(b.reserve(10), 0);
    EXPECT_EQ(b.capacity(), 10);
    EXPECT_EQ(b.reserve(11), 0);   // count + n + growBy
    // The count is still 0, since reserve adds no elements: 0 + 11 + 4 = 15.
    EXPECT_EQ(b.capacity(), 15);
    EXPECT_EQ(b.append(7), 0);
    EXPECT_EQ(b[0], 7);
}

TEST(ArrayTest, Remove)
{
    // A count that runs past the end is cut: removing 3 from index 3 takes only the last two. A
    // count of -1 removes up to the end, and 0 removes nothing.
    struct Case {
        int index, n;
        std::vector<int> expected;
    } cases[] = {
        {2, 1, {'a', 'b', 'd', 'e'}},
        {3, 3, {'a', 'b', 'c'}},
        {1, -1, {'a'}},
        {0, 5, {}},
        {0, 0, {'a', 'b', 'c', 'd', 'e'}},
        {4, 1, {'a', 'b', 'c', 'd'}},
    };
    for (const Case& c : cases) {
        QV::Array<int> a = abcde();
        a.remove(c.index, c.n);
        EXPECT_EQ(contents(a), c.expected) << c.index << "," << c.n;
    }
}

TEST(ArrayTest, Insert)
{
    QV::Array<int> a = abcde();
    EXPECT_EQ(a.insert(0, 'z'), 0);
    // The array holds six elements here, so index 6 is its end and the insert works as an append.
    EXPECT_EQ(a.insert(6, 'y'), 6);
    // Index -1 also means the end, and the return value is the index really used.
    EXPECT_EQ(a.insert(-1, 'x'), 7);
    EXPECT_EQ(a.insert(3, 'w'), 3);
    EXPECT_EQ(contents(a), (std::vector<int>{'z', 'a', 'b', 'w', 'c', 'd', 'e', 'y', 'x'}));
}

TEST(ArrayTest, AddOfOwnElementSurvivesGrowth)
{
    QV::Array<QV::String> a(1, 0);
    a.add(QV::String("first"));
    a.add(a[0]);   // grows while the argument lives in the old storage
    // The inserted element lies in the same array, so shifting the others must not change it
    // before it is copied.
    a.insert(0, a[1]);
    ASSERT_EQ(a.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(a[i].text(), "first");
}

TEST(ArrayTest, CopyAllocatesExactly)
{
    QV::Array<int> src = abcde();
    src.setGrowBy(5);
    QV::Array<int> copy(src);
    // The source has room for 17, but the copy gets exactly its count of 5 and therefore grows at
    // the next add.
    EXPECT_EQ(copy.capacity(), 5);
    EXPECT_EQ(copy.growBy(), 5);
    EXPECT_EQ(contents(copy), contents(src));
    copy.add('f');   // the first add after a copy grows
    EXPECT_EQ(copy.capacity(), 5 + 5 + 1);

    QV::Array<int> empty(0, 7);
    QV::Array<int> fromEmpty(empty);
    EXPECT_EQ(fromEmpty.data(), nullptr);
    EXPECT_EQ(fromEmpty.growBy(), 7);
}

TEST(ArrayTest, Assignment)
{
    QV::Array<int> a = abcde();
    QV::Array<int> big(100, 3);
    big.add(1);
    big = a;
    // Assignment replaces the larger storage of 100 by one that fits the source exactly, and takes
    // over its growBy.
    EXPECT_EQ(big.capacity(), 5);
    EXPECT_EQ(big.growBy(), 16);
    EXPECT_EQ(contents(big), contents(a));

    // An empty source keeps the storage.
    QV::Array<int> empty(0, 9);
    const int* storage = a.data();
    a = empty;
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.data(), storage);
    EXPECT_EQ(a.capacity(), 17);
    // Although the storage stays, growBy still comes from the empty source.
    EXPECT_EQ(a.growBy(), 9);

    QV::Array<int>& self = a;
    a = abcde();
    // Assigning an array to itself must not free the elements before they are copied.
    a = self;
    EXPECT_EQ(a.count(), 5);
}

TEST(ArrayTest, AssignmentCopiesElementsAndFreesOldOnes)
{
    QV::Array<QV::String> a;
    a.add(QV::String("one"));
    a.add(QV::String("two"));
    QV::Array<QV::String> b;
    b.add(QV::String("old"));
    b = a;
    ASSERT_EQ(b.count(), 2);
    EXPECT_STREQ(b[1].text(), "two");
    // Different text addresses show that the strings were copied and are not shared between the
    // arrays.
    EXPECT_NE(b[1].text(), a[1].text());
    b = QV::Array<QV::String>();   // old strings destroyed (leak checker)
    EXPECT_EQ(b.count(), 0);
}

// Refuses every allocation of one size, so that a copy can fail.
constexpr size_t kRefused = 4 * 123457;
// The size is that of 123457 ints, exactly what an assignment from an array of that count asks
// for.
void* refusingAlloc(size_t n) { return n == kRefused ? nullptr : std::malloc(n); }

TEST(ArrayTest, FailedAssignmentLeavesTheArrayIntact)
{
    QV::resetAllocatorForTest();
    QV::Array<int> src(123457, 0);
    for (int i = 0; i < 123457; ++i)
        src.add(i);
    QV::Array<int> dst = abcde();
    // Installed only after both arrays are built, as building src needs an allocation of the
    // refused size too.
    QV::setRawAllocator({refusingAlloc, nullptr});
    // EXPECT_THROW lets the test go on after a mismatch, so the allocator is restored either way;
    // an ASSERT form would return first.
    EXPECT_THROW(dst = src, QV::OutOfMemory);
    QV::setRawAllocator({nullptr, nullptr});
    QV::resetAllocatorForTest();
    EXPECT_EQ(contents(dst), contents(abcde()));
}

TEST(ArrayTest, CopyInts)
{
    QV::Array<int> a = abcde();
    a.setGrowBy(2);
    QV::Array<int> b;
    b.add(1);
    b.copyInts(a);
    EXPECT_EQ(contents(b), contents(a));
    EXPECT_EQ(b.capacity(), 5);
    EXPECT_EQ(b.growBy(), 2);
    // Unlike assignment, copying from an empty array leaves the five elements in place.
    b.copyInts(QV::Array<int>());   // nothing
    EXPECT_EQ(b.count(), 5);
}

// Counts living objects, so that a missed or repeated delete shows up in live.
struct Counted {
    static int live;
    Counted() { ++live; }
    virtual ~Counted() { --live; }
};
int Counted::live = 0;

TEST(ArrayTest, DeleteAllAndClear)
{
    QV::Array<Counted*> a;
    a.add(new Counted);
    a.add(nullptr);
    a.add(new Counted);
    EXPECT_EQ(Counted::live, 2);
    // The null element in the middle must do no harm. deleteAll also gives up the storage, while
    // clear below keeps it for reuse.
    a.deleteAll();
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.data(), nullptr);

    QV::Array<QV::String> s;
    s.add(QV::String("x"));
    const QV::String* storage = s.data();
    s.clear();
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.data(), storage);
}

TEST(ArrayTest, Iterator)
{
    QV::Array<int*> a;
    int v[3] = {10, 20, 30};
    for (int& x : v)
        a.add(&x);
    // A start of -1 means the first element, or the last one when reversed. A start equal to the
    // count gives nothing.
    struct Case {
        int start;
        bool reverse;
        std::vector<int> expected;
    } cases[] = {
        {-1, false, {10, 20, 30}},
        {1, false, {20, 30}},
        {-1, true, {30, 20, 10}},
        {1, true, {20, 10}},
        {3, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> seen;
        for (QV::ArrayIter<int*> it(a, c.start, c.reverse); it.more();)
            seen.push_back(**it.next());
        EXPECT_EQ(seen, c.expected) << c.start << c.reverse;
    }
    QV::Array<int*> empty;
    EXPECT_FALSE(QV::ArrayIter<int*>(empty, -1, true).more());
}

} // namespace

namespace {

// A failing element copy in the middle of an insert leaves the array as it
// was (the strings are then freed once each, which the leak and double-free
// checkers watch).
constexpr size_t kRefusedText = 77777;
void* refusingText(size_t n) { return n == kRefusedText ? nullptr : std::malloc(n); }

TEST(ArrayTest, FailedInsertLeavesTheArrayIntact)
{
    QV::resetAllocatorForTest();
    // One character fewer than the refused size, since the terminating zero makes up the 77777
    // bytes.
    std::string big(kRefusedText - 1, 'x');
    QV::String bigText(big.c_str());
    QV::Array<QV::String> a;
    for (const char* t : {"a", "b", "c"})
        a.add(QV::String(t));
    QV::setRawAllocator({refusingText, nullptr});
    // The copy of bigText is what fails, after bigText itself was built with the normal allocator.
    EXPECT_THROW(a.insert(1, bigText), QV::OutOfMemory);
    QV::setRawAllocator({nullptr, nullptr});
    QV::resetAllocatorForTest();
    ASSERT_EQ(a.count(), 3);
    EXPECT_STREQ(a[0].text(), "a");
    EXPECT_STREQ(a[1].text(), "b");
    EXPECT_STREQ(a[2].text(), "c");
    // A further insert proves the array is still usable: b and c move up by one, leaving c at
    // index 3.
    a.insert(1, QV::String("z"));
    EXPECT_STREQ(a[1].text(), "z");
    EXPECT_STREQ(a[3].text(), "c");
}


TEST(ArrayAppendMove, MovesAllAndEmptiesOther)
{
    QV::Array<int> a, b;
    a.add(1);
    b.add(2);
    b.add(3);
    a.appendMove(b);
    EXPECT_EQ(contents(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.count(), 0);
    // The source gives up its storage as well as its elements, so it ends like an array that never
    // allocated.
    EXPECT_EQ(b.capacity(), 0);
    EXPECT_EQ(b.data(), nullptr);
    QV::Array<int> empty;
    a.appendMove(empty);
    EXPECT_EQ(a.count(), 3);
}

} // namespace

#pragma once
// Edge checks for the integer and float rectangles, shared by the tests of
// every room that hands them out.
#include <gtest/gtest.h>

#include <type_traits>

namespace QV::test {

template <class R>
using EdgeOf = std::type_identity_t<decltype(R::left)>;

template <class R>
void expectEdges(const R& r, EdgeOf<R> l, EdgeOf<R> t, EdgeOf<R> rt, EdgeOf<R> b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

// A set rectangle with these edges; the edges are not read when it is unset.
template <class R>
void expectSetRect(const R& r, EdgeOf<R> l, EdgeOf<R> t, EdgeOf<R> rt, EdgeOf<R> b)
{
    ASSERT_TRUE(r.isSet());
    expectEdges(r, l, t, rt, b);
}

} // namespace QV::test

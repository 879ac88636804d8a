#pragma once
// How an engine that renders the whole rectangle hands its rows to the
// workers: slices of rows, each slice split into chunks on every worker,
// each chunk with a room of its own for its samples. Progress and the
// update cache stay on the render's thread, in row order.
#include <algorithm>

#include "filters/framework/FilterCommonFunction.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

// Runs row(index, room) for index 0..count - 1, slice rows at a time in
// chunks of at least grain rows, with room = makeRoom() per chunk; then
// done(first, last) per slice on this thread, and progress advances by
// the finished rows.
template <typename MakeRoom, typename Row, typename Done>
void runRowSlices(FilterCommonFunction& f, Pinsel* engine, int count, int slice, int grain, MakeRoom makeRoom,
                  Row row, Done done)
{
    f.beginProgress(engine, count);
    for (int first = 0; first < count; first += slice) {
        const int n = std::min(slice, count - first);
        ParallelRows::run(n, grain, [&](int a, int b) {
            auto room = makeRoom();
            for (int i = a; i <= b; ++i)
                row(first + i, room);
        });
        done(first, first + n - 1);
        f.stepProgress(engine, n);
    }
    f.endProgress(engine);
}

// The rectangle a render works on, normalised; false when it is empty.
inline bool renderRect(const Rect& rect, Rect& r)
{
    r.assign(rect, true);
    return r.isSet();
}

// Tells the cache that rows top..bottom (absolute) of the rectangle changed.
inline void notifyRows(FilterCommonFunction& f, const Rect& r, int top, int bottom)
{
    Rect rows;
    rows.set(r.left, top, r.right, bottom, false);
    f.notifyRect(rows, 1);
}

} // namespace QV

/*
 * Keeps spans in the order added, the first sixteen in place and later ones in an array, with at()
 * joining both into one sequence.
 */
#pragma once
// Spans of the compose pass: runs of children composed together.
#include "engine/tiles/Array.h"

#include <cstdint>

namespace QV {

struct Span {
    int32_t first = -1;
    int32_t last = -1;
    uint8_t cached = 0;
};

class SpanList {
public:
    static constexpr int kInline = 16;

    int inlineCount = 0;
    Span inlineSpans[kInline];
    Array<Span> overflow;

    int length() const { return inlineCount + overflow.count(); }
    // Unchecked: i must lie from 0 to length() - 1.
    Span& at(int i) { return i < inlineCount ? inlineSpans[i] : overflow[i - inlineCount]; }
    void add(const Span& s)
    {
        if (inlineCount < kInline && overflow.count() == 0)
            inlineSpans[inlineCount++] = s;
        else
            overflow.add(s);
    }
};

} // namespace QV

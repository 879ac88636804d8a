#pragma once
// The per-tile list of 16-bit blocks of one node or channel set: four
// entries inline, the rest in an array.
#include "engine/tiles/Array.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkRGB.h"

#include <cassert>

namespace QV {

class ColorSpecList;

class PixBlkList {
public:
    static constexpr int kInline = 4;

    int inlineCount = 0;
    PixBlk16 inlineEntries[kInline];
    Array<PixBlk16> overflow;

    PixBlkList() = default;
    PixBlkList(const PixBlkList& other) { *this = other; }
    PixBlkList& operator=(const PixBlkList& other);

    int length() const { return inlineCount + overflow.count(); }
    PixBlk16& at(int i)
    {
        assert(i >= 0 && i < length());
        return i < inlineCount ? inlineEntries[i] : overflow[i - inlineCount];
    }
    const PixBlk16& at(int i) const
    {
        assert(i >= 0 && i < length());
        return i < inlineCount ? inlineEntries[i] : overflow[i - inlineCount];
    }
    // Null when i is out of range.
    PixBlk16* find(int i) { return i >= 0 && i < length() ? &at(i) : nullptr; }

    void add(const PixBlk16& handle);
    // Length 0; the overflow entries release their blocks.
    void empty();
    // Empties the list and appends n references to the shared uniform 0.
    void fillEmpty(int n);

    // Applies op(destination tile, source tile, a1, rest...) channel by
    // channel, adapting grey and RGB lists to each other.
    template <class A1, class Op, class... Rest>
    void applyChannels(const ColorSpecList& dd, const PixBlkList& src, const ColorSpecList& sd, A1&& a1, Op op,
                       Rest&&... rest);
    // Applies op(dR, dG, dB, sR, sG, sB, a1, rest...) once; the list ends
    // with the three destination tiles.
    template <class A1, class Op, class... Rest>
    void applyRGB(const ColorSpecList& dd, const PixBlkList& src, const ColorSpecList& sd, A1&& a1, Op op,
                  Rest&&... rest);

private:
    void setThree(const PixBlkRGB& rgb);
    void destinationRGB(int channels, PixBlkRGB& out) const;
};

int channelCount(const ColorSpecList& descriptors);
// The descriptor equality of the compositing code: same current index,
// same count, and entries equal by kind.
bool sameDescriptors(const ColorSpecList& a, const ColorSpecList& b);

template <class A1, class Op, class... Rest>
void PixBlkList::applyChannels(const ColorSpecList& dd, const PixBlkList& src, const ColorSpecList& sd, A1&& a1,
                               Op op, Rest&&... rest)
{
    const int D = channelCount(dd), S = channelCount(sd);
    const int ns = src.length();
    if (ns == 0)
        return;
    if (D == 1 && ns == 1) {
        if (length() > 0)
            op(at(0), src.at(0), a1, rest...);
        else
            add(src.at(0));
        return;
    }
    if (D == 1 && ns == 3) {
        PixBlk16 grey;
        grey.setLuma(src.at(0), src.at(1), src.at(2));
        if (length() > 0)
            op(at(0), grey, a1, rest...);
        else
            add(grey);
        return;
    }
    if (D == 3) {
        while (length() < 3)
            add(PixBlk16::zeroBlock());
        if (ns == 1) {
            for (int i = 0; i < length(); ++i)
                op(at(i), src.at(0), a1, rest...);
            return;
        }
        if (ns == 3) {
            for (int i = 0; i < 3; ++i)
                op(at(i), src.at(i), a1, rest...);
            return;
        }
    } else if (D == 1 && S > 1) {
        PixBlkRGB s;
        if (S == 3 && ns == 3) {
            s.red = src.at(0);
            s.green = src.at(1);
            s.blue = src.at(2);
        }
        PixBlk16 grey;
        grey.setLuma(s.red, s.green, s.blue);
        if (length() > 0)
            op(at(0), grey, a1, rest...);
        else
            add(grey);
        return;
    }
    if (sameDescriptors(dd, sd)) {
        for (int i = 0; i < length() && i < ns; ++i)
            op(at(i), src.at(i), a1, rest...);
        return;
    }
    PixBlkRGB d, s;
    destinationRGB(D, d);
    s.setFromList(src, S);
    op(d.red, s.red, a1, rest...);
    op(d.green, s.green, a1, rest...);
    op(d.blue, s.blue, a1, rest...);
    setThree(d);
}

template <class A1, class Op, class... Rest>
void PixBlkList::applyRGB(const ColorSpecList& dd, const PixBlkList& src, const ColorSpecList& sd, A1&& a1, Op op,
                          Rest&&... rest)
{
    PixBlkRGB d, s;
    if (channelCount(dd) == 1) {
        if (length() > 0)
            d.red = d.green = d.blue = at(0);
    } else {
        d.takeFirstThree(*this);
    }
    if (channelCount(sd) == 1) {
        if (src.length() > 0)
            s.red = s.green = s.blue = src.at(0);
    } else {
        s.takeFirstThree(src);
    }
    op(d.red, d.green, d.blue, s.red, s.green, s.blue, a1, rest...);
    setThree(d);
}

} // namespace QV

/*
 * Builds, copies and compares the per-tile channel lists and moves tiles between a list and a red,
 * green and blue triple. When the list templates work on a triple, they load it through
 * destinationRGB, setFromList or takeFirstThree, run the operation, and write it back with
 * setThree. Tiles travel as handles that share blocks, so loading a triple copies no pixels.
 */
#include "engine/tiles/PixBlkList.h"

#include "engine/tiles/ColorSpecList.h"

#include <cstring>
#include <vector>

namespace QV {

PixBlkList& PixBlkList::operator=(const PixBlkList& other)
{
    if (this == &other)
        return *this;
    overflow = other.overflow;
    inlineCount = other.inlineCount;
    // Entries past the new count keep their old handles, and so their blocks, until overwritten or
    // destroyed.
    for (int i = 0; i < inlineCount; ++i)
        inlineEntries[i] = other.inlineEntries[i];
    return *this;
}

void PixBlkList::add(const PixBlk16& handle)
{
    // The overflow test keeps the order: at() places every overflow entry after the inline ones.
    // The fifth entry, index 4, lands in overflow[0].
    if (inlineCount < kInline && overflow.count() == 0) {
        inlineEntries[inlineCount] = handle;
        ++inlineCount;
        return;
    }
    overflow.add(handle);
}

void PixBlkList::empty()
{
    overflow.clear();
    // Only the count drops; the inline handles hold their blocks until add replaces them.
    inlineCount = 0;
}

void PixBlkList::fillEmpty(int n)
{
    empty();
    for (int i = 0; i < n; ++i)
        add(PixBlk16::zeroBlock());
}

void PixBlkList::setThree(const PixBlkRGB& rgb)
{
    // Copies first: the tiles may be this list's own entries.
    PixBlk16 r(rgb.red), g(rgb.green), b(rgb.blue);
    empty();
    add(r);
    add(g);
    add(b);
}

void PixBlkList::destinationRGB(int channels, PixBlkRGB& out) const
{
    // Any other pairing of channel count and length leaves out as the caller passed it.
    if (channels == 3 && length() == 3) {
        out.red = at(0);
        out.green = at(1);
        out.blue = at(2);
    } else if (channels == 1 && length() > 0) {
        out.red = out.green = out.blue = at(0);
    }
}

int channelCount(const ColorSpecList& descriptors)
{
    return descriptors.count();
}

namespace {

bool sameText(const String& a, const String& b)
{
    const char* x = a.text();
    const char* y = b.text();
    // strcmp must not get a null pointer; a null text equals only another null.
    if (!x || !y)
        return !x && !y;
    return std::strcmp(x, y) == 0;
}

bool sameEntry(const ColorSpec& a, const ColorSpec& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case 1:
        return a.grey == b.grey;
    case 2:
        return a.colour.r == b.colour.r && a.colour.g == b.colour.g && a.colour.b == b.colour.b &&
               a.colour.a == b.colour.a;
    case 3:
        return a.extra[2] == b.extra[2] && a.extra[0] == 0 && a.extra[1] == 0 && a.extra[3] == 0;
    case 5:
        return sameText(a.name, b.name);
    case 6:
        return sameText(a.name2, b.name2);
    // An unlisted kind never matches, so a list holding one is unequal even to itself.
    default:
        return false;
    }
}

} // namespace

bool sameDescriptors(const ColorSpecList& a, const ColorSpecList& b)
{
    if (a.currentIndex != b.currentIndex || a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i)
        if (!sameEntry(a.at(i), b.at(i)))
            return false;
    return true;
}

void PixBlkRGB::setFill(uint16_t v)
{
    for (PixBlk16* t : {&red, &green, &blue}) {
        // The fill value counts only without a block, and freeData leaves fill and changed alone,
        // so both are set afterwards.
        t->freeData();
        t->fill = v;
        t->changed = 0;
    }
}

void PixBlkRGB::setFromList(const PixBlkList& list, int channels)
{
    // A length that does not fit the channel count gives uniform 0, for example two tiles for
    // three channels. Channel counts other than 1 and 3 change nothing.
    if (channels == 3) {
        if (list.length() == 3) {
            red = list.at(0);
            green = list.at(1);
            blue = list.at(2);
        } else {
            setFill(0);
        }
    } else if (channels == 1) {
        if (list.length() > 0)
            red = green = blue = list.at(0);
        else
            setFill(0);
    }
}

void PixBlkRGB::takeFirstThree(const PixBlkList& list)
{
    // Channels the list does not reach keep their tiles: a list of two leaves blue alone.
    if (list.length() >= 1)
        red = list.at(0);
    if (list.length() >= 2)
        green = list.at(1);
    if (list.length() >= 3)
        blue = list.at(2);
}

void PixBlkRGB::reduceFrom(int n, const PixBlkRGB* const* sources, const PixBlk16* const* coverage, bool pointSample)
{
    if (n < 1 || !sources)
        return;
    std::vector<const PixBlk16*> channel(static_cast<size_t>(n) * static_cast<size_t>(n));
    // Member pointers let one loop serve all three channels; the pointer table is refilled for
    // each, with n = 2 giving four sources.
    PixBlk16 PixBlkRGB::* const members[3] = {&PixBlkRGB::red, &PixBlkRGB::green, &PixBlkRGB::blue};
    for (PixBlk16 PixBlkRGB::* m : members) {
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = &(sources[i]->*m);
        (this->*m).downsample(n, channel.data(), coverage, pointSample);
    }
}

} // namespace QV

/*
 * Fills four inline colour entries first and sends later ones to an overflow array, with copying
 * and a reset to red, green and blue.
 */
#include "engine/tiles/ColorSpecList.h"

namespace QV {

// ColorSpec has no default constructor, so the four places get placeholders; inlineCount stays 0,
// so none counts as an entry.
ColorSpecList::ColorSpecList(int index)
    : inlineEntries{ColorSpec(uint16_t(0xFFFF)), ColorSpec(uint16_t(0xFFFF)),
                    ColorSpec(uint16_t(0xFFFF)), ColorSpec(uint16_t(0xFFFF))},
      currentIndex(index)
{
}

ColorSpecList& ColorSpecList::operator=(const ColorSpecList& other)
{
    if (this == &other)
        return *this;
    overflow.clear();
    for (int i = 0; i < other.overflow.count(); ++i)
        overflow.add(other.overflow[i]);
    inlineCount = other.inlineCount;
    for (int i = 0; i < kInline; ++i)
        inlineEntries[i] = other.inlineEntries[i];
    return *this;
}

void ColorSpecList::add(const ColorSpec& entry)
{
    if (inlineCount < kInline)
        inlineEntries[inlineCount++] = entry;
    else
        overflow.add(entry);
}

void ColorSpecList::clear() { overflow.clear(); }

void ColorSpecList::setDefaults()
{
    // clear() empties only the overflow, so the inline count is reset here for the three adds to
    // land at 0 to 2.
    inlineCount = 0;
    clear();
    add(ColorSpec(Color16(0xFFFF, 0, 0, 0xFFFF)));
    add(ColorSpec(Color16(0, 0xFFFF, 0, 0xFFFF)));
    add(ColorSpec(Color16(0, 0, 0xFFFF, 0xFFFF)));
    currentIndex = 0;
}

} // namespace QV

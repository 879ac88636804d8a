/*
 * Splits a combo item's text into level, kind and visible part: " 121Sky" gives level 12, kind 1,
 * offset 4 and length 3.
 */
#include "ui/controls/ComboItemText.h"

ComboItemText decodeComboItem(const char* text, size_t length)
{
    ComboItemText item;
    if (!text)
        return item;
    // The level from at most three characters, spaces before the digits.
    const size_t levelEnd = length < 3 ? length : 3;
    for (size_t i = 0; i < levelEnd; ++i) {
        const char c = text[i];
        // Spaces are skipped while the level is still 0; after that a space ends the number.
        if (c == ' ' && item.level == 0)
            continue;
        if (c < '0' || c > '9')
            break;
        item.level = item.level * 10 + (c - '0');
    }
    if (length > 3)
        item.kind = text[3] == '0' ? 0 : text[3] == '1' ? 1 : 2;
    item.textOffset = length > 4 ? 4 : length;
    item.textLength = length - item.textOffset;
    return item;
}

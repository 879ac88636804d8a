/*
 * Builds the default names of recorded selections and does the row arithmetic shared by the list
 * and the document operations.
 */
#include "ui/books/selections/SelectionNames.h"

#include <cstring>

#include "ui/common/Cp932Text.h"

namespace tv::books::selections {

std::string SelectionEntryName(const char* layerName)
{
    static const char kSuffix[] = "の選択範囲";
    const size_t suffix = sizeof kSuffix - 1;
    const char* name = layerName ? layerName : "";
    const size_t room = kEntryNameMax - suffix;
    // In CP932 the suffix takes 10 bytes and leaves 89: of 45 two-byte characters, 44 are kept.
    const size_t n = ::books::cp932WholeLength(name, std::min(std::strlen(name), room));
    std::string out(name, n);
    out += kSuffix;
    return out;
}

int ClampEntryRow(int row, int count)
{
    if (count <= 0 || row < 0)
        return -1;
    return row >= count ? count - 1 : row;
}

int RowAfterEntryRemoval(int removed, int selected, int count)
{
    if (removed < 0 || removed >= count || selected < 0)
        return selected;
    // Removing the selected entry selects row 0, not a neighbour: with 3 entries, removing
    // selected row 2 gives 0.
    if (removed == selected)
        return count == 1 ? -1 : 0;
    return removed < selected ? selected - 1 : selected;
}

}   // namespace tv::books::selections

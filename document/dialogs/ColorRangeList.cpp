/*
 * Supplies the list's fixed rows and finds the row a selection comes to rest on when it lands on a
 * separator or outside.
 */
#include "document/dialogs/ColorRangeList.h"

namespace colorrange {

namespace {

constexpr Row kRows[kRowCount] = {
    {"ｽﾎﾟｲﾄ指定", 200}, {nullptr, 0},      {"赤色系", 197},  {"黄色系", 199},
    {"緑色系", 193},     {"シアン系", 192}, {"青色系", 191},  {"マゼンタ系", 195},
    {nullptr, 0},        {"ハイライト", 194}, {"中間調", 196}, {"シャドウ", 198},
};

} // namespace

const Row& row(int index)
{
    static constexpr Row kNone{nullptr, 0};
    return index >= 0 && index < kRowCount ? kRows[index] : kNone;
}

// Tests the range itself, because row() gives a null text for outside indexes too.
bool isSeparator(int index) { return index >= 0 && index < kRowCount && kRows[index].text == nullptr; }

int settleSelection(int newIndex, int lastAccepted)
{
    if (newIndex < 0 || newIndex >= kRowCount)
        return lastAccepted;
    const int step = newIndex > lastAccepted ? 1 : -1;
    int i = newIndex;
    // From row 7 a move to separator 8 goes on to 9; from row 9 the same separator leads to 7.
    while (i >= 0 && i < kRowCount && isSeparator(i))
        i += step;
    return i >= 0 && i < kRowCount ? i : lastAccepted;
}

} // namespace colorrange

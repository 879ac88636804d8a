// The curve model's line steps against the system's line enumeration, over
// lines in every octant, short and long.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ui/color/adjust/CurveMath.h"

namespace curve_line_win_test {

using Pixels = std::vector<std::pair<int, int>>;

// The system hands its last argument back unchanged with each pixel, so it carries the address of
// the list to fill.
void CALLBACK collect(int x, int y, LPARAM to)
{
    reinterpret_cast<Pixels*>(to)->emplace_back(x, y);
}

TEST(CurveLineWin, StepsAsTheSystemsLineEnumeration)
{
    // Offsets of up to 9 either way give 361 short lines, among them the zero-length one, the axes
    // and the exact diagonals.
    std::vector<std::pair<int, int>> ends;
    for (int dx = -9; dx <= 9; ++dx)
        for (int dy = -9; dy <= 9; ++dy)
            ends.emplace_back(dx, dy);
    // Long lines let a rounding difference show that a short one could hide.
    for (const auto& e : {std::make_pair(127, 3), std::make_pair(-3, 127), std::make_pair(100, 37),
                          std::make_pair(-64, -100), std::make_pair(37, -128), std::make_pair(128, 128)})
        ends.push_back(e);
    for (const auto& [dx, dy] : ends) {
        const int x0 = 20, y0 = 31;
        Pixels system, ours;
        ::LineDDA(x0, y0, x0 + dx, y0 + dy, collect, reinterpret_cast<LPARAM>(&system));
        QV::enumerateLine(x0, y0, x0 + dx, y0 + dy, [&](int x, int y) { ours.emplace_back(x, y); });
        // Compares order as well as position, and stops at the first line that differs.
        ASSERT_EQ(ours, system) << dx << " " << dy;
    }
}

} // namespace curve_line_win_test

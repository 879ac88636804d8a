/*
 * Maps points to brush cells and cells to drawing positions, numbering cells row by row from the
 * top left, and formats the diameter text.
 */
#include "ui/palettes/brushes/BrushGrid.h"

#include <cstdio>

namespace brushes {
namespace {

int limit(int v, int hi)
{
    return v < 0 ? 0 : (v > hi ? hi : v);
}

} // namespace

// Points outside the grid count as the nearest edge cell; only an unusable grid gives -1. When
// width + 1 divides evenly by kColumns, these cells are one pixel wider than MenuCell's.
int BrushGrid::PressCell(int x, int y) const
{
    if (!Usable())
        return -1;
    const int column = limit(x / ((width + 1) / kColumns), kColumns - 1);
    const int row = limit(y / ((height + 1) / kRows), kRows - 1);
    return column + row * kColumns;
}

int BrushGrid::MenuCell(int x, int y) const
{
    if (!Usable())
        return -1;
    const int column = limit(x / (width / kColumns), kColumns - 1);
    const int row = limit(y / (height / kRows), kRows - 1);
    return row * kColumns + column;
}

void BrushGrid::ContentOrigin(int cell, int& x, int& y) const
{
    x = (cell % kColumns) * CW + 1;
    y = (cell / kColumns) * CH + 1;
}

void BrushGrid::NumberOrigin(int cell, int& x, int& y) const
{
    x = (cell % kColumns) * CW + 17;
    y = (cell / kColumns) * CH + 23;
}

CellRect BrushGrid::InnerRect(int cell) const
{
    const int c = cell % kColumns, r = cell / kColumns;
    return {c * CW + 1, r * (CH + 1), (c + 1) * CW, r * (CH + 1) + CH};
}

// Shares InnerRect's left and top, but right and bottom are one less: in row 0 the bottom is CH -
// 1 instead of CH.
CellRect BrushGrid::FrameRect(int cell) const
{
    const int c = cell % kColumns, r = cell / kColumns;
    return {c * CW + 1, r * (CH + 1), (c + 1) * CW - 1, (r + 1) * (CH + 1) - 2};
}

std::string BrushGrid::NumberText(float diameter)
{
    if (diameter == 0.0f)
        return {};
    // Diameters are limited to 2048, so the text stays short.
    const float d = diameter > 99999.0f ? 99999.0f : (diameter < -9999.0f ? -9999.0f : diameter);
    char text[16];
    // The cast drops the fraction and %3d pads to three places, so 30.7 gives " 30".
    std::snprintf(text, sizeof text, "%3d", static_cast<int>(d));
    return text;
}

} // namespace brushes

#pragma once
// The brush list's five by two cells: their places, the hit tests of
// presses and menus, and what each cell shows.
#include <string>

namespace brushes {

struct CellRect {
    int left, top, right, bottom;
    bool operator==(const CellRect&) const = default;
};

class BrushGrid {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 2;
    static constexpr int kCells = kColumns * kRows;
    static constexpr float kLargestPreview = 24.0f;

    BrushGrid(int clientWidth, int clientHeight)
        : width(clientWidth), height(clientHeight), W(clientWidth - 1), H(clientHeight - 1),
          CW((clientWidth - 1) / kColumns), CH((clientHeight - 1) / kRows)
    {
    }

    // A client too small to divide ignores presses and menus.
    bool Usable() const { return width >= kColumns && height >= kRows; }
    // The cell of a left press, -1 when the client is not usable.
    int PressCell(int x, int y) const;
    // The cell under the pointer for the menu and the drags.
    int MenuCell(int x, int y) const;

    // Where a cell's preview goes, its number, its white inner rectangle
    // and its frame.
    void ContentOrigin(int cell, int& x, int& y) const;
    void NumberOrigin(int cell, int& x, int& y) const;
    CellRect InnerRect(int cell) const;
    CellRect FrameRect(int cell) const;

    // The diameter a cell's preview is drawn at.
    static float PreviewDiameter(float diameter)
    {
        return diameter > kLargestPreview ? kLargestPreview : diameter;
    }
    // "%3d" of the truncated diameter; empty for diameter 0.
    static std::string NumberText(float diameter);

    int width, height;
    int W, H, CW, CH;
};

} // namespace brushes

/*
 * Paints five icons pixel by pixel on a fresh 18 x 18 canvas and hands their pixels to the shared
 * .ico encoder. Each drawing function starts from a transparent canvas and layers shapes in
 * painting order, so a later shape covers an earlier one. The left-facing icon is the mirrored
 * right-facing one, so a change to that drawing alters both.
 */
#include "document/print/PreviewIcons.h"
#include "resources/icons/IconFile.h"

#include <algorithm>
#include <cstdlib>

namespace previewicons {

namespace {

// Colours are alpha, red, green, blue from the top byte down.
constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kBlue = 0xFF1F4FA8;
constexpr uint32_t kGreen = 0xFF2E8B3A;

struct Canvas {
    std::vector<uint32_t> px = std::vector<uint32_t>(size_t(kSide) * kSide, kClear);
    // Drops points outside the canvas, so shapes may run over an edge without writing past the
    // pixel array.
    void set(int x, int y, uint32_t c)
    {
        if (x >= 0 && y >= 0 && x < kSide && y < kSide)
            px[size_t(y) * kSide + x] = c;
    }
    // The end column x1 and end row y1 are left out: 3 to 8 paints columns 3 to 7. The frame
    // follows the same rule, so equal arguments outline exactly the filled area.
    void fill(int x0, int y0, int x1, int y1, uint32_t c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                set(x, y, c);
    }
    void frame(int x0, int y0, int x1, int y1, uint32_t c)
    {
        for (int x = x0; x < x1; ++x) {
            set(x, y0, c);
            set(x, y1 - 1, c);
        }
        for (int y = y0; y < y1; ++y) {
            set(x0, y, c);
            set(x1 - 1, y, c);
        }
    }
    // A solid triangle pointing right (dir 1) or left (dir -1) with its
    // tip at (tipX, cy) and its base `depth` pixels behind it.
    void arrow(int tipX, int cy, int depth, int dir, uint32_t c)
    {
        // The column d pixels behind the tip is 2d + 1 pixels high, so a depth of 5 ends in a base
        // 9 high.
        for (int d = 0; d < depth; ++d) {
            const int x = tipX - dir * d;
            for (int y = cy - d; y <= cy + d; ++y)
                set(x, y, c);
        }
    }
};

// A sheet of paper with its folded corner.
void sheet(Canvas& c, int x0, int y0, int x1, int y1)
{
    c.fill(x0, y0, x1, y1, kWhite);
    c.frame(x0, y0, x1, y1, kBlack);
}

Icon next()
{
    Canvas c;
    sheet(c, 1, 1, 10, 16);
    c.fill(3, 4, 8, 5, kGrey);
    c.fill(3, 7, 8, 8, kGrey);
    c.fill(3, 10, 8, 11, kGrey);
    c.fill(10, 8, 12, 10, kBlue);
    // Two arrows one row apart give a tip two pixels high, centred on the two-row shaft. Their
    // base is column 12, right after the shaft's last column, 11.
    c.arrow(16, 8, 5, 1, kBlue);
    c.arrow(16, 9, 5, 1, kBlue);
    return {404, c.px};
}

// The next page's icon turned to face left.
Icon previous()
{
    Icon icon = next();
    for (int y = 0; y < kSide; ++y) {
        // Column x moves to 17 - x, so the arrow tip goes from column 16 to column 1.
        auto row = icon.argb.begin() + std::ptrdiff_t(y) * kSide;
        std::reverse(row, row + kSide);
    }
    icon.id = 406;
    return icon;
}

// The whole split area: four sheets with dotted boundaries.
Icon wholeArea()
{
    Canvas c;
    sheet(c, 1, 2, 17, 16);
    for (int x = 2; x < 16; x += 2)
        c.set(x, 9, kGrey);
    for (int y = 3; y < 15; y += 2)
        c.set(9, y, kGrey);
    // Painted after the dots, so these show just in the margin around the image.
    c.fill(4, 5, 14, 13, kGreen);
    return {405, c.px};
}

// One sheet of the grid.
Icon oneSheet()
{
    Canvas c;
    sheet(c, 4, 1, 15, 17);
    c.fill(6, 4, 13, 14, kGreen);
    return {412, c.px};
}

Icon printer()
{
    Canvas c;
    sheet(c, 5, 1, 13, 8);
    // The body hides the upper sheet's bottom edge; the lower sheet is painted last so that it
    // comes out in front.
    c.fill(1, 7, 17, 14, kGrey);
    c.frame(1, 7, 17, 14, kBlack);
    c.fill(3, 9, 5, 10, kGreen);
    sheet(c, 5, 12, 13, 17);
    c.fill(7, 14, 11, 15, kGrey);
    return {411, c.px};
}

} // namespace

// Nothing sorts this list: a new icon must be put at its id's place by hand.
std::vector<Icon> all() { return {next(), wholeArea(), previous(), printer(), oneSheet()}; }

std::string fileName(int id) { return "preview_" + std::to_string(id) + ".ico"; }

std::vector<uint8_t> icoFile(const Icon& icon)
{
    return tvicons::icoFile(kSide, kSide, icon.argb);
}

} // namespace previewicons

#pragma once
// Reads a character's contours from the font selected in a device context:
// closed cubic contours in 16.16, y down from the top of the cell.
#include <windows.h>

#include "ui/palettes/text/GlyphOutline.h"

class GlyphOutlineReader {
public:
    // code: one byte, or lead x 256 + trail of a double-byte character. The
    // cell is (0, 0, width, height) of the character's text extent in 16.16.
    // A character without an outline answers true with no contours.
    bool ReadOutline(HDC dc, UINT code, FontGlyph& glyph, RECT& cell);
};

// The 3D text generator's name for the same reading.
bool readGlyphOutline(HDC dc, UINT code, FontGlyph& glyph, RECT& cell);

#pragma once
// What the book lists' rows draw alike: bitmaps from the resources and
// three-dimensional frames; and the text of an in-place editor.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/bitmap/FBitmap.h"
#include "framework/Controls.h"

namespace tv::books {

// The eye of a shown and of a hidden row.
constexpr UINT kShownEyeBitmap = 186;
constexpr UINT kHiddenEyeBitmap = 187;

void DrawResourceBitmap(CDC* dc, UINT id, int x, int y, int w, int h);
// Raised: highlight top-left, shadow bottom-right; sunken the other way.
void DrawFrame3d(CDC* dc, int x, int y, int w, int h, bool raised);
// A row of the channel or selection list: the grey line under it, the eye
// cell, the raised body of the selected row or the white body of another,
// the raised frame at the left and the row's text (when given) at (60, 13).
void DrawBookRowFrame(CDC* dc, int top, int width, int rowHeight, int eyeWidth, bool selected, const char* text);
std::string WindowText(const CWnd& w);
// A w x h picture from three planes of w * h bytes, top row first, drawn
// with its top-left corner at (x, y).
void DrawPlanes(CDC* dc, int x, int y, int w, int h, const uint8_t* red, const uint8_t* green, const uint8_t* blue);
// A thumbnail's planes as they stand, drawn at (x, y); nothing while it has
// none or they are larger than maxSide either way.
void DrawIcon(CDC* dc, QV::FBitmap::CacheIcon* icon, int x, int y, int maxSide = std::numeric_limits<int>::max());
// Rows first..count-1 from the top of the client area, each rowHeight
// apart, until the area ends; the space below them is painted white.
void PaintRows(CDC* dc, const CRect& client, int first, int count, int rowHeight,
               const std::function<void(int index, int top)>& drawRow);
// A list's whole paint: its rows as above in the palettes' font.
void PaintListRows(CWnd& list, int first, int count, int rowHeight,
                   const std::function<void(CDC* dc, int index, int top)>& drawRow);

}   // namespace tv::books

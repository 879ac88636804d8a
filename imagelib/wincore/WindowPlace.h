#pragma once
// Where a dialog opens, and dialog units in pixels.
#include <cstdint>

#include "imagelib/core/Export.h"
#include "imagelib/core/Records.h"

namespace tarv {

// The top-left for a window of the given size that wants to open at
// wanted on the desktop: kept when on the screen (pulled in to leave 32
// pixels visible), else centred; a desktop of 640 x 480 or less starts it
// at the desktop's top-left.
TARVLIB_API Point placeOnDesktop(const Rect& desktop, int32_t width, int32_t height, Point wanted);

// A remembered position that place() treats as off the screen.
inline constexpr Point kNoPosition{INT32_MIN, INT32_MIN};

// Dialog units to pixels from the base units (MapDialogRect of 4 x 8).
TARVLIB_API int32_t dluToPixelsX(int32_t x, int32_t baseWidth);
TARVLIB_API int32_t dluToPixelsY(int32_t y, int32_t baseHeight);

} // namespace tarv

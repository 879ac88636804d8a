#pragma once
// The texture page's own copy of a loaded image: an RGB node of 16-bit
// channels of the same size, the image composited over it.
namespace QV {
class FBitmap;
}

namespace tvcolor {

// The caller's; null when the image is missing, has no size or the copy
// cannot be made. The loaded image stays the caller's.
QV::FBitmap* textureCopy16(QV::FBitmap* loaded);

} // namespace tvcolor

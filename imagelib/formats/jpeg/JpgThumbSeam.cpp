// The embedded-thumbnail decoder lives in its own class; until it is part
// of the library a JPEG thumbnail draws nothing.
#include "imagelib/formats/jpeg/JpgIO.h"

namespace JPG_FILE {

int drawThumbJpeg(const uint8_t*, int64_t, DIBmp&, int) { return 0; }

} // namespace JPG_FILE

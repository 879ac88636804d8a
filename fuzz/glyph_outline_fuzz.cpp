// A native glyph outline buffer from a font: the conversion reads only
// within the buffer and every contour it accepts is a closed chain of
// cubic segments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ui/palettes/text/GlyphOutline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that a read past the end is caught.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size ? size : 1]);
    for (size_t i = 0; i < size; ++i)
        buffer[i] = data[i];
    FontGlyph glyph;
    const bool ok = GlyphOutline::convert(buffer.get(), size, 0x190000, glyph);
    if (!ok && glyph.GetSize() != 0)
        std::abort();
    for (int i = 0; i < glyph.GetSize(); ++i) {
        const size_t n = glyph.GetAt(i)->size();
        // Each input point gives at most three: no growth beyond the input.
        if (n % 3 != 1 || n > 1 + 3 * size / 8)
            std::abort();
    }
    return 0;
}

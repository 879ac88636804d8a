// A text settings block from the state file or a macro: it is read as the
// dialog reads it, then its text is laid out and rendered with a glyph
// source of fixed metrics into a small layer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "ui/palettes/text/TextLayout.h"
#include "ui/palettes/text/TextSettings.h"
#include "ui/palettes/text/tests/FakeGlyphSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TextSettings s;
    if (size != TextSettings::kBlockSize && s.readBlock(data, size))
        std::abort();
    // Short inputs are completed with zeros so that every input reaches the
    // layout; the dialog itself takes only whole blocks.
    std::vector<uint8_t> block(TextSettings::kBlockSize, 0);
    std::copy(data, data + std::min(size, block.size()), block.begin());
    if (!s.readBlock(block.data(), block.size()))
        std::abort();
    if (s.faceName.size() >= TextSettings::kFaceBytes + 1 || s.text.size() > TextSettings::kTextBytes)
        std::abort();
    std::vector<uint8_t> back(TextSettings::kBlockSize);
    if (!s.writeBlock(back.data(), back.size()) || back[4 + 31] != 0 || back[76 + 1023] != 0)
        std::abort();

    FakeGlyphSource source;
    // Glyph metrics from the bytes after the block, when there are any.
    if (size >= block.size() + 6) {
        const uint8_t* m = data + block.size();
        source.fallback = {{m[0] % 40, m[1] % 40, int8_t(m[2]), int8_t(m[3]), int8_t(m[4]), int8_t(m[5])},
                           uint8_t(m[0] % 65)};
    }
    TextLayout layout;
    layout.frame = {s.sizeTenths, s.sizePixels, s.sizeTenths, s.sizePixels};
    layout.lineSpacingPixels = s.lineSpacingPixels;
    layout.charSpacingPixels = s.charSpacingPixels;
    layout.alignment = s.alignment;
    layout.bold = s.bold;
    layout.italic = s.italic;
    layout.antiAlias = s.antiAlias;
    if (!layout.SetText(s.text.c_str()))
        return 0;
    TextRect r;
    if (!layout.Measure(source, &r))
        return 0;
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(48, 48, false, false, 16));
    layer->resetMask(0, 16);
    // Only the placement's top-left counts.
    layout.Render(source, layer.get(), {r.left, r.top, r.left, r.top});
    return 0;
}

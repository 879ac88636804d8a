#pragma once
// A plain, single-threaded renderer of solid letters, written straight
// from the rules: one character after the other, its walls then its front
// face, every pixel shaded as it is scanned into full-size buffers. The
// tests and benchmarks hold the product's renders against it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tiles/Color16.h"

namespace QV {

class GlyphSource;

struct PlainTextParams {
    std::string text = "TarVelin2";
    std::string font = "face";
    int italic = 0;
    int nominal = 100;
    int textureWidth = 0;
    int textureHeight = 0;
    const uint8_t* texture = nullptr;
    int tile = 0;
    int repeat = 4;
    int thickness = 50;
    float vertical = 0;
    float horizontal = 0;
    float light[3] = {0, 0, -1};
    Color16 surface{0xFFFF, 0, 0, 0xFFFF};
    int fine = 1;
    int cancelled = 0;   // 1: front faces only
};

struct PlainTextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::vector<float> depth;
};

PlainTextImage renderPlainText(const PlainTextParams& params, GlyphSource& glyphs);

} // namespace QV

// The fill command's paint with a texture source: at the fill's opacity,
// inside the selection, in 8- and 16-bit documents. A texture node's
// coverage is generated from its pattern, as the pattern's grey (for an RGB
// pattern its luma, (76 R + 151 G + 29 B) >> 8): the fill paints the
// texture's colours through that coverage times the opacity.
#include <cmath>

#include "ToolFixtures.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/FBitmapTexture.h"
#include "engine/tools/ComposeBitmap.h"

namespace QV::tooltest {
namespace {

struct Rgb {
    int r, g, b;   // 8-bit levels
};

struct FillCase {
    const char* name;
    int depth;
    int percent;
    bool selection;
    Rgb texture;
};

const FillCase kCases[] = {
    {"8 bits, 100 %", 8, 100, false, {220, 30, 30}},
    {"8 bits, 50 %", 8, 50, false, {220, 30, 30}},
    {"8 bits, 100 %, selection", 8, 100, true, {220, 30, 30}},
    {"8 bits, 50 %, selection", 8, 50, true, {30, 200, 90}},
    {"16 bits, 100 %", 16, 100, false, {220, 30, 30}},
    {"16 bits, 50 %", 16, 50, false, {30, 200, 90}},
    {"16 bits, 100 %, selection", 16, 100, true, {220, 30, 30}},
    {"16 bits, 50 %, selection", 16, 50, true, {220, 30, 30}},
    {"16 bits, 100 %, white texture", 16, 100, false, {255, 255, 255}},
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

// The document's pixels before the fill: a different colour at each pixel.
uint16_t oldSample(int channel, int x, int y, int depth)
{
    const int v8 = (x * 3 + y * 5 + channel * 70) % 256;
    if (depth == 8)
        return static_cast<uint16_t>(v8 * 257);
    return static_cast<uint16_t>((x * 517 + y * 131 + channel * 20000) % 65536);
}

// The fill dialog's opacity as the compose's strength: the percent as a
// byte, doubled into 16 bits.
uint16_t strengthOf(int percent)
{
    const unsigned o = unsigned(percent * 255 / 100);
    return static_cast<uint16_t>(o | o << 8);
}

class TextureFillTest : public EngineTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(TextureFillTest, PaintsTheTextureThroughItsCoverageAtTheOpacity)
{
    const FillCase& c = GetParam();
    constexpr int kW = 150, kH = 100;   // tiles the 64 x 64 pattern repeats over, partly
    makeDocument(c.depth, true, kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int ch = 0; ch < 3; ++ch)
                layer->channel(ch)->setValueAt(Point(x, y), oldSample(ch, x, y, c.depth), false);
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    const int selLeft = 20, selTop = 10, selRight = 109, selBottom = 69;
    if (c.selection)
        selectRect(selLeft, selTop, selRight, selBottom);

    // The panel's texture source: a texture node over a 16-bit RGB picture.
    FBitmapTexture texture;
    FBitmap* pattern = FBitmapRGB::create(64, 64, false, false, 16);
    const uint16_t tex[3] = {static_cast<uint16_t>(c.texture.r * 257), static_cast<uint16_t>(c.texture.g * 257),
                             static_cast<uint16_t>(c.texture.b * 257)};
    pattern->fill(ChannelValues(Color16{tex[0], tex[1], tex[2], 0xFFFF}), false);
    texture.setChannelSlot(0, pattern);

    // The fill's compose: normal mode, the opacity as a uniform extra
    // coverage below full strength.
    Pinsel::ComposeBitmap compose;
    compose.initPaint(1);
    compose.source = &texture;
    const uint16_t strength = strengthOf(c.percent);
    if (strength != 0xFFFF)
        compose.extraCoverage = new FBitmapSimpleColor(strength);
    compose.strength = strength;
    engine->applyCompose(nullptr, &compose, nullptr);

    const double luma = double((76 * tex[0] + 151 * tex[1] + 29 * tex[2]) >> 8) / 65535.0;
    const double opacity = strength / 65535.0;
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = !c.selection || (x >= selLeft && x <= selRight && y >= selTop && y <= selBottom);
            for (int ch = 0; ch < 3; ++ch) {
                const double old = oldSample(ch, x, y, c.depth);
                const double expected = inside ? old + (tex[ch] - old) * luma * opacity : old;
                const int got = layer->channel(ch)->valueAt(Point(x, y));
                // 8-bit documents keep levels: one level either way; 16-bit
                // ones a few steps of the merge's fixed-point rounding.
                const bool ok = c.depth == 8 ? std::abs(got / 257 - int(std::lround(expected / 257.0))) <= 1
                                             : std::abs(got - expected) <= 3.0;
                if (!ok && ++wrong <= 5)
                    ADD_FAILURE() << c.name << ": (" << x << ", " << y << ") channel " << ch << " is " << got
                                  << ", expected " << expected << " (old " << old << ", texture " << tex[ch] << ")";
            }
        }
    EXPECT_EQ(wrong, 0) << c.name;
    // The transparency mask stays opaque.
    EXPECT_EQ(layer->mask->valueAt(Point(0, 0)), 0xFFFF);
    EXPECT_EQ(layer->mask->valueAt(Point(kW - 1, kH - 1)), 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureFillTest, ::testing::ValuesIn(kCases));

} // namespace
} // namespace QV::tooltest

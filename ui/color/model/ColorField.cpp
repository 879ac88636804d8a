/*
 * Draws the picker's two-dimensional colour fields and converts between colours and positions in
 * them. Each mode fixes one component and lays the other two along the axes; buildFieldImage,
 * fieldMark and pickInField have to agree on which goes where. The image's row 0 holds the low end
 * of the vertical axis, while the mark and the pick count y from the top, so both of those turn it
 * round.
 */
#include "ui/color/model/ColorField.h"

#include <algorithm>

#include "engine/tiles/colour/HsvColor.h"

namespace tvcolor {
namespace {

struct ChannelTables {
    uint8_t r[256], g[256], b[256];
};

// The mapping works channel by channel, so three tables of grey levels
// stand for it at every pixel.
void tablesOf(DisplayMapping mapping, ChannelTables& t)
{
    for (uint32_t c = 0; c < 256; ++c) {
        // Multiplying by 0x010101 puts the level in all three channels, so one call fills an entry
        // in each table. Red is the low byte of the result and blue the third.
        const uint32_t m = mapping(c * 0x010101u);
        t.r[c] = static_cast<uint8_t>(m);
        t.g[c] = static_cast<uint8_t>(m >> 8);
        t.b[c] = static_cast<uint8_t>(m >> 16);
    }
}

// Modes 1 to 3: the fixed channel's high byte, the axes 0..255.
void buildRgbField(int mode, const PickerColor& colour, const ChannelTables& t, uint8_t* pixels)
{
    const int stride = fieldRowBytes(256);
    for (int y = 0; y < 256; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = row + x * 3;
            switch (mode) {
            case FieldRed:
                // Pixels are stored blue, green, red. The fixed channel goes through its table
                // like the others, so the mapping applies to the whole picture.
                p[0] = t.b[x];
                p[1] = t.g[y];
                p[2] = t.r[colour.red >> 8 & 0xFF];
                break;
            case FieldGreen:
                p[0] = t.b[x];
                p[1] = t.g[colour.green >> 8 & 0xFF];
                p[2] = t.r[y];
                break;
            default:
                p[0] = t.b[colour.blue >> 8 & 0xFF];
                p[1] = t.g[y];
                p[2] = t.r[x];
                break;
            }
        }
    }
}

// The steps of the shared conversion at 8 bits, in the same single
// precision order: the pure colour of the hue, mixed with white by
// 1 - s / 100, scaled by the value. The columns' hues and the rows'
// factors are worked out once per picture.
void pureOfHue(int hue, float out[3])
{
    QV::hsvPureColour(QV::HsvColor::wrapHue(static_cast<float>(hue)) / 60.0f, 255.0f, out);
}

// Saturation 0 gives 1, all white, and saturation 100 gives 0, the pure colour.
inline float whiteShare(int saturation)
{
    return 1.0f - QV::HsvColor::clampSaturation(static_cast<float>(saturation)) / 100.0f;
}

inline uint8_t scaled(float pure, float share, float value)
{
    // Adding 0.5 before the cast rounds to the nearest level. A pure channel of 0 with share 0.5
    // and value 50 mixes to 127.5, scales to 63.75 and ends as 64.
    const float mixed = pure + (255.0f - pure) * share;
    return static_cast<uint8_t>(static_cast<uint32_t>(mixed * value / 100.0f + 0.5f) & 0xFF);
}

void buildHsvField(int mode, const PickerColor& colour, const ChannelTables& t, uint8_t* pixels)
{
    const FieldSize size = fieldImageSize(mode);
    const int stride = fieldRowBytes(size.width);
    // 120 is the widest of the HSV pictures, so these arrays must grow if fieldImageSize ever
    // returns a wider one.
    float pure[120][3];
    float share[120];
    for (int x = 0; x < size.width; ++x) {
        // Hue mode keeps one hue and varies saturation by column. The other two modes step the hue
        // by 3 degrees, so columns 0..119 cover 0..357.
        pureOfHue(mode == FieldHue ? colour.hue : 3 * x, pure[x]);
        share[x] = whiteShare(mode == FieldHue ? x : colour.saturation);
    }
    const float fixedValue = QV::HsvColor::clampValue(static_cast<float>(colour.value));
    for (int y = 0; y < size.height; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * stride;
        // In value mode the rows carry saturation and the value is fixed. In the other two modes
        // the row number, 0..100, is the value itself.
        const float value = mode == FieldValue ? fixedValue : static_cast<float>(y);
        const float rowShare = whiteShare(y);
        for (int x = 0; x < size.width; ++x) {
            const float s = mode == FieldValue ? rowShare : share[x];
            uint8_t* p = row + x * 3;
            p[0] = t.b[scaled(pure[x][2], s, value)];
            p[1] = t.g[scaled(pure[x][1], s, value)];
            p[2] = t.r[scaled(pure[x][0], s, value)];
        }
    }
}

} // namespace

FieldSize fieldImageSize(int mode)
{
    switch (mode) {
    case FieldRed:
    case FieldGreen:
    case FieldBlue: return {256, 256};
    case FieldHue: return {101, 101};
    case FieldSaturation:
    case FieldValue: return {120, 101};
    default: return {};
    }
}

uint32_t identityMapping(uint32_t colour) { return colour & 0xFFFFFF; }

bool buildFieldImage(int mode, const PickerColor& colour, DisplayMapping mapping, uint8_t* pixels)
{
    // The caller provides the buffer, which needs fieldRowBytes(width) bytes for each row of
    // fieldImageSize(mode). The range test relies on the modes running without gaps from FieldRed
    // to FieldValue.
    if (mode < FieldRed || mode > FieldValue || !pixels)
        return false;
    ChannelTables t;
    tablesOf(mapping ? mapping : identityMapping, t);
    if (mode <= FieldBlue)
        buildRgbField(mode, colour, t, pixels);
    else
        buildHsvField(mode, colour, t, pixels);
    return true;
}

// Scales the two free components to a w x h area, with the vertical one turned round so that its
// highest value is at the top. The result runs from 0 to w and h inclusive: in a 256-wide red
// field, blue 255 gives x = 256.
FieldMark fieldMark(int mode, const PickerColor& c, int w, int h)
{
    const int r8 = c.red >> 8 & 0xFF, g8 = c.green >> 8 & 0xFF, b8 = c.blue >> 8 & 0xFF;
    FieldMark m;
    switch (mode) {
    case FieldRed: m = {w * b8 / 255, h * (255 - g8) / 255}; break;
    case FieldGreen: m = {w * b8 / 255, h * (255 - r8) / 255}; break;
    case FieldBlue: m = {w * r8 / 255, h * (255 - g8) / 255}; break;
    case FieldHue: m = {w * c.saturation / 100, h * (100 - c.value) / 100}; break;
    case FieldSaturation: m = {w * c.hue / 359, h * (100 - c.value) / 100}; break;
    case FieldValue: m = {w * c.hue / 359, h * (100 - c.saturation) / 100}; break;
    default: break;
    }
    // The weights add up to 100, so 12800 stands for a brightness of 128. Full green gives 15045
    // and gets the black pen; full red gives 7650 and does not.
    m.blackPen = 30 * r8 + 59 * g8 + 11 * b8 > 12800;
    return m;
}

bool pickInField(int mode, PickerColor& c, int x, int y, int w, int h)
{
    // The scaling below divides by w - 1 and h - 1, so each side needs at least two pixels.
    if (w < 2 || h < 2 || mode < FieldRed || mode > FieldValue)
        return false;
    // A position outside the field counts as the nearest edge, so a drag that leaves it still
    // picks a colour.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const int d = h - 1 - y;
    // The position is first scaled to 0..255, and multiplying by 257 then spreads that over 16
    // bits: 255 becomes 65535 and 128 becomes 32896, whose high byte is 128 again.
    const int across8 = x * 255 / (w - 1) * 257;
    const int up8 = d * 255 / (h - 1) * 257;
    switch (mode) {
    case FieldRed: c.setRgb(c.red, up8, across8); break;
    case FieldGreen: c.setRgb(up8, c.green, across8); break;
    case FieldBlue: c.setRgb(across8, up8, c.blue); break;
    case FieldHue: c.setHsv(c.hue, x * 100 / (w - 1), d * 100 / (h - 1)); break;
    case FieldSaturation: c.setHsv(x * 359 / (w - 1), c.saturation, d * 100 / (h - 1)); break;
    default: c.setHsv(x * 359 / (w - 1), d * 100 / (h - 1), c.value); break;
    }
    return true;
}

} // namespace tvcolor

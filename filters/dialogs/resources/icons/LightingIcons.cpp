/*
 * Renders light icons from geometric tests, pixel by pixel, and encodes them as BMP bytes. For
 * each icon a black canvas is made and painted once per strip image; painting asks the shape about
 * a pixel and its four neighbours, and the shape turns the pixel into the light's own frame before
 * testing it. The encoder relies on width, height and the pixel array agreeing. The strip's order
 * of directions has to match the panel's choice of images.
 */
#include "filters/dialogs/resources/icons/LightingIcons.h"

#include <cmath>
#include <functional>

namespace QV::LightingIcons {

namespace {

enum Kind { Spot, Parallel, Point };

// Inside the shape, in a frame where the light shines towards +f and s
// runs across; r is half the icon's side.
bool inside(Kind kind, double f, double s, double r)
{
    switch (kind) {
    case Spot: {
        // A cone opening forwards from a small lamp at the back.
        const double back = -0.85 * r, front = 0.8 * r;
        if (f < back || f > front)
            return false;
        // The half width grows from 0.2 r at the lamp to about 0.94 r at the front; with r = 10,
        // from 2 to about 9.4.
        const double half = 0.2 * r + (f - back) * 0.45;
        return std::fabs(s) <= half;
    }
    case Parallel: {
        // A lamp bar at the back and three rays ahead of it.
        if (f >= -0.9 * r && f <= -0.45 * r)
            return std::fabs(s) <= 0.8 * r;
        // With r = 10 the rays lie at -5.5, 0 and 5.5 and are 1.9 wide to each side. The arrow
        // head narrows from 4.05 at f = 4 to nothing at f = 8.5.
        if (f > -0.45 * r && f <= 0.85 * r) {
            for (double k : {-0.55, 0.0, 0.55})
                if (std::fabs(s - k * r) <= 0.14 * r + 0.5)
                    return true;
            // An arrow head on the middle ray.
            return f > 0.4 * r && std::fabs(s) <= (0.85 * r - f) * 0.9;
        }
        return false;
    }
    case Point: {
        // A round bulb with its base below.
        const double dx = s, dy = f + 0.15 * r;
        if (dx * dx + dy * dy <= 0.55 * r * 0.55 * r)
            return true;
        return f >= 0.35 * r && f <= 0.85 * r && std::fabs(s) <= 0.28 * r;
    }
    }
    return false;
}

struct Shape {
    Kind kind;
    int side;
    double degrees;
    bool at(int x, int y) const
    {
        // Positions off the icon count as outside, so paint may ask for x - 1 at the border, and a
        // shape cut off there still gets an outline.
        if (x < 0 || y < 0 || x >= side || y >= side)
            return false;
        const double r = side / 2.0;
        // Measured from pixel centres to keep the icon symmetric: at side 22, x = 0 gives -10.5
        // and x = 21 gives 10.5.
        const double px = x + 0.5 - r, py = y + 0.5 - r;
        const double a = degrees * 3.141592653589793 / 180.0;
        // Forward is (sin a, -cos a) on the screen; across is (cos a, sin a).
        const double f = px * std::sin(a) - py * std::cos(a), s = px * std::cos(a) + py * std::sin(a);
        return inside(kind, f, s, r - 1.0);
    }
};

void paint(Icon& icon, int left, const Shape& shape, bool mask)
{
    for (int y = 0; y < shape.side; ++y)
        for (int x = 0; x < shape.side; ++x) {
            uint8_t v = 0;
            if (shape.at(x, y)) {
                // The outline is taken from the shape's own outermost pixels, not added around it,
                // so image and mask share one contour.
                const bool edge =
                    !shape.at(x - 1, y) || !shape.at(x + 1, y) || !shape.at(x, y - 1) || !shape.at(x, y + 1);
                v = (mask || !edge) ? 255 : 0;
            }
            uint8_t* p = icon.rgb.data() + (static_cast<size_t>(y) * icon.width + left + x) * 3;
            p[0] = p[1] = p[2] = v;
        }
}

Icon make(int id, const char* file, Kind kind, int side, bool strip, bool mask)
{
    Icon icon{id, file, strip ? 8 * side : side, side, {}};
    icon.rgb.assign(static_cast<size_t>(icon.width) * icon.height * 3, 0);
    const int images = strip ? 8 : 1;
    for (int k = 0; k < images; ++k)
        paint(icon, k * side, Shape{kind, side, strip ? double(stripDegrees(k)) : 0.0}, mask);
    return icon;
}

// Low byte first, as the BMP format wants: 54 becomes 54, 0, 0, 0.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

} // namespace

int stripDegrees(int image)
{
    // The panel picks image {1, 6, 2, 4, 0, 5, 3, 7}[sector] for the
    // sectors 0, 45, ... 315 degrees.
    static constexpr int kDegrees[8] = {180, 0, 90, 270, 135, 225, 45, 315};
    // The table inverts the panel's list: sector 45 picks image 6, and entry 6 is 45. The double
    // remainder also takes negative numbers: -1 becomes 7.
    return kDegrees[((image % 8) + 8) % 8];
}

// Each mask repeats its image's kind, side and strip setting. The pairs do not follow from the
// numbers: 329 belongs to 322, 330 to 321.
std::vector<Icon> all()
{
    return {
        make(321, "light_spot22.bmp", Spot, 22, true, false),
        make(322, "light_spot26.bmp", Spot, 26, true, false),
        make(323, "light_parallel22.bmp", Parallel, 22, true, false),
        make(324, "light_parallel26.bmp", Parallel, 26, true, false),
        make(325, "light_point22.bmp", Point, 22, false, false),
        make(326, "light_point26.bmp", Point, 26, false, false),
        make(327, "light_point26_mask.bmp", Point, 26, false, true),
        make(328, "light_point22_mask.bmp", Point, 22, false, true),
        make(329, "light_spot26_mask.bmp", Spot, 26, true, true),
        make(330, "light_spot22_mask.bmp", Spot, 22, true, true),
        make(331, "light_parallel26_mask.bmp", Parallel, 26, true, true),
        make(332, "light_parallel22_mask.bmp", Parallel, 22, true, true),
    };
}

std::vector<uint8_t> bmpFile(const Icon& icon)
{
    // BMP rows are padded to a multiple of four bytes: 22 pixels take 66 bytes and are stored in
    // 68, while 176 pixels fill 528 exactly.
    const uint32_t rowBytes = (3u * uint32_t(icon.width) + 3u) / 4u * 4u;
    const uint32_t imageBytes = rowBytes * uint32_t(icon.height);
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageBytes);
    put32(out, 0);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    put32(out, 54);
    put32(out, 40);
    put32(out, uint32_t(icon.width));
    put32(out, uint32_t(icon.height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, imageBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // A positive height in the header means bottom-up rows, so the last row goes first.
    for (int y = icon.height - 1; y >= 0; --y) {
        const uint8_t* row = icon.rgb.data() + static_cast<size_t>(y) * icon.width * 3;
        for (int x = 0; x < icon.width; ++x) {
            // The file stores blue, green, red, the reverse of rgb.
            out.push_back(row[3 * x + 2]);
            out.push_back(row[3 * x + 1]);
            out.push_back(row[3 * x]);
        }
        for (uint32_t pad = 3u * uint32_t(icon.width); pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

} // namespace QV::LightingIcons

/*
 * Draws ten small pictures in memory and turns a picture into the bytes of an icon file. For each
 * picture all() makes a fresh Canvas, draws the coloured squares or the ramp, adds the black
 * arrows or marks and moves the finished Icon out. Pixels pass through put, which records colour
 * and opacity together. icoFile later reads those two arrays to write the colour rows and the
 * transparency mask.
 */
#include "generators/gradation/resources/icons/GradationIcons.h"

namespace QV::GradationIcons {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBlack{0, 0, 0};
// The four corners: top-left, top-right, bottom-left, bottom-right.
constexpr Rgb kCorner[4] = {{0xE0, 0x20, 0x20}, {0xF0, 0xD0, 0x20}, {0x20, 0x40, 0xE0}, {0x20, 0xB0, 0x40}};
// The arrow positions further down depend on these squares: 3..7 and 24..28 have their middles at
// 5 and 26, which are kTop and kBottom.
constexpr int kCornerX[4] = {3, 24, 3, 24};
constexpr int kCornerY[4] = {3, 3, 24, 24};
constexpr int kCornerSide = 5;

class Canvas {
public:
    explicit Canvas(int id, const char* file)
    {
        icon_.resourceId = id;
        icon_.file = file;
        // Undrawn pixels stay black as well as transparent, because icon drawing combines the
        // colour with the background by XOR and zero leaves the background unchanged.
        icon_.rgb.assign(size_t(kSide) * kSide * 3, 0);
        icon_.opaque.assign(size_t(kSide) * kSide, 0);
    }
    void put(int x, int y, Rgb c)
    {
        // Clipping here lets the shapes run over the edge without checks of their own.
        if (x < 0 || y < 0 || x >= kSide || y >= kSide)
            return;
        const size_t i = size_t(y) * kSide + size_t(x);
        icon_.rgb[i * 3 + 0] = c.r;
        icon_.rgb[i * 3 + 1] = c.g;
        icon_.rgb[i * 3 + 2] = c.b;
        icon_.opaque[i] = 1;
    }
    void fill(int x0, int y0, int x1, int y1, Rgb c)
    {
        // Both ends are included; a range whose end lies before its start draws nothing.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                put(x, y, c);
    }
    // A line of single pixels from (x0, y0) to (x1, y1), both included.
    void line(int x0, int y0, int x1, int y1)
    {
        const int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        // Bresenham's method: err balances the steps still owed in x and y, so integers suffice.
        // From (0, 0) to (2, 1) err starts at 1, and the pixels are (0, 0), (1, 1) and (2, 1).
        int err = dx - dy;
        for (;;) {
            put(x0, y0, kBlack);
            if (x0 == x1 && y0 == y1)
                break;
            // Both tests use the value taken before either step, so one round can move in x and y
            // together, as a diagonal needs.
            const int e2 = 2 * err;
            if (e2 > -dy) {
                err -= dy;
                x0 += sx;
            }
            if (e2 < dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // An arrowhead at (x, y) pointing along (dx, dy), each -1, 0 or 1.
    void head(int x, int y, int dx, int dy)
    {
        // The two arms run backwards from the tip, 45 degrees to either side. Pointing right, (1,
        // 0), gives arms along (-1, -1) and (-1, 1). Pointing along (1, 1) gives (0, -1) and (-1,
        // 0), where sign brings the sums of -2 back to single steps.
        const int bx = -dx, by = -dy;
        const int ax = sign(bx - by), ay = sign(bx + by);   // back, turned 45 degrees
        const int cx = sign(bx + by), cy = sign(by - bx);   // and the other way
        line(x, y, x + 3 * ax, y + 3 * ay);
        line(x, y, x + 3 * cx, y + 3 * cy);
    }
    // A shaft from (x0, y0) to (x1, y1) with a head at the end, and one at
    // the start too when both.
    void arrow(int x0, int y0, int x1, int y1, bool both)
    {
        line(x0, y0, x1, y1);
        const int dx = sign(x1 - x0), dy = sign(y1 - y0);
        head(x1, y1, dx, dy);
        if (both)
            head(x0, y0, -dx, -dy);
    }
    void corners()
    {
        for (int k = 0; k < 4; ++k) {
            // The black square is one pixel larger on each side and must come first; the coloured
            // one then leaves it showing as a frame, 2..8 around 3..7.
            fill(kCornerX[k] - 1, kCornerY[k] - 1, kCornerX[k] + kCornerSide, kCornerY[k] + kCornerSide, kBlack);
            fill(kCornerX[k], kCornerY[k], kCornerX[k] + kCornerSide - 1, kCornerY[k] + kCornerSide - 1, kCorner[k]);
        }
    }
    // Moves the picture out, so the canvas must not be drawn on afterwards.
    Icon take() { return std::move(icon_); }

private:
    static int sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
    Icon icon_;
};

// Ends of the shafts between neighbouring corners, clear of the squares.
constexpr int kNear = 10, kFar = 21, kTop = 5, kBottom = 26;

// With both set the direction flag has no effect, since a shaft with two heads looks the same
// either way. The left and right helpers below reuse kTop and kBottom as x coordinates.
void top(Canvas& c, bool both, bool right) { right || both ? c.arrow(kNear, kTop, kFar, kTop, both) : c.arrow(kFar, kTop, kNear, kTop, false); }
void bottom(Canvas& c, bool both, bool right) { right || both ? c.arrow(kNear, kBottom, kFar, kBottom, both) : c.arrow(kFar, kBottom, kNear, kBottom, false); }
void left(Canvas& c, bool both, bool down) { down || both ? c.arrow(kTop, kNear, kTop, kFar, both) : c.arrow(kTop, kFar, kTop, kNear, false); }
void right(Canvas& c, bool both, bool down) { down || both ? c.arrow(kBottom, kNear, kBottom, kFar, both) : c.arrow(kBottom, kFar, kBottom, kNear, false); }

} // namespace

std::vector<Icon> all()
{
    std::vector<Icon> icons;
    {
        Canvas c(286, "colour_swap_vertical.ico");
        c.corners();
        left(c, true, true);
        right(c, true, true);
        icons.push_back(c.take());
    }
    {
        Canvas c(287, "colour_swap_horizontal.ico");
        c.corners();
        top(c, true, true);
        bottom(c, true, true);
        icons.push_back(c.take());
    }
    {
        Canvas c(288, "colour_swap_diagonal.ico");
        c.corners();
        // The shafts start at 9 and end at 22, just clear of the black frames, which end at 8 and
        // begin again at 23.
        c.arrow(9, 9, 22, 22, true);
        c.arrow(22, 9, 9, 22, true);
        icons.push_back(c.take());
    }
    {
        Canvas c(289, "colour_swap_top.ico");
        c.corners();
        top(c, true, true);
        icons.push_back(c.take());
    }
    {
        Canvas c(290, "colour_swap_bottom.ico");
        c.corners();
        bottom(c, true, true);
        icons.push_back(c.take());
    }
    {
        Canvas c(291, "colour_swap_left.ico");
        c.corners();
        left(c, true, true);
        icons.push_back(c.take());
    }
    {
        Canvas c(292, "colour_swap_right.ico");
        c.corners();
        right(c, true, true);
        icons.push_back(c.take());
    }
    {
        // Anticlockwise: each colour goes to the corner before it.
        Canvas c(293, "colour_turn_left.ico");
        c.corners();
        // Leftwards along the top, down the left side, rightwards along the bottom and up the
        // right side.
        top(c, false, false);
        left(c, false, true);
        bottom(c, false, true);
        right(c, false, false);
        icons.push_back(c.take());
    }
    {
        Canvas c(294, "colour_turn_right.ico");
        c.corners();
        top(c, false, true);
        right(c, false, true);
        bottom(c, false, false);
        left(c, false, false);
        icons.push_back(c.take());
    }
    {
        // Evenly spaced stops under a ramp.
        Canvas c(297, "colour_spread.ico");
        c.fill(3, 9, 28, 18, kBlack);
        for (int x = 4; x <= 27; ++x) {
            // Scaled over 23 steps so that column 4 gives 0 and column 27 gives 255; column 10
            // gives 6 * 255 / 23 = 66.
            const int t = (x - 4) * 255 / 23;
            c.fill(x, 10, x, 17, Rgb{uint8_t(255 - t), uint8_t(0x20), uint8_t(t)});
        }
        // Each mark is a triangle with its tip on row 20, widening to five pixels on row 22. The
        // last step is 5 instead of 6, so that the final tip sits under the ramp's last column.
        for (int x : {4, 10, 16, 22, 27})
            for (int k = 0; k < 3; ++k)
                c.fill(x - k, 20 + k, x + k, 20 + k, kBlack);
        icons.push_back(c.take());
    }
    return icons;
}

// Reads rgb and opaque by index without a size check, so both must hold the full 32 x 32 picture.
std::vector<uint8_t> icoFile(const Icon& icon)
{
    std::vector<uint8_t> out;
    // The wider writers are built on this one, low byte first, so the file is little-endian on any
    // host.
    auto u8 = [&](uint32_t v) { out.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t xorRow = kSide * 3;   // already a multiple of 4
    const uint32_t andRow = 4;           // 32 bits
    // Header, colour rows and mask: 40 + 3072 + 128 = 3240 bytes.
    const uint32_t image = 40 + xorRow * kSide + andRow * kSide;
    // Directory of one entry.
    u16(0);
    u16(1);
    u16(1);
    u8(kSide);
    u8(kSide);
    u8(0);
    u8(0);
    u16(1);
    u16(24);
    u32(image);
    // The image starts right after the 6-byte file header and its single 16-byte directory entry.
    u32(22);
    // The image's header: twice the height, image above mask.
    u32(40);
    u32(kSide);
    u32(2 * kSide);
    u16(1);
    u16(24);
    u32(0);
    u32(xorRow * kSide + andRow * kSide);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    // A positive height in the header means rows stored bottom-up, and 24-bit pixels are stored
    // blue first.
    for (int y = kSide - 1; y >= 0; --y)
        for (int x = 0; x < kSide; ++x) {
            const size_t i = size_t(y) * kSide + size_t(x);
            u8(icon.rgb[i * 3 + 2]);
            u8(icon.rgb[i * 3 + 1]);
            u8(icon.rgb[i * 3 + 0]);
        }
    // The mask: a set bit lets the background through.
    for (int y = kSide - 1; y >= 0; --y)
        for (int byte = 0; byte < 4; ++byte) {
            uint8_t bits = 0;
            // The leftmost of eight pixels takes the highest bit; if it alone is transparent the
            // byte is 0x80.
            for (int b = 0; b < 8; ++b)
                if (!icon.opaque[size_t(y) * kSide + size_t(byte * 8 + b)])
                    bits |= uint8_t(0x80 >> b);
            u8(bits);
        }
    return out;
}

} // namespace QV::GradationIcons

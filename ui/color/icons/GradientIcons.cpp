/*
 * Draws the four direction icons in memory and encodes them as icon files. all() calls draw() for
 * each resource, which asks bandGrey() for the grey of each band column, and icoFile() then packs
 * the finished pixels.
 */
#include "ui/color/icons/GradientIcons.h"

#include <algorithm>

#include "resources/icons/IconFile.h"

namespace tvcolor::GradientIcons {
namespace {

constexpr int kInner = kWidth - 4;   // band columns, inside a 2-pixel margin
constexpr int kDark = 24;
constexpr int kLight = 250;

// 0 at end A, 1000 at end B, along t in 0..1000 for one leg or two.
int legs(int t, bool backAndForth)
{
    // With two legs the value rises to 1000 at the middle and falls again: 250 gives 500, 500
    // gives 1000 and 750 gives 500.
    if (!backAndForth)
        return t;
    return t <= 500 ? t * 2 : (1000 - t) * 2;
}

Icon draw(int resourceId, const char* file)
{
    Icon icon{resourceId, file, std::vector<uint8_t>(size_t(kWidth) * kHeight * 4, 0)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &icon.bgra[(size_t(y) * kWidth + x) * 4];
            // Pixels outside the box keep the zero fill, alpha included, and so stay transparent.
            const bool inBox = x >= 1 && x < kWidth - 1 && y >= 2 && y < kHeight - 2;
            if (!inBox)
                continue;
            const bool frame = x == 1 || x == kWidth - 2 || y == 2 || y == kHeight - 3;
            const int g = frame ? 64 : bandGrey(resourceId, x - 2);
            p[0] = p[1] = p[2] = uint8_t(g);
            p[3] = 255;
        }
    return icon;
}

} // namespace

int bandGrey(int resourceId, int x)
{
    if (x < 0)
        x = 0;
    if (x > kInner - 1)
        x = kInner - 1;
    // The 32 columns spread over 0..1000, ends included. For 455, column 16 gives t = 516, then
    // 968 after the two legs, and a grey of 24 + 218 = 242.
    const int t = x * 1000 / (kInner - 1);
    int v = 0;
    switch (resourceId) {
    case 457: v = legs(t, false); break;          // A->B
    case 456: v = 1000 - legs(t, false); break;   // B->A
    case 455: v = legs(t, true); break;           // A->B->A
    default: v = 1000 - legs(t, true); break;     // B->A->B
    }
    return kDark + (kLight - kDark) * v / 1000;
}

std::vector<Icon> all()
{
    return {draw(454, "gradient_bab.ico"), draw(455, "gradient_aba.ico"), draw(456, "gradient_ba.ico"),
            draw(457, "gradient_ab.ico")};
}

std::vector<uint8_t> icoFile(const Icon& icon)
{
    std::vector<uint32_t> argb(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = &icon.bgra[i * 4];
        // The bytes are blue, green, red, alpha, so alpha lands in the top byte.
        argb[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    std::vector<uint8_t> out = tvicons::icoFile(kWidth, kHeight, argb);
    // These icons were always written with the image header's size field 0.
    std::fill_n(out.begin() + 22 + 20, 4, uint8_t(0));
    return out;
}

} // namespace tvcolor::GradientIcons

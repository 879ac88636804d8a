#include "ui/color/icons/GradientIcons.h"

namespace tvcolor::GradientIcons {
namespace {

constexpr int kInner = kWidth - 4;   // band columns, inside a 2-pixel margin
constexpr int kDark = 24;
constexpr int kLight = 250;

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// 0 at end A, 1000 at end B, along t in 0..1000 for one leg or two.
int legs(int t, bool backAndForth)
{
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
    const uint32_t maskStride = ((kWidth + 31) / 32) * 4;
    const uint32_t imageBytes = 40 + uint32_t(kWidth) * kHeight * 4 + maskStride * kHeight;
    std::vector<uint8_t> out;
    // Directory and its one entry.
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    out.push_back(uint8_t(kWidth));
    out.push_back(uint8_t(kHeight));
    out.push_back(0);
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, imageBytes);
    put32(out, 22);
    // The image's header: twice the height for the image and its mask.
    put32(out, 40);
    put32(out, uint32_t(kWidth));
    put32(out, uint32_t(kHeight * 2));
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 4; ++c)
                out.push_back(icon.bgra[(size_t(y) * kWidth + x) * 4 + size_t(c)]);
    for (int y = kHeight - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < kWidth; ++x)
            if (icon.bgra[(size_t(y) * kWidth + x) * 4 + 3] == 0)
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace tvcolor::GradientIcons

/*
 * Turns RGBA output into a padded bitmap and does the geometry of a light control. The functions
 * are static and keep no state, so they can be called in any order. The results chain: a frame
 * from documentFrame can go to ballSquare, a point in that square becomes an angle in
 * lightAngleFromPoint, and lightVector and lineEnd turn the angle back into a direction and a
 * line.
 */
#include "generators/common/Preview3D.h"

#include <algorithm>
#include <cmath>

namespace QV {

void Preview3D::blockImage(const uint8_t* rgba, int outWidth, int outHeight, int step, int width, int height,
                           std::vector<uint8_t>& image)
{
    if (width <= 0 || height <= 0) {
        image.clear();
        return;
    }
    const size_t stride = static_cast<size_t>(rowBytes(width));
    // Filled before the source is checked, so a null or empty source still gives a black image of
    // full size.
    image.assign(stride * static_cast<size_t>(height), 0);
    if (!rgba || outWidth <= 0 || outHeight <= 0 || step <= 0)
        return;
    // Negative when the blocks outgrow the image, and the division truncates towards zero: width
    // 37 with 5 blocks of 8 gives (37 - 40) / 2 = -1, so the first column starts at -1 and is
    // skipped whole.
    const int64_t originX = (int64_t(width) - int64_t(step) * outWidth) / 2;
    const int64_t originY = (int64_t(height) - int64_t(step) * outHeight) / 2;
    for (int y = 0; y < outHeight; ++y) {
        const int64_t top = originY + int64_t(y) * step;
        if (top < 0 || top >= height)
            continue;
        const int bottom = static_cast<int>(std::min<int64_t>(top + step, height));
        for (int x = 0; x < outWidth; ++x) {
            const int64_t left = originX + int64_t(x) * step;
            if (left < 0 || left >= width)
                continue;
            const int right = static_cast<int>(std::min<int64_t>(left + step, width));
            const uint8_t* s = rgba + (static_cast<size_t>(y) * outWidth + x) * 4;
            const uint8_t b = static_cast<uint8_t>(s[2] * s[3] / 255);
            const uint8_t g = static_cast<uint8_t>(s[1] * s[3] / 255);
            const uint8_t r = static_cast<uint8_t>(s[0] * s[3] / 255);
            for (int py = static_cast<int>(top); py < bottom; ++py) {
                uint8_t* d = image.data() + stride * static_cast<size_t>(height - 1 - py);
                for (int px = static_cast<int>(left); px < right; ++px) {
                    d[px * 3 + 0] = b;
                    d[px * 3 + 1] = g;
                    d[px * 3 + 2] = r;
                }
            }
        }
    }
}

Rect Preview3D::documentFrame(int docWidth, int docHeight, int width, int height)
{
    Rect r;
    if (docWidth <= 0 || docHeight <= 0 || width <= 0 || height <= 0)
        return r;
    if (docWidth > docHeight) {
        // 640 x 480 in 384 x 384: h = 384 * 480 / 640 = 288, top = 48, and the inclusive bottom is
        // 335.
        const int h = static_cast<int>(int64_t(height) * docHeight / docWidth);
        const int top = (height - h) / 2;
        r.set(0, top, width - 1, top + h - 1, false);
    } else {
        const int w = static_cast<int>(int64_t(width) * docWidth / docHeight);
        const int left = (width - w) / 2;
        r.set(left, 0, left + w - 1, height - 1, false);
    }
    return r;
}

Rect Preview3D::ballSquare(const Rect& frame)
{
    const int w = frame.right - frame.left;
    const int h = frame.bottom - frame.top;
    // The corners are inclusive, so w and h are one less than the pixel counts; the + 1 makes up
    // for it.
    const int size = std::min(w, h) + 1;
    const int left = frame.left + (w - size) / 2;
    const int top = frame.top + (h - size) / 2;
    Rect r;
    r.set(left, top, left + size - 1, top + size - 1, false);
    return r;
}

double Preview3D::lightAngleFromPoint(const Rect& square, int x, int y)
{
    const int cx = (square.left + square.right) / 2;
    const int cy = (square.top + square.bottom) / 2;
    const double r = std::atan2(static_cast<double>(cy - y), static_cast<double>(cx - x));
    // The test for zero keeps the inner division from dividing by zero. Left of the centre gives
    // 0, above it 90, right of it 180.
    double a = r == 0.0 ? 0.0 : 180.0 / (3.1415927 / r);
    if (a < 0)
        a += 360.0;
    a = std::floor(a + 0.5);
    if (a >= 360.0)
        a = 0.0;
    // Subtracting 90 puts 0 straight up: 90 becomes 0, 180 becomes 90, and 181 becomes -179 - 90 =
    // -269.
    return (a <= 180.0 ? a : a - 360.0) - 90.0;
}

Vector3 Preview3D::lightVector(double lightAngle, float ySign, float z)
{
    const double l = lightAngle * 0.01745329277777778;
    return Vector3(static_cast<float>(std::sin(l) * 1414.2135), ySign * static_cast<float>(std::cos(l) * 1414.2135), z);
}

void Preview3D::markCorner(int size, int i, int& x, int& y)
{
    const double c = size / 2.0;
    const double a = i * 22.5 * 0.01745329277777778;
    const double r = 0.47 * size;
    x = static_cast<int>(c + std::sin(a) * r - 1);
    y = static_cast<int>(c - std::cos(a) * r - 1);
}

void Preview3D::lineEnd(int size, double lightAngle, int& x, int& y)
{
    const double c = size / 2.0;
    // Adding 90 undoes the shift made in lightAngleFromPoint, so the line points to where the
    // angle was picked.
    const double b = (90.0 + lightAngle) * 0.01745329277777778;
    const double d = 0.45 * size;
    x = static_cast<int>(c - d * std::cos(b));
    y = static_cast<int>(c - d * std::sin(b));
}

} // namespace QV

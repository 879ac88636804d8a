/*
 * Scatters paper pieces with shadows over a plain background, each coloured from the source
 * picture near its centre. initialFill supplies the background, margins resets the band counter
 * and the random sequence, and each processBuffer call pastes two jittered rows of pieces. Pieces
 * may reach into the rows above and below their band, so later ones cover earlier ones and the
 * order of the calls shapes the result.
 */
#include "filters/engines/patterns/FilterPileup.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace QV {

std::atomic<int> FilterPileup::triangles_{0};

int FilterPileup::triangleCounter() { return triangles_.load(); }
void FilterPileup::setTriangleCounterForTest(int value) { triangles_.store(value); }

FilterPileup::FilterPileup() {}

FilterPileupWithData::FilterPileupWithData(int s, int size, int v, const Color16& bg)
{
    shape = s;
    baseSize = bandSize = std::clamp(size, 6, 200);
    varied = v;
    // Size 24 gives pieces from 12 pixels up and a band of 36. The clamp to at least 6 keeps
    // bandSize above smallestSize, which the modulo in paste relies on.
    if (varied & 0xFF) {
        smallestSize = baseSize / 2;
        bandSize = int(1.5 * baseSize);
    }
    background = bg;
}

bool FilterPileup::initialFill(FBitmap*, FBitmap*, PixelValues& values, uint16_t& maskValue)
{
    values.add(background.r);
    values.add(background.g);
    values.add(background.b);
    // processBuffer leaves the destination mask alone, so the opaque result comes from this value.
    maskValue = 0xFFFF;
    return true;
}

void FilterPileup::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    top = bottom = 2 * bandSize;
    left = right = 0;
    lines = bandSize;
    merge = 1;
    bandCounter_ = 0;
    // A newly constructed generator restarts the sequence, so a run does not continue from where
    // the last one stopped.
    random_ = FilterRandom();
}

// Rows handed to paste count from the top of the band and may be negative; rowBase turns them into
// picture rows.
struct FilterPileup::Band {
    int stride;
    uint16_t* const* source;
    const uint16_t* sourceMask;
    uint16_t* const* destination;
    int rowBase;   // absolute row of band row 0
    int lowRow, highRow;   // band rows the buffer holds
};

// Takes one colour from a cross of five source pixels and draws the whole piece in it. Reading the
// source, not the destination, keeps the colour independent of pieces already pasted there.
void FilterPileup::paste(const Band& b, int x, int y)
{
    uint32_t sum[3] = {0, 0, 0};
    const int dx[5] = {0, -1, 1, 0, 0}, dy[5] = {0, 0, 0, -1, 1};
    for (int i = 0; i < 5; ++i) {
        // Centres may fall outside the picture, so the cross is clamped to its edge; rows are
        // clamped as picture rows and then turned back into band rows.
        const int col = std::clamp(x + dx[i], 0, workW_ - 1);
        const int row = std::clamp(b.rowBase + y + dy[i], 0, workH_ - 1) - b.rowBase;
        const ptrdiff_t p = ptrdiff_t(row) * b.stride + col;
        if (b.sourceMask[p] == 0)
            continue;
        for (int c = 0; c < 3; ++c)
            sum[c] += b.source[c][p];
    }
    const uint16_t colour[3] = {uint16_t(sum[0] / 5), uint16_t(sum[1] / 5), uint16_t(sum[2] / 5)};
    int p = baseSize;
    if (varied & 0xFF)
        p = smallestSize + random_.rand() % (bandSize - smallestSize);

    auto inside = [&](int col, int row) {
        const int abs = b.rowBase + row;
        return col >= 0 && col < workW_ && abs >= 0 && abs < workH_ && row >= b.lowRow && row <= b.highRow;
    };
    auto darken = [&](int col, int row, float keep) {
        if (!inside(col, row))
            return;
        const ptrdiff_t at = ptrdiff_t(row) * b.stride + col;
        for (int c = 0; c < 3; ++c)
            b.destination[c][at] = uint16_t(keep * float(b.destination[c][at]));
    };
    auto paint = [&](int col, int row) {
        if (!inside(col, row))
            return;
        const ptrdiff_t at = ptrdiff_t(row) * b.stride + col;
        for (int c = 0; c < 3; ++c)
            b.destination[c][at] = colour[c];
    };

    if (shape == Circle) {
        const int h = p / 2 + 1;
        const float r = 0.5f * float(p);
        const int s = random_.rand() % 2 ? h / 2 : h;
        // The shadow goes down and to the right, onto pixels this scan reaches later. Where piece
        // and shadow overlap, the paint therefore lands on top; scanning in reverse would leave
        // the shadow over the piece.
        for (int v = -h; v <= h; ++v)
            for (int u = -h; u <= h; ++u) {
                const float d = std::sqrt(float(u * u + v * v));
                if (d >= r)
                    continue;
                // Coverage falls from 1 to 0 over the last pixel of the radius, and the shadow
                // fades along with it from half strength, which smooths both edges.
                const float t = std::min(1.0f, r - d);
                const float o = r - d >= 1 ? 0.5f : (r - d) * 0.5f;
                darken(x + u + s, y + v + s, 1 - o);
                const int col = x + u, row = y + v;
                if (!inside(col, row))
                    continue;
                const ptrdiff_t at = ptrdiff_t(row) * b.stride + col;
                for (int c = 0; c < 3; ++c)
                    b.destination[c][at] = uint16_t((1 - t) * float(b.destination[c][at]) + t * float(colour[c]));
            }
    } else if (shape == Square) {
        // The side is exactly p pixels for either parity: p = 24 runs from -12 to 11, p = 25 from
        // -12 to 12.
        const int a = -(p / 2), e = p / 2 - (p % 2 == 0 ? 1 : 0);
        const int s = random_.rand() % 2 ? p / 4 : p / 2;
        for (int v = a; v <= e; ++v)
            for (int u = a; u <= e; ++u) {
                darken(x + s + u, y + s + v, 0.5f);
                paint(x + u, y + v);
            }
    } else {
        const int c = p / 2, d = p % 2 == 0 ? c - 1 : c;
        const int s = random_.rand() % 2 ? c / 2 : c;
        const bool upper = triangles_.fetch_add(1) % 2 == 0;
        for (int v = -c; v <= d; ++v) {
            // An upper triangle starts with a full row and loses one pixel per row, a lower one
            // starts with one pixel and gains one; both keep their left edge straight.
            const int last = upper ? d - (v + c) : v;
            for (int u = -c; u <= last; ++u) {
                darken(x + s + u, y + s + v, 0.5f);
                paint(x + u, y + v);
            }
        }
    }
}

bool FilterPileup::processBuffer(Pinsel*, const Rect& rect, int stride, int, const Point&, uint16_t*, int channels,
                                 uint16_t* const* source, uint16_t* sourceMask, uint16_t* const* destination,
                                 uint16_t*, const uint8_t*)
{
    if (channels != 3)
        return false;
    workW_ = std::abs(rect.right - rect.left) + 1;
    workH_ = std::abs(rect.bottom - rect.top) + 1;
    const Band band{stride, source, sourceMask, destination, bandCounter_ * bandSize, -2 * bandSize,
                    3 * bandSize - 1};
    // The count and the step must change together to span the width. For 240 pixels and size 24, n
    // is 11: plain pieces make 22 steps of 12, varied ones 29 steps of about 9.06.
    int n = workW_ / baseSize + 1;
    float e = 0.5f * float(bandSize);
    if (varied & 0xFF) {
        n = int(n * 2.67);
        e = float(baseSize * 0.37735849056603776);
    } else {
        n = 2 * n;
    }
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < n; ++k) {
            // The jitter shifts a piece by up to one baseSize either way, which the margins of two
            // bands above and below leave room for.
            const int x = int(float(random_.rand() % (2 * baseSize)) + float(k) * e - float(baseSize));
            const int y = int(float(random_.rand() % (2 * baseSize)) + float(i) * e - float(baseSize));
            paste(band, x, y);
        }
    ++bandCounter_;
    return true;
}

} // namespace QV

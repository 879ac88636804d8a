// Wrinkles: lighting, projection and the texture fill of one triangle.
#include <algorithm>
#include <cmath>
#include <utility>

#include "filters/engines/artistic/FilterWrinkles.h"

namespace QV {

namespace {

// Draws one lit, textured triangle into the destination planes. The face normal against the light
// gives one brightness offset for the whole triangle, and the three vertices are projected to
// whole pixels that keep their source position u, v. The triangle is then filled row by row
// between two edge cuts, with u, v interpolated across the row and the source read there, nearest
// or bilinear. A triangle with an unusable vertex or no height leaves the planes as they were.
struct Screen {
    int x = 0, y = 0;
    float u = 0.0f, v = 0.0f;
};

// Screen coordinates far beyond any area: a vertex behind the eye or
// thrown there by a strong jitter makes the triangle unusable.
constexpr float kFar = 1.0e8f;

// Perspective from an eye at y = -1020: a point at y = -20 keeps its scale (1000 / 1000) and
// farther ones shrink. Screen rows grow downward, hence the minus before z.
bool project(const FilterWrinkles::Vertex& p, int w, int h, Screen& out)
{
    const float y = p.p.y + 1020.0f;
    const float sx = p.p.x * 1000.0f / y + static_cast<float>(w) * 0.5f;
    const float sy = static_cast<float>(h) * 0.5f - p.p.z * 1000.0f / y;
    // Written as negated tests so that NaN is rejected too; the limit keeps the casts to int below
    // in range.
    if (!(y > 0.0f) || !(std::fabs(sx) < kFar) || !(std::fabs(sy) < kFar))
        return false;
    out.x = static_cast<int>(sx);
    out.y = static_cast<int>(sy);
    out.u = p.u;
    out.v = p.v;
    return true;
}

} // namespace

void FilterWrinkles::drawTriangle(Run& run, const Vertex& a, const Vertex& b, const Vertex& c) const
{
    Vector3 n = Vector3::faceNormal(a.p, b.p, c.p);
    n.normalize();
    float bright = light.dot(n);
    if (!(bright >= 0.0f))
        bright = 0.0f;
    Screen s[3];
    if (!project(a, run.w, run.h, s[0]) || !project(b, run.w, run.h, s[1]) || !project(c, run.w, run.h, s[2]))
        return;
    // Brightness 0.75 leaves the colours alone, 1 adds 8192 and 0 takes away 24576.
    const int o = static_cast<int>((bright - 0.75f) * 32768.0f);
    if (s[0].y > s[1].y)
        std::swap(s[0], s[1]);
    if (s[0].y > s[2].y)
        std::swap(s[0], s[2]);
    if (s[1].y > s[2].y)
        std::swap(s[1], s[2]);
    const Screen &top = s[0], &mid = s[1], &bot = s[2];
    const int hTM = mid.y - top.y, hTB = bot.y - top.y, hMB = bot.y - mid.y;
    if (hTM == 0 && hTB == 0 && hMB == 0)
        return;
    const int W = run.w, H = run.h, C = run.channels;
    const ptrdiff_t S = run.stride;
    struct Cut {
        float x, u, v;
    };
    // Needs p.y != q.y; the height tests before the calls see to that.
    auto cut = [](const Screen& p, const Screen& q, int r) {
        const float t = static_cast<float>(r - p.y) / static_cast<float>(q.y - p.y);
        return Cut{static_cast<float>(p.x) + t * static_cast<float>(q.x - p.x), p.u + t * (q.u - p.u),
                   p.v + t * (q.v - p.v)};
    };
    // Row mid.y goes to the lower edge if that has height, else to the upper one, so a row gets
    // exactly two cuts. With y at 10, 14 and 20, rows 10 to 13 use top-mid and rows 14 to 20 use
    // mid-bot.
    const int tmLast = hMB == 0 ? mid.y : mid.y - 1;
    for (int r = std::max(top.y, 0); r <= bot.y && r < H; ++r) {
        Cut cuts[3];
        int k = 0;
        if (hTM != 0 && r <= tmLast)
            cuts[k++] = cut(top, mid, r);
        if (hTB != 0)
            cuts[k++] = cut(top, bot, r);
        if (hMB != 0 && r >= mid.y)
            cuts[k++] = cut(mid, bot, r);
        if (k < 2)
            continue;
        Cut left = cuts[0], right = cuts[1];
        if (right.x < left.x)
            std::swap(left, right);
        const int from = static_cast<int>(left.x), to = static_cast<int>(right.x);
        const int columns = to - from;
        const float step = columns > 0 ? 1.0f / static_cast<float>(columns) : 1.0f;
        float t = 0.0f;
        for (int x = from; x < to; ++x, t += step) {
            // Skipped columns still advance t, so the texture keeps its place when the border cuts
            // the triangle.
            if (x < 0 || x >= W)
                continue;
            const float tu = left.u + t * (right.u - left.u), tv = left.v + t * (right.v - left.v);
            const ptrdiff_t at = r * S + x;
            const int X = std::clamp(static_cast<int>(tu), 0, W - 1), Y = std::clamp(static_cast<int>(tv), 0, H - 1);
            if (!smooth) {
                const ptrdiff_t i = Y * S + X;
                for (int ch = 0; ch < C; ++ch)
                    run.destination[ch][at] = static_cast<uint16_t>(std::clamp(run.source[ch][i] + o, 0, 65535));
                if (run.destinationMask)
                    run.destinationMask[at] = run.sourceMask ? run.sourceMask[i] : 0xFFFF;
                continue;
            }
            const float fx = tu - static_cast<float>(static_cast<int>(tu)),
                        fy = tv - static_cast<float>(static_cast<int>(tv));
            const float weight[4] = {(1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy};
            const ptrdiff_t idx[4] = {Y * S + X, Y * S + X + 1, (Y + 1) * S + X, (Y + 1) * S + X + 1};
            double wm[4], total = 0.0, opacity = 0.0;
            bool any = false;
            for (int q = 0; q < 4; ++q) {
                const uint16_t m = run.sourceMask ? run.sourceMask[idx[q]] : 0xFFFF;
                any = any || m != 0;
                wm[q] = double(weight[q]) * m;
                total += wm[q];
                opacity += wm[q];
            }
            // The colour stays as it was here, and the division by total is avoided.
            if (!any || !(total > 0.0)) {
                if (run.destinationMask)
                    run.destinationMask[at] = 0;
                continue;
            }
            if (run.destinationMask)
                run.destinationMask[at] = static_cast<uint16_t>(std::min(opacity, 65535.0));
            for (int ch = 0; ch < C; ++ch) {
                double sum = 0.0;
                for (int q = 0; q < 4; ++q)
                    sum += wm[q] * run.source[ch][idx[q]];
                // Dividing by total takes the opacity out of the colour again: of two equally
                // weighted neighbours, one opaque and one transparent, the opaque colour comes
                // through whole while the opacity is halved.
                const double value = o + sum / total;
                run.destination[ch][at] = static_cast<uint16_t>(std::clamp(value, 0.0, 65535.0));
            }
        }
    }
}

} // namespace QV

/*
 * Smears the image by carrying a state line across it, each new line pulling the state towards its
 * own pixels. The angle's sector picks whether lines are rows or columns and from which edge they
 * start. The first line seeds the state and is copied out unchanged. Every later line first shifts
 * the state when the shear has grown by a whole entry, then blends. Lines must run in order, since
 * each depends on the state left by the one before.
 */
#include "filters/engines/photo/FilterMotionBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "filters/engines/common/FilterAngles.h"

namespace QV {

namespace {
// Weight 16384 is a full step. The largest product, 65535 x 16384, still fits in 32 bits. The
// shift floors, so going from 1 to 0 at half weight reaches 0 at once, while 0 to 1 stays at 0.
int32_t fixedStep(int32_t from, int32_t to, int32_t weight) { return from + (((to - from) * weight) >> 14); }
} // namespace

FilterMotionBlur::FilterMotionBlur(int32_t a, int32_t k) : angle(a < 0 ? 0 : a), factor(k) {}

// Strength 50 gives 1 / 100, 51 gives 1 / 153 and 81 gives 1 / 405. Strength 0 divides to infinity
// and is held to 0.9; a negative strength ends at 0.0001.
float FilterMotionBlur::decayFor(int64_t a)
{
    const int64_t c = a <= 50 ? 2 * a : a > 80 ? 5 * a : 3 * a;
    float k = 1.0f / static_cast<float>(c);
    if (k >= 0.9f)
        k = 0.9f;
    if (k < 0.0001f)
        k = 0.0001f;
    return k;
}

// Direction 45 becomes 315 and 90 becomes 0. Only negative results are wrapped, so 450 gives 360,
// for which processWhole does nothing.
int64_t FilterMotionBlur::storedAngleFor(int64_t direction)
{
    const int64_t a = direction - 90;
    if (a >= 0)
        return a;
    // Adding 360 while negative, in one step.
    return ((a % 360) + 360) % 360;
}

void FilterMotionBlur::processWhole(Pinsel* engine, const Rect& rect, const Rect&)
{
    Rect r;
    r.assign(rect, true);
    const int sector = angle / 45;
    if (!r.isSet() || sector > 7)
        return;
    const int n = channelCount;
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1, M = std::max(W, H);
    const double a = angle * FilterAngles::kDegToRad;
    const float sx = -(static_cast<float>(std::sin(a)) * 100.0f), cy = static_cast<float>(std::cos(a)) * 100.0f;
    const bool rows = sector == 0 || sector == 7 || sector == 3 || sector == 4;
    // The shear per line, with the larger of sine and cosine as the divisor, which therefore
    // cannot be zero. At angle 30 it is -50 / 86.6, about -0.577.
    const float q = rows ? sx / cy : cy / sx;
    // Chooses the neighbour the state is taken from: the entry before when true, the entry after
    // when false.
    const bool test = (sector == 0 || sector == 7 || sector == 5 || sector == 6) ? q <= 0.0f : q > 0.0f;
    const int L = rows ? W : H, lines = rows ? H : W;
    // The pixel at entry j (1..L) of line l.
    auto pixel = [&](int l, int j) -> Point {
        switch (sector) {
        case 0:
        case 7:
            return Point(r.left + j - 1, r.bottom - l);
        case 3:
        case 4:
            return Point(r.left + j - 1, r.top + l);
        case 1:
        case 2:
            return Point(r.left + l, r.top + j - 1);
        default:
            return Point(r.right - l, r.top + j - 1);
        }
    };
    // Entries 1..L hold the line; 0 and L + 1 are borders, so the neighbour of an end entry can be
    // read.
    std::vector<uint16_t> state(static_cast<size_t>(M + 2) * n, 0), alpha(static_cast<size_t>(M + 2), 0);
    auto entry = [&](int e) { return state.data() + static_cast<size_t>(e) * n; };
    // A pixel's alpha and channels (zeros when transparent or outside).
    auto load = [&](const Point& p, uint16_t* channels) -> uint16_t {
        const bool in = inside(p);
        const uint16_t al = in ? sourceMaskPlane[pixelIndex(p)] : 0;
        for (int c = 0; c < n; ++c)
            channels[c] = al != 0 ? sourcePlanes[c][pixelIndex(p)] : 0;
        return al;
    };
    auto notifyLine = [&](int l) {
        const Point p0 = pixel(l, 1), p1 = pixel(l, L);
        Rect line;
        line.set(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y), false);
        notifyRect(line, 1);
    };
    std::vector<uint16_t> t(static_cast<size_t>(n));
    beginProgress(engine, lines);
    for (int j = 1; j <= L; ++j) {
        const Point p = pixel(0, j);
        alpha[j] = load(p, entry(j));
        const int at = pixelIndex(p);
        for (int c = 0; c < n; ++c)
            destinationPlanes[c][at] = entry(j)[c];
        destinationMaskPlane[at] = alpha[j];
    }
    std::memcpy(entry(0), entry(1), sizeof(uint16_t) * n);
    std::memcpy(entry(L + 1), entry(L), sizeof(uint16_t) * n);
    alpha[0] = alpha[1];
    alpha[L + 1] = alpha[L];
    notifyLine(0);
    const float step = std::fabs(q);
    const int s = test ? -1 : 1;
    float F = 0.0f;
    for (int l = 1; l < lines; ++l) {
        F += step;
        if (std::trunc(F) != std::trunc(F - step)) {
            if (test) {
                std::memmove(entry(1), entry(0), sizeof(uint16_t) * n * (L + 1));
                std::memmove(&alpha[1], &alpha[0], sizeof(uint16_t) * (L + 1));
                alpha[0] = load(pixel(l, 1), entry(0));
            } else {
                std::memmove(entry(0), entry(1), sizeof(uint16_t) * n * (L + 1));
                std::memmove(&alpha[0], &alpha[1], sizeof(uint16_t) * (L + 1));
                alpha[L + 1] = load(pixel(l, L), entry(L + 1));
            }
        }
        const int32_t f = static_cast<int32_t>((F - std::trunc(F)) * 16384.0f);
        for (int i = 0; i < L; ++i) {
            // The walk goes away from the neighbour's side, so entry e + s still holds the
            // previous line's state when it is read. The opposite order would mix in values
            // already updated on this line.
            const int e = test ? L - i : i + 1;
            const Point p = pixel(l, e);
            const int32_t al = load(p, t.data());
            const int32_t Ae = alpha[e], An = alpha[e + s];
            const uint16_t previous = static_cast<uint16_t>(fixedStep(Ae, An, f));
            const int at = pixelIndex(p);
            // Where pixel and incoming alpha are both zero, the colours in state and destination
            // stay as they are; only the alpha goes on.
            if (al != 0 || previous != 0) {
                uint16_t* ue = entry(e);
                const uint16_t* me = entry(e + s);
                for (int c = 0; c < n; ++c) {
                    const int32_t u = ue[c], m = me[c];
                    // The state moves on from its own entry, while the output starts from the
                    // value interpolated by f, so the interpolation does not build up in the
                    // state. From 0 towards 65535 a factor of 14745 gives 58979.
                    ue[c] = static_cast<uint16_t>(fixedStep(u, t[c], factor));
                    const int32_t o = fixedStep(u, m, f);
                    destinationPlanes[c][at] = static_cast<uint16_t>(fixedStep(o, t[c], factor));
                }
            }
            alpha[e] = static_cast<uint16_t>(fixedStep(Ae, al, factor));
            destinationMaskPlane[at] = alpha[e];
        }
        notifyLine(l);
        stepProgress(engine, 1);
    }
    endProgress(engine);
}

} // namespace QV

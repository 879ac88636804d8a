/*
 * Computes the picture each deformation engine is expected to give, as one function per engine
 * from an input image, a working rectangle and the settings. Each of these starts from a copy of
 * the input, works out a source position for every pixel it changes, reads it through sampleAt and
 * stores it with put. Sources are always read from the input, so the order of pixels cannot
 * influence a sample. Spherize and ripple share quarter and radial, and zigzag and eddy share
 * rotateRef. The tests demand equality by default, so the types, casts and order of operations in
 * the formulas are part of the expected result.
 */
#pragma once
// Plain per-pixel forms of the deformation engines over whole images in
// memory: one sample, one pixel at a time, in the plain order.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "filters/engines/common/KeptFloat.h"
#include "filters/engines/noise/tests/EngineFixtures.h"

namespace QV::deformtest {

using enginetest::Image;

// Turns degrees into radians. KS does the same with a slightly smaller factor for the twist angles
// of rotateRef and glass type 4; the two cannot be swapped without changing results.
constexpr double K = 0.01745329277777778;
constexpr double KS = 0.01745292611111111;
// Radians to degrees, by dividing twice; zero is answered directly so that nothing is divided by
// it.
inline double degOf(double v) { return v == 0.0 ? 0.0 : 180.0 / (3.1415927 / v); }

// All four sides belong to the box: {0, 0, 36, 28} is 37 wide and 29 high.
struct Box {
    int l, t, r, b;
    int W() const { return r - l + 1; }
    int H() const { return b - t + 1; }
    bool in(int x, int y) const { return x >= l && x <= r && y >= t && y <= b; }
};

// Untouched, it is a fully transparent black pixel, which is what sampleAt returns for non-finite
// positions and where no neighbour is covered.
struct Sample {
    uint16_t v[3] = {0, 0, 0};
    uint16_t cov = 0;
};

// The sampler as it reads: limits right and bottom, neighbours outside the
// box read 0, the covered ones averaged by weight and coverage.
inline Sample sampleAt(const Image& in, const Box& box, float x, float y)
{
    Sample s;
    if (!std::isfinite(x) || !std::isfinite(y))
        return s;
    x = x < 0 ? 0 : x;
    y = y < 0 ? 0 : y;
    // With r = 36 a position of 36 becomes 35, and x1 then repeats column 35, so column 36 is
    // never read. In a box one column wide this moves the position out of the box, and the sample
    // is transparent.
    if (x >= float(box.r))
        x = float(box.r - 1);
    if (y >= float(box.b))
        y = float(box.b - 1);
    const int x0 = int(x), y0 = int(y), x1 = x0 + 1 == box.r ? x0 : x0 + 1, y1 = y0 + 1 == box.b ? y0 : y0 + 1;
    const int px[4] = {x0, x1, x0, x1}, py[4] = {y0, y0, y1, y1};
    auto get = [&](int c, int k) -> int64_t { return box.in(px[k], py[k]) ? in.get(c, px[k], py[k]) : 0; };
    const int wx = int(16384.0f - (x - float(x0)) * 16384.0f), wy = int(16384.0f - (y - float(y0)) * 16384.0f);
    // The fourth weight is what remains of 16384 after the other three, so truncation in w0 never
    // changes the sum.
    const int64_t w0 = (wx * wy) >> 14, w[4] = {w0, wy - w0, wx - w0, 16384 - wx - wy + w0};
    int64_t cov = 0, weight = 0;
    bool all = true;
    for (int k = 0; k < 4; ++k) {
        cov += get(3, k) * w[k];
        weight += get(3, k) * w[k];
        all = all && get(3, k) != 0;
    }
    if (get(3, 0) == 0 && get(3, 1) == 0 && get(3, 2) == 0 && get(3, 3) == 0)
        return s;
    for (int c = 0; c < 3; ++c) {
        int64_t sum = 0;
        // While all four neighbours have some coverage, its amount does not weigh the colours. Two
        // of weight 8192 with colours 10000 and 30000 and coverages 60000 and 20000 give 20000;
        // weighing by coverage would give 15000.
        for (int k = 0; k < 4; ++k)
            sum += all ? get(c, k) * w[k] : get(c, k) * get(3, k) * w[k];
        s.v[c] = uint16_t(all ? sum >> 14 : (weight ? sum / weight : 0));
    }
    s.cov = uint16_t(cov >> 14);
    return s;
}

inline void put(Image& out, int x, int y, const Sample& s)
{
    for (int c = 0; c < 3; ++c)
        out.at(c, x, y) = s.v[c];
    out.at(3, x, y) = s.cov;
}

// Must truncate as insideEllipse does, or the two would disagree on rim pixels. With half sizes 15
// and 11, row 1 has ey = -150 / 11 = -13; column 8 then gives root 14 and is inside.
inline bool ellipse(int i, int j, int hw, int hh)
{
    long long ex = i - hw, ey = j - hh;
    if (hw > hh) {
        if (hh)
            ey = ey * hw / hh;
        return (long long)std::sqrt(double(ex * ex + ey * ey)) < hw;
    }
    if (hw)
        ex = ex * hh / hw;
    return (long long)std::sqrt(double(ex * ex + ey * ey)) < hh;
}

// An offset from the centre in radial and quarter, but a source position relative to the rectangle
// in glassPoint.
struct Off {
    float x, y;
};

// The circle normalisation, the new distance and the offset rule.
template <typename Rho>
Off radial(int i, int j, int hw, int hh, Rho rho)
{
    // The offset runs from the pixel to the centre, positive to the left and above, so callers
    // subtract the result from the centre to get the source.
    float dx = float(hw - i), dy = float(hh - j);
    int R;
    if (hw > hh) {
        R = hw;
        if (hh != 0)
            dy = float(double(dy) * hw / hh);
    } else {
        R = hh;
        if (hw != 0)
            dx = float(double(dx) * hh / hw);
    }
    const double r = std::sqrt(double(dx) * dx + double(dy) * dy);
    // The centre has no direction, and returning here also spares rho and the divisions below an r
    // of 0.
    if (r == 0)
        return {dx, dy};
    const double p = rho(r, double(R));
    float X, Y;
    // The component with the greater signed value is scaled, the other follows from the circle and
    // takes its old sign. For (3, -4) with r = 5 and p = 10, X is 6 and Y is -sqrt(100 - 36) = -8.
    // Rounding can push q just below 0, hence the test before the root.
    if (dx >= dy) {
        X = float(dx * p / r);
        const double q = p * p - double(X) * X;
        Y = float(q > 0 ? std::sqrt(q) : 0);
        if (dy < 0)
            Y = -Y;
    } else {
        Y = float(dy * p / r);
        const double q = p * p - double(Y) * Y;
        X = float(q > 0 ? std::sqrt(q) : 0);
        if (dx < 0)
            X = -X;
    }
    // Undoes the stretch of the shorter axis.
    if (hw > hh)
        Y = hw ? float(double(Y) * hh / hw) : Y;
    else
        X = hh ? float(double(X) * hw / hh) : X;
    return {X, Y};
}

// Gives the source distance for a pixel at distance r. Strength must not be 0, since the formulas
// for negative strengths would then divide 0 by 0; spherizeRef returns before that.
inline double spherizeRho(int shape, int s, double r, double R)
{
    double t = r / R;
    t = t > 1 ? 1 : t < 0 ? 0 : t;
    auto as = [](double v) { return std::asin(v > 1 ? 1 : v < -1 ? -1 : v); };
    // At strength 100, A is about 90 and a pixel at half the radius reads from asin(0.5) = 30
    // degrees, so R / 3, which magnifies the middle. At -100 it reads from about 0.71 R.
    if (shape == 0) {
        float A = float(s) * 0.89999998f;
        A = A > 90 ? 90 : A < -90 ? -90 : A;
        if (A > 0)
            return R * degOf(as(t * std::sin(A * K))) / A;
        return R * std::sin(90 * t * std::sin(A * K) * K) / std::sin(90 * std::sin(A * K) * K);
    }
    if (shape == 1) {
        double B = double(float(s) * 0.88999999f);
        // The limit of 89 keeps the tangent finite.
        B = B > 89 ? 89 : B < -89 ? -89 : B;
        if (B > 0)
            return R * std::tan(t * B * K) / std::tan(B * K);
        return R - R * std::tan((1 - t) * B * K) / std::tan(B * K);
    }
    const float a = float(s) * 0.0099999998f;
    if (a > 0) {
        // Linear up to c, arcsine beyond, with both parts meeting at c: at strength 50 and t = 0.5
        // each gives R / 3. At strength 100, c is 0, but t is above 0 here because radial has
        // already returned for r = 0.
        const float c = 1 - a;
        if (t <= c)
            return R * (degOf(as(c)) / 90) * t / c;
        return R * degOf(as(t)) * double(0.011111111f);
    }
    const float b = a + 1;
    if (t <= b)
        return R * t * std::sin(90.0 * b * K) / b;
    return R * std::sin(90 * t * K);
}

// Spherize and ripple: quarter pixels written to four mirrored places.
template <typename Map>
void quarter(const Image& in, Image& out, const Box& box, Map map)
{
    const int W = box.W(), H = box.H(), hw = W / 2, hh = H / 2;
    // An odd side includes its middle line: W = 5 gives columns 0 to 2, and column 2 mirrors onto
    // itself. Such pixels are stored more than once and the last put stands, so the order of the
    // four matters.
    for (int j = 0; j < H / 2 + H % 2; ++j)
        for (int i = 0; i < W / 2 + W % 2; ++i) {
            Off o;
            if (!map(i, j, hw, hh, o))
                continue;
            const float cx = float(box.l + hw), cy = float(box.t + hh);
            put(out, box.l + i, box.t + j, sampleAt(in, box, cx - o.x, cy - o.y));
            put(out, box.l + W - 1 - i, box.t + j, sampleAt(in, box, cx + o.x, cy - o.y));
            put(out, box.l + W - 1 - i, box.t + H - 1 - j, sampleAt(in, box, cx + o.x, cy + o.y));
            put(out, box.l + i, box.t + H - 1 - j, sampleAt(in, box, cx - o.x, cy + o.y));
        }
}

inline Image spherizeRef(const Image& in, const Box& box, int shape, int strength)
{
    Image out = in;
    quarter(in, out, box, [&](int i, int j, int hw, int hh, Off& o) {
        if (strength == 0 || !ellipse(i, j, hw, hh))
            return false;
        o = radial(i, j, hw, hh, [&](double r, double R) { return spherizeRho(shape, strength, r, R); });
        return true;
    });
    return out;
}

inline Image rippleRef(const Image& in, const Box& box, int waves, int amp, int phase, bool insideOnly)
{
    Image out = in;
    quarter(in, out, box, [&](int i, int j, int hw, int hh, Off& o) {
        if (insideOnly && !ellipse(i, j, hw, hh))
            return false;
        o = radial(i, j, hw, hh, [&](double r, double R) {
            // The fade is 1 at the centre and 0 at the rim, so the ripple runs out where the
            // untouched pixels begin. Without the ellipse limit it stays at full strength.
            const double f = insideOnly ? std::cos(double(float(90 * r / R)) * K) : 1.0;
            return r - amp * std::sin((phase + 360.0 * waves * r / R) * K) * f;
        });
        return true;
    });
    return out;
}

inline Image quarterRippleRef(const Image& in, const Box& box, int waves, int amp, int phase, int corner)
{
    Image out = in;
    const int W = box.W(), H = box.H();
    // The centre of the waves is a corner: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    // The right and bottom ones lie one past the last pixel.
    const int cx = corner == 1 || corner == 3 ? W : 0, cy = corner >= 2 ? H : 0;
    const double L = std::max(W, H);
    // The waves spread over the diagonal of a square on the longer side: 40 gives about 56.6.
    const float D = float(std::sqrt(2 * L * L));
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            const float dx = float(cx - i), dy = float(cy - j);
            const float r = float(std::sqrt(double(dx) * dx + double(dy) * dy));
            float X = dx, Y = dy;
            if (r != 0 && D != 0) {
                const double p = r - amp * std::sin((phase + 360.0 * waves * r / D) * K);
                if (dx >= dy) {
                    X = float(dx * p / r);
                    const double q = p * p - double(X) * X;
                    Y = float(q > 0 ? std::sqrt(q) : 0);
                    Y = dy < 0 ? -Y : Y;
                } else {
                    Y = float(dy * p / r);
                    const double q = p * p - double(Y) * Y;
                    X = float(q > 0 ? std::sqrt(q) : 0);
                    X = dx < 0 ? -X : X;
                }
            }
            // Truncation to whole pixels leaves the sampler no fraction, so each sample is the
            // value of one pixel and not a blend.
            const int sx = int(float(float(cx) - X) + float(box.l)), sy = int((float(cy) - Y) + float(box.t));
            put(out, box.l + i, box.t + j, sampleAt(in, box, float(sx), float(sy)));
        }
    return out;
}

// Zigzag (waves > 0) or eddy (waves 0).
inline Image rotateRef(const Image& in, const Box& box, int angle, int waves, bool eddy)
{
    Image out = in;
    const int W = box.W(), H = box.H(), hw = W / 2, hh = H / 2;
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            if (!ellipse(i, j, hw, hh))
                continue;
            float dx = float(hw - i), dy = float(hh - j);
            int R;
            if (hw > hh) {
                R = hw;
                if (hh)
                    dy = float(double(dy) * hw / hh);
            } else {
                R = hh;
                if (hw)
                    dx = float(double(dx) * hh / hw);
            }
            const double r = std::sqrt(double(dx) * dx + double(dy) * dy);
            double th;
            if (!eddy) {
                // The sine changes direction with the distance, and the cosine fades the turn to 0
                // at the rim.
                const double swing = angle * std::sin(180.0 * waves * r / R * K);
                th = std::cos(90.0 * r / R * K) * swing * KS;
            } else {
                // beta runs from 0 at the centre to 1 at the rim, so the turn goes from -angle to
                // 0 and joins the unchanged surroundings.
                const double beta = std::sin(90.0 * r * (1 + std::cos(90.0 * r / R * K)) / R * K);
                th = (angle * beta - angle) * KS;
            }
            float X = float(dx * std::cos(th) - dy * std::sin(th)), Y = float(dy * std::cos(th) + dx * std::sin(th));
            if (hw > hh)
                Y = hw ? float(double(Y) * hh / hw) : Y;
            else
                X = hh ? float(double(X) * hw / hh) : X;
            put(out, box.l + i, box.t + j, sampleAt(in, box, float(box.l + hw) - X, float(box.t + hh) - Y));
        }
    return out;
}

inline double root0(double v) { return v > 0 ? std::sqrt(v) : 0; }

inline Image pipeRef(const Image& in, const Box& box, int dir, int vp, int curv, bool wall)
{
    Image out = in;
    const int W = box.W(), H = box.H(), hw = W / 2, hh = H / 2;
    Sample wallPx;
    wallPx.cov = 65535;
    if (wall) {
        const bool col = dir == 0;
        // The wall takes its colour from the last line across the pipe when the viewpoint is
        // positive, otherwise from the first. Transparent pixels are left out of the mean, and a
        // line with none left gives opaque black.
        const int at = vp > 0 ? (col ? W - 1 : H - 1) : 0;
        uint64_t sum[3] = {0, 0, 0}, n = 0;
        for (int k = 0; k < (col ? H : W); ++k) {
            const int x = box.l + (col ? at : k), y = box.t + (col ? k : at);
            if (in.get(3, x, y) == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                sum[c] += in.get(c, x, y);
            ++n;
        }
        for (int c = 0; c < 3; ++c)
            wallPx.v[c] = uint16_t(n ? sum[c] / n : 0);
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float X = float(W / 2 - x), Y = float(H / 2 - y);
            const float d = dir == 0 ? Y : X;
            if (curv < 0) {
                const int half = dir == 0 ? H / 2 : W / 2;
                if (d != 0 && half != 0) {
                    const double S = std::sin(curv * 0.9 * K);
                    // Dividing by the same sine at the full half size maps the edge onto itself,
                    // so the bend only moves what lies between.
                    const float nv = float(half * std::sin(90.0 * (d / half) * S * K) / std::sin(90.0 * S * K));
                    (dir == 0 ? Y : X) = nv;
                }
            } else {
                const float half = dir == 0 ? float(H) * 0.5f : float(W) * 0.5f;
                if (d != 0) {
                    const double A = curv * 0.9;
                    double arg = (d / half) * std::sin(A * K);
                    arg = arg > 1 ? 1 : arg < -1 ? -1 : arg;
                    // Curvature 0 makes beta 0, and keeping d then avoids dividing by A = 0. At
                    // curvature 100, half of the half size maps to asin(0.5) = 30 of 90 degrees, a
                    // third of it.
                    const double beta = std::asin(arg);
                    (dir == 0 ? Y : X) = beta == 0 ? d : float(half * degOf(beta) / A);
                }
            }
            // The shift follows a half ellipse over the original offset d, not the bent one:
            // greatest on the axis, 0 at the edges. At viewpoint 100 and H = 29 the source on the
            // axis moves by 14.
            if (dir == 0)
                X = float(X + -vp * root0(double(H / 2) * (H / 2) - double(d) * d) * 0.01);
            else
                Y = float(Y + -vp * root0(double(W / 2) * (W / 2) - double(d) * d) * 0.01);
            float sx = float(hw) - X, sy = float(hh) - Y;
            if (sx < 0 || sx >= float(W) || sy < 0 || sy >= float(H)) {
                if (wall)
                    put(out, box.l + x, box.t + y, wallPx);
                continue;
            }
            if (curv >= 0) {
                // Sources in the strip that the viewpoint uncovers are replaced by the pixel's own
                // position. With hh = 14 and viewpoint 40 the strip is 14 * 40 / 100 = 5 wide.
                const int t = (dir == 0 ? hh : hw) * std::abs(vp) / 100;
                const float along = dir == 0 ? sx : sy;
                const int size = dir == 0 ? W : H;
                if (vp > 0 ? along < float(t) : along + float(t) > float(size))
                    sx = float(x), sy = float(y);
            }
            put(out, box.l + x, box.t + y, sampleAt(in, box, float(box.l) + sx, float(box.t) + sy));
        }
    return out;
}

struct RasterSet {
    int vCount, vWidth, hCount, hWidth, flags, mode;
    uint16_t drawing[3], background[3];
};

inline Image rasterRef(const Image& in, const Box& box, const RasterSet& p)
{
    Image out = in;
    const int W = box.W(), H = box.H();
    // The width is divided by 3 as an integer first: 50 gives 16, and at W = 45 the displacement
    // is 16 * 45 / 100 = 7.
    const int ax = (p.vWidth / 3) * W / 100, ay = (p.hWidth / 3) * H / 100;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float sx = float(x), sy = float(y);
            // The line is stretched by the displacement on both sides, then shifted by 0 to 2 *
            // ax, so with W = 45 and ax = 7 sources lie between -14 and 59.
            if (p.flags & 1)
                sx = float(double(W + 2 * ax) * x / W - (std::sin(double(y) * p.vCount * 180.0 / H * K) * ax + ax));
            // Uses the sx already displaced above, so the two steps cannot change places.
            if (p.flags & 2)
                sy = float(double(H + 2 * ay) * y / H - (std::sin(double(sx) * p.hCount * 180.0 / W * K) * ay + ay));
            if (!(sx >= 0 && sx < float(W) && sy >= 0 && sy < float(H))) {
                if (p.mode == 1) {
                    // Plain steps of one size each, in double: no float step
                    // is absorbed for the displacements here.
                    double u = sx, v = sy;
                    while (u < 0)
                        u += W;
                    while (u >= W)
                        u -= W;
                    while (v < 0)
                        v += H;
                    while (v >= H)
                        v -= H;
                    sx = float(u), sy = float(v);
                    // A double just below W can round up to W as a float; it then belongs to the
                    // start of the next tile.
                    sx = sx >= float(W) ? 0 : sx;
                    sy = sy >= float(H) ? 0 : sy;
                } else if (p.mode == 2) {
                    sx = std::clamp(sx, 0.0f, float(W - 1));
                    sy = std::clamp(sy, 0.0f, float(H - 1));
                } else {
                    // Modes 3 and 4 fill with an opaque colour, and any other mode stores a
                    // transparent pixel.
                    Sample f;
                    if (p.mode == 3 || p.mode == 4) {
                        for (int c = 0; c < 3; ++c)
                            f.v[c] = p.mode == 3 ? p.drawing[c] : p.background[c];
                        f.cov = 65535;
                    }
                    put(out, box.l + x, box.t + y, f);
                    continue;
                }
            }
            put(out, box.l + x, box.t + y, sampleAt(in, box, float(box.l) + sx, float(box.t) + sy));
        }
    return out;
}

inline Image shakeRef(const Image& in, const Box& box, double a, double f)
{
    Image out = in;
    const int W = box.W(), H = box.H(), hw = W / 2, hh = H / 2, R = std::min(hw, hh);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double p = f * (y + x);
            const double U = a * std::cos(f * x * K) - a * std::sin(p * K) + a * std::cos(p * K) - a * std::sin(f * y * K);
            const double V = a * (std::cos(2 * p * K) + std::sin(f * x * K)) + a * std::sin(p * K) - a * std::cos(0.5 * f * y * K);
            double q = 0.5 * p;
            const long long n = (long long)(q / 360);
            // Every second full turn runs backwards, so 450 becomes 720 - 450 = 270. s is folded
            // in the same way by half turns, and as the quotients truncate toward zero, -270
            // becomes 270.
            if (n % 2)
                q = (n + 1) * 360.0 - q;
            double s = 0.5 * f * (y - x);
            const long long m = (long long)(s / 180);
            if (m % 2)
                s = (m + 1) * 180.0 - s;
            const float P = keptFloat(a * std::sin(q * K) - a * std::cos(s * K));
            const float Q = keptFloat(a * (std::sin(2 * s * K) + std::cos(q * K)));
            const float ddx = float(hw - x), ddy = float(hh - y);
            const float d = std::sqrt(ddx * ddx + ddy * ddy);
            // Weighs the second pair of waves: 1 at the centre, 0 at distance R, and negative
            // beyond it. Without the test a side of one pixel would divide by 0.
            const double g = R == 0 ? 1.0 : std::cos(90.0 * d / R * K);
            const float ox = float(U + g * P), oy = float(V + g * Q);
            float sx = float(x) + ox + float(box.l), sy = float(y) + oy + float(box.t);
            sx = std::clamp(sx, float(box.l), float(box.r));
            sy = std::clamp(sy, float(box.t), float(box.b));
            put(out, box.l + x, box.t + y, sampleAt(in, box, sx, sy));
        }
    return out;
}

struct GlassSet {
    int type, size, first, second, third, fourth;
};

// The source of pixel (x, y), relative to the rectangle, by pattern.
inline Off glassPoint(const GlassSet& g, int x, int y, int W, int H)
{
    const int type = g.type >= 0 && g.type <= 8 ? g.type : 0;
    const int s = g.size;
    const double a = g.second;
    if (type <= 4) {
        // Types up to 4 work in square cells of side s, which must not be 0, and measure each
        // pixel from the centre of its cell.
        const double cx = s * (x / s) + s * 0.5, cy = s * (y / s) + s * 0.5, dx = x - cx, dy = y - cy;
        const double r = std::sqrt(dx * dx + dy * dy), R = s * 0.5;
        if (type == 1)
            return {float(x + dx), float(y + dy)};
        if (type == 0) {
            // The border is a tenth of the cell, so type 0 needs a size of at least 10 for b to be
            // a usable divisor. The right and lower borders are tested last and overwrite the left
            // and upper ones.
            const int b = s / 10, mx = x % s, my = y % s, rx = s - mx, ry = s - my;
            if (mx > b && my > b && rx > b && ry > b)
                return {float(x + 0.5 * dx), float(y + 0.5 * dy)};
            double vx = 0, vy = 0;
            if (mx <= b)
                vy = (b - my) * std::sin(360.0 * (b - mx) / b * K);
            if (my <= b)
                vx = (b - mx) * std::sin(360.0 * (b - my) / b * K);
            if (rx <= b)
                vy = (b - ry) * std::sin(360.0 * (b - rx) / b * K);
            if (ry <= b)
                vx = (b - rx) * std::sin(360.0 * (b - ry) / b * K);
            return {float(x + vx), float(y + vy)};
        }
        // The corners of a cell outside its circle get the same small shift in types 2, 3 and 4.
        if (r > R)
            return {float(x + dx / 4), float(y + dy / 4)};
        if (type == 2) {
            const double A = degOf(std::asin(std::min(r / R, 1.0)));
            return {float(cx + A / g.second * dx), float(cy + A / g.second * dy)};
        }
        if (type == 3) {
            // The angle is measured clockwise from straight up. The twist is second degrees at the
            // centre and 0 at the rim, and third scales the distance, so third = 0 makes the whole
            // circle read its centre.
            double th = degOf(std::atan2(dx, cy - y));
            th += th < 0 ? 360 : 0;
            const double phi = (th + (g.second - r * g.second / R)) * K, rho = g.third * r;
            return {float(cx + rho * std::sin(phi)), float(cy - rho * std::cos(phi))};
        }
        const double be = g.second * std::sin(180.0 * g.fourth * r / R * K) * std::cos(90.0 * r / R * K) * KS;
        return {float(cx + g.third * (dx * std::cos(be) - dy * std::sin(be))),
                float(cy + g.third * (dx * std::sin(be) + dy * std::cos(be)))};
    }
    if (type == 5) {
        // The wave centres are a million pixels away, so their circles cross the rectangle as
        // nearly straight lines.
        const double hw = W / 2, hh = H / 2, F = g.first * K, M = 1000000.0;
        const double d1 = std::sqrt((x - M) * (x - M) + (y - M) * (y - M));
        return {float(x + ((a * std::sin(F * std::sqrt((x - M) * (x - M) + hh * hh)) + a * std::sin(F * d1)) -
                           a * std::sin(F * std::sqrt((x + M) * (x + M) + hh * hh)))),
                float(y + ((a * std::sin(F * std::sqrt(hw * hw + (y - M) * (y - M))) + a * std::sin(F * d1)) -
                           a * std::sin(F * std::sqrt(hw * hw + (y + M) * (y + M)))))};
    }
    if (type == 6) {
        // A triangle wave over degrees: 0 gives 0, 90 gives 1, 180 gives 0 and 270 gives -1.
        auto T = [](double t) {
            const double tp = t - double((long long)(t * double(0.0027777778f))) * 360;
            const long long q = (long long)(tp * double(0.011111111f)) % 4;
            return q == 0 ? tp / 90 : q == 3 ? (tp - 360) / 90 : (180 - tp) / 90;
        };
        const double h = g.first * 0.5;
        const double S = T(h * (x + y)) + T(h * (y + W - x)) + T(h * (H + x - y)) + T(h * (H + W - y - x));
        return {float(x + 0.5 * a * S), float(y + 0.5 * a * S)};
    }
    if (type == 7) {
        // first must not be 0, as c divides. The direction of the shift turns with the squared
        // distance from the centre, while its length stays half of second.
        const double c = g.first * 0.06666666666666667, u = (x - W / 2) / c, v = (y - H / 2) / c;
        const double al = (u * u + v * v) * K;
        return {float(x + 0.5 * a * std::cos(al)), float(y + 0.5 * a * std::sin(al))};
    }
    double th = degOf(std::atan2(x - W / 2, y - H / 2));
    th += th < 0 ? 360 : 0;
    // The direction turns first times during one round about the centre; the shift always has
    // length second.
    const double al = th * g.first * K;
    return {float(x + a * std::cos(al)), float(y + a * std::sin(al))};
}

inline Image glassRef(const Image& in, const Box& box, const GlassSet& g)
{
    Image out = in;
    for (int j = 0; j < box.H(); ++j)
        for (int i = 0; i < box.W(); ++i) {
            const Off o = glassPoint(g, i, j, box.W(), box.H());
            // The clamp still admits the right and bottom sides themselves, which sampleAt then
            // moves back by one.
            const float sx = std::clamp(float(box.l) + o.x, float(box.l), float(box.r));
            const float sy = std::clamp(float(box.t) + o.y, float(box.t), float(box.b));
            put(out, box.l + i, box.t + j, sampleAt(in, box, sx, sy));
        }
    return out;
}

} // namespace QV::deformtest

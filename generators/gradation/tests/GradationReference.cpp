/*
 * Computes the expected colour of a single pixel for each gradation type, as a slow model that
 * tests can compare against. referenceColour derives everything from its arguments and keeps no
 * state between calls, so pixels can be asked for in any order. It branches on the type: corner
 * blends for 0 to 4, a random pick for 5, angular sweeps for 6 to 9 and stops along a line for 10.
 * The helpers supply the hue path, the colour conversion and the final narrowing to 16 bits.
 */
#include "generators/gradation/tests/GradationReference.h"

#include <cmath>

#include "engine/bitmap/ColourConversion.h"
#include "engine/tiles/colour/HsvColor.h"

namespace QV::test {

namespace {

// Clamped to 0..65535 and truncated.
uint16_t store(float v)
{
    // NaN fails every comparison, so without its own test it would pass both range checks and
    // reach a cast that is undefined for it.
    if (std::isnan(v) || v < 0.0f)
        return 0;
    if (v > 65535.0f)
        return 65535;
    return static_cast<uint16_t>(std::trunc(v));
}

// Gives the starting hue and the signed sweep in degrees from one end to the other. From 350 to 10
// the difference is -340, so the short sweep is 20 and the long one -340. Equal hues sweep 0 the
// short way and a full 360 the long way. A difference of exactly 180 becomes -180 on the short
// path.
void arc(float ha, float sa, float hb, float sb, bool longArc, float& start, float& d)
{
    // A colour with no saturation has no usable hue, so the hue of the other end is taken for the
    // whole edge. The long path still makes a full turn from it.
    if (sa == 0.0f || sb == 0.0f) {
        d = longArc ? 360.0f : 0.0f;
        start = sa != 0.0f ? ha : hb;
        return;
    }
    const float dd = hb - ha;
    d = std::fabs(dd) < 180.0f ? dd : (dd >= 180.0f ? dd - 360.0f : dd + 360.0f);
    if (longArc)
        d = d > 0.0f ? d - 360.0f : d + 360.0f;
    start = ha;
}

float wrap(float h)
{
    // The start lies within one turn and the sweep is at most one turn either way, so these loops
    // run only a few times.
    while (h < 0.0f)
        h += 360.0f;
    while (h >= 360.0f)
        h -= 360.0f;
    return h;
}

// The negated comparison sends NaN to 0 together with the negative values.
float clamp100(float v) { return !(v >= 0.0f) ? 0.0f : (v > 100.0f ? 100.0f : v); }

// Turns hue in degrees and saturation and value in percent into 16-bit channels. Hue 90,
// saturation 100, value 50 lies halfway through sector 1 and gives 16384, 32768, 0.
void hexcone(float hue, float sat, float val, int out[3])
{
    const float f = hue * 0.016666668f;
    int sector = static_cast<int>(f);
    // A hue just under 360 can round up to 6.0 in the multiplication. No branch below handles
    // sector 6, so c would stay unset.
    if (sector > 5)
        sector = 5;
    const float m = 65535.0f;
    float c[3];
    if (sector == 0) { c[0] = m; c[1] = f * m; c[2] = 0; }
    if (sector == 1) { c[0] = (2 - f) * m; c[1] = m; c[2] = 0; }
    if (sector == 2) { c[0] = 0; c[1] = m; c[2] = (f - 2) * m; }
    if (sector == 3) { c[0] = 0; c[1] = (4 - f) * m; c[2] = m; }
    if (sector == 4) { c[0] = (f - 4) * m; c[1] = 0; c[2] = m; }
    if (sector == 5) { c[0] = m; c[1] = 0; c[2] = (6 - f) * m; }
    const float sp = 1.0f - sat * 0.01f, vp = val * 0.01f;
    // Lower saturation moves each channel towards white before value scales it. The added 0.5
    // makes the truncation in store round to nearest.
    for (int k = 0; k < 3; ++k)
        out[k] = store((c[k] + sp * (65535.0f - c[k])) * vp + 0.5f);
}

int channelOf(const RefStop& s, int k) { return k == 0 ? s.r : (k == 1 ? s.g : s.b); }

GradationRgb make(const float v[3])
{
    return GradationRgb{store(v[0]), store(v[1]), store(v[2])};
}

} // namespace

GradationRgb referenceColour(int type, const std::vector<RefStop>& st, int p1, int p2, int w, int h, int x, int y,
                             int noiseDraw)
{
    // An unknown type asks for more stops than a test would supply, so it ends in the default
    // colour just as a list that is too short does.
    const int need = type >= 0 && type <= 5 ? 4 : (type >= 6 && type <= 10 ? 2 : 1000000);
    if (static_cast<int>(st.size()) < need)
        return GradationRgb{};
    const float lastX = static_cast<float>(w - 1), lastY = static_cast<float>(h - 1);
    // An area one pixel wide or high has no span to divide by and stays at the first edge.
    // Otherwise the last pixel reaches exactly 1.
    const float tx = lastX > 0 ? x / lastX : 0.0f;
    const float ty = lastY > 0 ? y / lastY : 0.0f;
    float v[3];

    if (type == 0) {
        // Stops 0 and 1 are the top corners, 2 and 3 the bottom ones, left before right.
        for (int k = 0; k < 3; ++k)
            v[k] = (1 - tx) * (1 - ty) * channelOf(st[0], k) + tx * (1 - ty) * channelOf(st[1], k)
                   + (1 - tx) * ty * channelOf(st[2], k) + tx * ty * channelOf(st[3], k);
        return make(v);
    }
    if (type == 1 || type == 2) {
        HsvColor c[4];
        for (int i = 0; i < 4; ++i)
            c[i].setRgb16(st[i].r, st[i].g, st[i].b);
        // Blends two corners along one side of the area. Only the hue follows the arc; saturation
        // and value are mixed linearly.
        auto edge = [&](int a, int b, float t, int out[3]) {
            float start, d;
            arc(c[a].hue, c[a].saturation, c[b].hue, c[b].saturation, type == 2, start, d);
            const float hue = wrap(start + d * t);
            const float s = clamp100((1 - t) * c[a].saturation + t * c[b].saturation);
            const float val = clamp100((1 - t) * c[a].value + t * c[b].value);
            hexcone(hue, s, val, out);
        };
        int top[3], bottom[3], left[3], right[3];
        edge(0, 1, tx, top);
        edge(2, 3, tx, bottom);
        edge(0, 2, ty, left);
        edge(1, 3, ty, right);
        for (int k = 0; k < 3; ++k) {
            // The top and bottom mix is truncated to an integer before it is averaged with the
            // left and right mix. Keeping the fraction here could change the last unit of the
            // result.
            const int vert = store(bottom[k] * ty + top[k] * (1 - ty));
            v[k] = (vert + right[k] * tx + left[k] * (1 - tx)) * 0.5f;
        }
        return make(v);
    }
    if (type == 3 || type == 4) {
        float hue[4], luma[4], chroma[4];
        for (int i = 0; i < 4; ++i) {
            uint16_t hh, yy, cc;
            rgbToHueSat(st[i].r, st[i].g, st[i].b, &hh, &yy, &cc);
            // The converter's hue is in hundredths of a degree, while arc and wrap work in
            // degrees.
            hue[i] = hh * 0.01f;
            luma[i] = yy;
            chroma[i] = cc;
        }
        auto edge = [&](int a, int b, float t, int out[3]) {
            float start, d;
            arc(hue[a], chroma[a], hue[b], chroma[b], type == 4, start, d);
            const float hh = wrap(start + d * t);
            int hundredths = static_cast<int>(hh * 100.0f);
            // Scaling back to hundredths can round up to 36000, which is a full turn and outside
            // the range 0 to 35999.
            if (hundredths > 35999)
                hundredths = 35999;
            uint16_t r, g, bl;
            hueSatToRgb(hundredths, store((1 - t) * luma[a] + t * luma[b]), store((1 - t) * chroma[a] + t * chroma[b]),
                        &r, &g, &bl);
            out[0] = r;
            out[1] = g;
            out[2] = bl;
        };
        int e[4][3];
        edge(0, 1, tx, e[0]);
        edge(2, 3, tx, e[1]);
        edge(0, 2, ty, e[2]);
        edge(1, 3, ty, e[3]);
        // The order must match e: top, bottom, left, right.
        const float dist[4] = {float(y), lastY - y, float(x), lastX - x};
        float sq[4];
        for (int i = 0; i < 4; ++i)
            sq[i] = dist[i] * dist[i];
        uint16_t mixed[3];
        // A pixel on a side takes that side's colour unmixed, which also keeps zero out of the
        // division below. In a corner the first side in the order wins.
        int zero = -1;
        for (int i = 0; i < 4 && zero < 0; ++i)
            if (sq[i] == 0.0f)
                zero = i;
        if (zero >= 0) {
            for (int k = 0; k < 3; ++k)
                mixed[k] = static_cast<uint16_t>(e[zero][k]);
        } else {
            float mx = sq[0];
            for (int i = 1; i < 4; ++i)
                if (sq[i] > mx)
                    mx = sq[i];
            float wsum = 0, wt[4];
            for (int i = 0; i < 4; ++i) {
                // Weights fall with the square of the distance. Squares 1, 9, 4, 4 give weights 9,
                // 1, 2.25, 2.25 with a sum of 14.5; the factor mx cancels out in the division by
                // wsum.
                wt[i] = mx / sq[i];
                wsum += wt[i];
            }
            for (int k = 0; k < 3; ++k) {
                float acc = 0;
                for (int i = 0; i < 4; ++i)
                    acc += wt[i] * e[i][k] / wsum;
                mixed[k] = store(acc);
            }
        }
        uint16_t hh, yy, cc;
        rgbToHueSat(mixed[0], mixed[1], mixed[2], &hh, &yy, &cc);
        // The mixed sides supply only hue and chroma. Luma is blended straight from the four
        // corners.
        const float l = (1 - tx) * (1 - ty) * luma[0] + tx * (1 - ty) * luma[1] + (1 - tx) * ty * luma[2]
                        + tx * ty * luma[3];
        GradationRgb out;
        hueSatToRgb(hh, store(l), cc, &out.red, &out.green, &out.blue);
        return out;
    }
    if (type == 5) {
        // The low two bits choose among the first four stops, so a draw of 6 takes stop 2.
        const RefStop& s = st[noiseDraw & 3];
        return GradationRgb{uint16_t(s.r), uint16_t(s.g), uint16_t(s.b)};
    }
    if (type >= 6 && type <= 9) {
        const float cx = lastX * 0.5f, cy = lastY * 0.5f;
        const float dx = x - cx, dy = cy - y;
        // With dx as the first argument, 0 degrees points up and angles grow clockwise, so a pixel
        // to the right of the centre has 90.
        float a = std::atan2(dx, dy) * 180.0f / 3.1415927f;
        if (a < 0)
            a += 360.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float R = cx > cy ? cx : cy;
        float s = 0;
        if (R > 0) {
            if (type == 6)
                s = p1 * r / R;
            if (type == 7) {
                const float s0 = p1 * 360.0f * r / R;
                // The twist changes direction after every p2 turns. With p1 2 and p2 1, a pixel at
                // three quarters of R has s0 540 and k 1, so s is -540.
                const long long k = static_cast<long long>(s0 / (p2 * 360.0f));
                s = (k % 2 != 0) ? -s0 : s0;
            }
            if (type == 8)
                s = static_cast<float>(p1 * (static_cast<int>(r) / p2));
            if (type == 9) {
                const float q = r / R;
                // The angle swings by up to p2 percent of a turn, passing through p1 half waves
                // between the centre and R.
                s = p2 * 3.6f * q * std::sin(p1 * 180.0f * q * static_cast<float>(0.01745329277777778));
            }
        }
        // fmod keeps the sign of its first argument, so a negative share is moved up by one turn.
        // Angle 90 with shift 180 gives -0.25, then 0.75, which is three quarters of stop 0.
        float u = std::fmod(a - s, 360.0f) / 360.0f;
        if (u < 0)
            u += 1.0f;
        for (int k = 0; k < 3; ++k)
            v[k] = channelOf(st[0], k) * u + channelOf(st[1], k) * (1 - u);
        return make(v);
    }
    // Type 10.
    const float W = lastX, H = lastY;
    // d is the pixel's distance along the gradation and L the full length that the stop positions
    // are scaled to.
    float d, L;
    if (p1 == 0) {
        d = float(x);
        L = W;
    } else if (W <= 0 || H <= 0) {
        d = 0;
        L = 0;
    } else {
        // A negative angle uses the same line as the angle 180 higher; d is then measured from the
        // other end.
        const int tp = p1 > 0 ? p1 : p1 + 180;
        const int k = tp / 45;
        const float o45 = static_cast<float>(0.022222222222222223);
        // m is the slope of the gradation line, scaled by the shape of the area so that 45 follows
        // its diagonal. At 90 the slope would be infinite, and -100 * H takes its place.
        float m = 0;
        if (k == 0)
            m = H * (tp * o45) / W;
        if (k == 1)
            m = H / (W * ((90 - tp) * o45));
        if (k == 2) {
            const float s = (tp - 90) * o45;
            m = s == 0 ? -100.0f * H : -H / (W * s);
        }
        if (k == 3)
            m = -H * ((180 - tp) * o45) / W;
        const float n = -1.0f / m;
        const float b = k < 2 ? 0.0f : -n * W;
        // Follows slope m from the point to the perpendicular base line, which passes through the
        // top left corner for k below 2 and the top right corner otherwise. L is this distance for
        // the opposite corner.
        auto dist = [&](float px, float py) {
            const float X = (b - (py - m * px)) / (m - n);
            const float Y = n * X + b;
            return std::sqrt((Y - py) * (Y - py) + (X - px) * (X - px));
        };
        d = dist(float(x), float(y));
        L = k < 2 ? dist(W, H) : dist(0, H);
        if (p1 < 0)
            d = L - d;
    }
    const int n = static_cast<int>(st.size());
    // The last stop is the upper one when no earlier stop lies beyond d.
    int up = n - 1;
    for (int i = 0; i <= n - 2; ++i)
        if (st[i].pos * L * 0.001f > d) {
            up = i;
            break;
        }
    if (up == 0)
        up = 1;
    const float pl = st[up - 1].pos * L * 0.001f, pu = st[up].pos * L * 0.001f;
    // Positions are thousandths of L. With L 200, stops at 250 and 700 lie at 50 and 140, so d 95
    // gives t 0.5. Two stops at one place would divide by zero, hence the 1. Outside the pair t
    // leaves 0..1 and store clamps the result.
    const float t = (d - pl) / (pu != pl ? pu - pl : 1.0f);
    for (int k = 0; k < 3; ++k)
        v[k] = (1 - t) * channelOf(st[up - 1], k) + t * channelOf(st[up], k);
    return make(v);
}

} // namespace QV::test

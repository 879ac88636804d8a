/*
 * Works out which point of the picture shows through the glass at each pixel. sourcePoint picks a
 * formula by type: the first five repeat in square cells, the other four run across the whole
 * rectangle. renderRows calls it from the workers, clamps the point into the rectangle and writes
 * the sample found there. sourcePoint only reads the settings, so rows may run in any order.
 */
#include "filters/engines/deform/FilterGlass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "filters/engines/deform/DeformRows.h"

namespace QV {

using RadialMapping::deg;
using RadialMapping::rad;
using Vec = RadialMapping::Vec<float>;

namespace {

Vec at(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// A triangle wave of period 360 between -1 and 1.
double triangle(double t)
{
    // Whole periods are taken off first, then the quarter picks the slope: t = 495 leaves 135,
    // quarter 1, and (180 - 135) / 90 = 0.5.
    const double tp = t - static_cast<double>(static_cast<int64_t>(t * static_cast<double>(0.0027777778f))) * 360.0;
    int64_t q = static_cast<int64_t>(tp * static_cast<double>(0.011111111f)) % 4;
    if (q < 0)
        q += 4;
    if (q == 0)
        return tp / 90.0;
    if (q == 3)
        return (tp - 360.0) / 90.0;
    return (180.0 - tp) / 90.0;
}

double degreesOf(double radians) { return deg(radians); }

} // namespace

Vec FilterGlass::sourcePoint(int i, int j, int W, int H) const
{
    const double x = i, y = j;
    const int t = type >= 0 && type <= 8 ? type : 0;
    if (t <= 4) {
        // Sizes below 1 come only from an edited record; the divisions
        // below need a cell.
        const int s = std::max(size, 1);
        const double cx = s * (i / s) + s * 0.5, cy = s * (j / s) + s * 0.5;
        const double dx = x - cx, dy = y - cy;
        const double r = std::sqrt(dx * dx + dy * dy), R = s * 0.5;
        // Doubles the distance from the cell's centre: with s = 30, column 47 has its centre at 45
        // and reads column 49.
        if (t == 1)
            return at(x + dx, y + dy);
        if (t == 0) {
            const int b = std::max(s / 10, 1);
            const int mx = i % s, my = j % s, rx = s - mx, ry = s - my;
            if (mx > b && my > b && rx > b && ry > b)
                return at(x + 0.5 * dx, y + 0.5 * dy);
            // Left and right rims set vy, top and bottom rims set vx, so a corner pixel moves both
            // ways. With s = 30 and b = 3, pixel (1, 15) of a cell gets vy = -12 * sin(240
            // degrees), about 10.4.
            double vx = 0.0, vy = 0.0;
            if (mx <= b)
                vy = (b - my) * std::sin(rad(360.0 * (b - mx) / b));
            if (my <= b)
                vx = (b - mx) * std::sin(rad(360.0 * (b - my) / b));
            if (rx <= b)
                vy = (b - ry) * std::sin(rad(360.0 * (b - rx) / b));
            if (ry <= b)
                vx = (b - rx) * std::sin(rad(360.0 * (b - ry) / b));
            return at(x + vx, y + vy);
        }
        if (r > R)
            return at(x + dx / 4.0, y + dy / 4.0);
        if (t == 2) {
            // A second of 0 would divide by zero. With 90, the circle's rim stays in place (90 /
            // 90) and a pixel halfway out reads a third of its offset (30 / 90).
            const int k = second != 0 ? second : 1;
            const double A = degreesOf(RadialMapping::asinClamped(r / R));
            return at(cx + A / k * dx, cy + A / k * dy);
        }
        if (t == 3) {
            double theta = degreesOf(std::atan2(dx, cy - y));
            if (theta < 0.0)
                theta += 360.0;
            // The turn is the full second at the centre and fades to 0 at the rim; with second =
            // 90, halfway out it is 45 degrees.
            const double phi = (theta + (second - r * second / R)) * FilterAngles::kDegToRad;
            const double rho = third * r;
            return at(cx + rho * std::sin(phi), cy - rho * std::cos(phi));
        }
        // The sine is 0 at the centre and the cosine at the rim, so the twist vanishes at both.
        const double beta = second * std::sin(rad(180.0 * fourth * r / R)) * std::cos(rad(90.0 * r / R)) *
                            FilterAngles::kDegToRadShort;
        const double m = third;
        return at(cx + m * (dx * std::cos(beta) - dy * std::sin(beta)),
                  cy + m * (dx * std::sin(beta) + dy * std::cos(beta)));
    }
    const double a = second;
    if (t == 5) {
        const double hw = W / 2, hh = H / 2, F = first * FilterAngles::kDegToRad;
        // The reference points lie so far off that the waves cross the picture almost straight. u
        // and v share this diagonal wave; their other terms depend on x alone and y alone.
        const double d1 = std::sqrt((x - 1000000.0) * (x - 1000000.0) + (y - 1000000.0) * (y - 1000000.0));
        const double u = (a * std::sin(F * std::sqrt((x - 1000000.0) * (x - 1000000.0) + hh * hh)) +
                          a * std::sin(F * d1)) -
                         a * std::sin(F * std::sqrt((x + 1000000.0) * (x + 1000000.0) + hh * hh));
        const double v = (a * std::sin(F * std::sqrt(hw * hw + (y - 1000000.0) * (y - 1000000.0))) +
                          a * std::sin(F * d1)) -
                         a * std::sin(F * std::sqrt(hw * hw + (y + 1000000.0) * (y + 1000000.0)));
        return at(x + u, y + v);
    }
    if (t == 6) {
        const double h = first * 0.5;
        const double S = triangle(h * (x + y)) + triangle(h * (y + W - x)) + triangle(h * (H + x - y)) +
                         triangle(h * (H + W - y - x));
        return at(x + 0.5 * a * S, y + 0.5 * a * S);
    }
    if (t == 7) {
        // A density of 101 or more comes only from an edited record.
        const double c = std::max(first, 1) * 0.06666666666666667;
        const double u = (x - W / 2) / c, v = (y - H / 2) / c;
        // The angle grows with the squared distance, so rings tighten outwards: first = 30 gives c
        // = 2, and 10 pixels right of the middle is 25 degrees.
        const double alpha = (u * u + v * v) * FilterAngles::kDegToRad;
        return at(x + 0.5 * a * std::cos(alpha), y + 0.5 * a * std::sin(alpha));
    }
    double theta = degreesOf(std::atan2(x - W / 2, y - H / 2));
    if (theta < 0.0)
        theta += 360.0;
    // first is a whole number, so the wave closes without a seam where theta passes from 360 to 0.
    const double alpha = theta * first * FilterAngles::kDegToRad;
    return at(x + a * std::cos(alpha), y + a * std::sin(alpha));
}

void FilterGlassWithData::renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target)
{
    const int W = std::abs(r.right - r.left) + 1, H = std::abs(r.bottom - r.top) + 1;
    workWidth = W;
    workHeight = H;
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rr = static_cast<float>(r.right), rb = static_cast<float>(r.bottom);
    runDeformRows(
        *this, engine, H, channelCount,
        [&](int j, DeformWorker& worker) {
            for (int i = 0; i < W; ++i) {
                const Vec s = sourcePoint(i, j, W, H);
                // Points beyond the rectangle take its nearest edge, so every pixel has a source.
                const float sx = std::clamp(l + s.x, l, rr), sy = std::clamp(t + s.y, t, rb);
                const uint16_t c = worker.sampleAt(*this, sx, sy);
                target.write(r.left + i, r.top + j, worker.sample, c);
            }
        },
        [&](int a, int b) { notifyRows(*this, r, r.top + a, r.top + b); });
}

} // namespace QV

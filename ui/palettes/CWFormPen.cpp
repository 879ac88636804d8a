/*
 * Makes 16-bit coverage stamps for the pen, either computed from four numbers or composited from
 * an image. Both routes finish a new plane first and only then hand it to installStamp. The
 * computed route limits its input, measures each pixel's distance from the centre in a rotated,
 * squeezed frame and turns that distance into coverage.
 */
#include "ui/palettes/CWFormPen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/tiles/Array.h"

CWFormPen::StampValues CWFormPen::limitStampValues(float radius, float density, float aspect, float angle)
{
    StampValues v;
    v.radius = limitRadius(radius);
    v.density = std::isfinite(density) ? std::clamp(density, 0.0f, 100.0f) : 100.0f;
    v.aspect = std::isfinite(aspect) ? std::clamp(aspect, 1.0f, 100.0f) : 100.0f;
    // fmod keeps the sign, so -450 becomes -90; the sine and cosine accept either sign.
    v.angle = std::isfinite(angle) ? std::fmod(angle, 360.0f) : 0.0f;
    return v;
}

void CWFormPen::BuildStamp(float radiusIn, float densityIn, float aspectIn, float angleIn)
{
    const StampValues v = limitStampValues(radiusIn, densityIn, aspectIn, angleIn);
    const float r = v.radius;
    std::unique_ptr<QV::FBitmap16Bit> fresh;
    // Up to half a pixel of radius the stamp is a single full pixel.
    if (r <= 0.5f) {
        fresh = std::make_unique<QV::FBitmap16Bit>(1, 1, 1);
        fresh->setValueAt(QV::Point(0, 0), 0xFFFF, false);
    } else {
        const int side = 1 + static_cast<int>(2 * r);
        fresh = std::make_unique<QV::FBitmap16Bit>(side, side, 1);
        const int R = static_cast<int>(2 * r) / 2;
        // The extra 0.2 keeps pixels lying right on the radius. At radius 8 and density 50 the
        // edge is 8.2 and the full core reaches 4.1.
        const float rr = r + 0.2f;
        const float core = rr * static_cast<float>(static_cast<int>(v.density)) * 0.01f;
        const float theta = -v.angle * 0.01745329277777778f;
        const float c = std::cos(theta), s = std::sin(theta);
        std::vector<uint16_t> row(static_cast<size_t>(side), 0);
        for (int vv = -R; vv <= R + 1; ++vv) {
            const int y = static_cast<int>(r + static_cast<float>(vv) + 0.5f);
            // The loop runs one step past the radius: at radius 8 the side is 17, and vv = 9 gives
            // y = 17, which is dropped here.
            if (y < 0 || y >= side)
                continue;
            std::fill(row.begin(), row.end(), 0);
            for (int u = -R; u <= R + 1; ++u) {
                const float fu = static_cast<float>(u), fv = static_cast<float>(vv);
                float dist;
                if (v.aspect == 100.0f) {
                    dist = std::sqrt(fu * fu + fv * fv);
                } else {
                    const float xp = fu * c + fv * s;
                    // Dividing by the aspect stretches distances across the axis: at 50 percent
                    // they double, so the stamp is half as thick there.
                    const float yp = (fv * c - fu * s) * 100.0f / v.aspect;
                    dist = std::sqrt(xp * xp + yp * yp);
                }
                uint16_t value;
                if (dist > rr) {
                    value = 0;
                } else if (dist <= core) {
                    value = 0xFFFF;
                } else {
                    // Here core < dist <= rr, so the divisor is positive. Coverage falls from
                    // nearly 65535 beside the core to about 729 at the edge, where k is 1.
                    const float k = (dist - core) / (rr - core);
                    value = static_cast<uint16_t>(1 + static_cast<int>(0.001f + 65534.0f * std::exp(-4.5f * (k * k))));
                }
                const int x = static_cast<int>(r + fu + 0.5f);
                if (x >= 0 && x < side)
                    row[static_cast<size_t>(x)] = value;
            }
            fresh->writeRun(QV::Point(0, y), side, row.data(), false);
        }
    }
    installStamp(std::move(fresh), r, v.density != 100.0f);
}

void CWFormPen::SetStampBitmap(float radiusIn, QV::FBitmap* node)
{
    const float r = std::isfinite(radiusIn) && radiusIn >= 0 ? radiusIn : 0.0f;
    // Without an image the present stamp stays.
    if (!node)
        return;
    auto plane = std::make_unique<QV::FBitmap16Bit>(node->width, node->height, 1);
    QV::Array<QV::FBitmap*> none;
    plane->mergeFrom(1, node, none, false, false, false, nullptr);
    installStamp(std::move(plane), r, true);
}

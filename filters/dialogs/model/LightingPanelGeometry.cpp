#include "filters/dialogs/model/LightingPanelGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace QV::LightingPanel {

namespace {

bool isLight(const FilterLightingParam& b, int i) { return i >= 1 && i < static_cast<int>(b.lights.size()); }

// A target moved by the light's offset; records from outside may hold any
// value, so the sum is held to the field's range.
int32_t moved(int32_t target, int to, int32_t from)
{
    const long long v = static_cast<long long>(target) + to - from;
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

} // namespace

PanelPoint toPanel(int x, int y, int S, int R)
{
    return {S / 2 + static_cast<int>(static_cast<long long>(R) * x / 1000),
            S / 2 - static_cast<int>(static_cast<long long>(R) * y / 1000)};
}

PanelPoint toThousandths(int px, int py, int S, int R)
{
    if (R == 0)
        return {};
    return {static_cast<int>(static_cast<long long>(px - S / 2) * 1000 / R),
            static_cast<int>(static_cast<long long>(S / 2 - py) * 1000 / R)};
}

Hot hotRecord(const FilterLightingParam& b, int selected, int x, int y, int R)
{
    Hot hot;
    double best = 2.0 * R;
    auto near = [&](int px, int py, double& d) {
        const long long dx = static_cast<long long>(px) - x, dy = static_cast<long long>(py) - y;
        if (std::llabs(dx) > 40 || std::llabs(dy) > 40)
            return false;
        d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        return true;
    };
    for (int i = 1; i < static_cast<int>(b.lights.size()); ++i) {
        double d = 0.0;
        if (near(b.lights[static_cast<size_t>(i)].x, b.lights[static_cast<size_t>(i)].y, d) && d < best) {
            best = d;
            hot.record = i;
        }
    }
    if (isLight(b, selected)) {
        const LightSourceParam& l = b.lights[static_cast<size_t>(selected)];
        double d = 0.0;
        if (l.kind != LightSourceParam::Point && near(l.targetX, l.targetY, d) && d < best) {
            hot.record = selected;
            hot.target = true;
        }
    }
    return hot;
}

int stripImage(float azimuth)
{
    static constexpr int kImages[8] = {1, 6, 2, 4, 0, 5, 3, 7};
    const float a = std::isfinite(azimuth) ? std::clamp(azimuth, -22.0f, 1.0e6f) : 0.0f;
    const int sector = static_cast<int>((a + 22.0f) * 0.022222223f);
    return kImages[sector % 8];
}

bool isDark(const ColorWRGB& c) { return ((76u * c.red + 151u * c.green + 29u * c.blue) >> 8) <= 32768u; }

std::array<PanelPoint, 12> targetMarker(int cx, int cy, int e)
{
    const int h = e / 4;
    return {{{cx - h, cy - e},
             {cx + h, cy - e},
             {cx + h, cy - h},
             {cx + e, cy - h},
             {cx + e, cy + h},
             {cx + h, cy + h},
             {cx + h, cy + e},
             {cx - h, cy + e},
             {cx - h, cy + h},
             {cx - e, cy + h},
             {cx - e, cy - h},
             {cx - h, cy - h}}};
}

std::vector<DashPixel> aimingLine(PanelPoint from, PanelPoint to)
{
    std::vector<DashPixel> line;
    const int dx = to.x - from.x, dy = to.y - from.y;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0)
        return line;
    line.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        line.push_back({{from.x + dx * i / n, from.y + dy * i / n}, (i / 4) % 2 == 0});
    return line;
}

bool addLightAt(FilterLightingParam& b, int& selected, int x, int y, bool shift, const LightPanelScale& panel)
{
    if (b.lights.empty())
        b.lights.push_back(FilterLightingParam::placeholder());
    if (static_cast<int>(b.lights.size()) > FilterLightingParam::kMaxLights)
        return false;
    LightSourceParam l = b.lights[static_cast<size_t>(isLight(b, selected) ? selected : 0)];
    if (shift) {
        l.targetX = moved(l.targetX, x, l.x);
        l.targetY = moved(l.targetY, y, l.y);
    }
    l.x = x;
    l.y = y;
    l.index = static_cast<int32_t>(b.lights.size());
    DeriveLight(l, panel);
    b.lights.push_back(l);
    selected = static_cast<int>(b.lights.size()) - 1;
    return true;
}

void dragTo(FilterLightingParam& b, const Hot& hot, int x, int y, bool shift, const LightPanelScale& panel)
{
    if (!isLight(b, hot.record))
        return;
    LightSourceParam& l = b.lights[static_cast<size_t>(hot.record)];
    x = std::clamp(x, -1000, 1000);
    y = std::clamp(y, -1000, 1000);
    if (hot.target) {
        l.targetX = x;
        l.targetY = y;
    } else {
        if (shift) {
            l.targetX = moved(l.targetX, x, l.x);
            l.targetY = moved(l.targetY, y, l.y);
        }
        l.x = x;
        l.y = y;
    }
    DeriveLight(l, panel);
}

void removeHot(FilterLightingParam& b, const Hot& hot, int& selected, const LightPanelScale& panel)
{
    if (hot.target) {
        if (!isLight(b, selected))
            return;
        LightSourceParam& l = b.lights[static_cast<size_t>(selected)];
        l.targetX = l.targetY = 0;
        DeriveLight(l, panel);
        return;
    }
    if (!isLight(b, hot.record))
        return;
    b.lights.erase(b.lights.begin() + hot.record);
    for (size_t i = 0; i < b.lights.size(); ++i)
        b.lights[i].index = static_cast<int32_t>(i);
    if (selected >= static_cast<int>(b.lights.size()))
        selected = static_cast<int>(b.lights.size()) - 1;
}

} // namespace QV::LightingPanel

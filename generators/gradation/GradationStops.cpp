/*
 * Does the arithmetic behind the colour handles: it maps mouse coordinates to swatches, stops and
 * strip positions, places the markers, and edits the working stop list. Nothing is kept between
 * calls; the caller holds the list, the geometry and the hovered index. Strip positions run from 0
 * to 1000 over a length that leaves 16 pixels free at each side of the preview. Inserting,
 * dragging and deleting can shift indices, so a hovered index from before such an edit may name
 * another stop.
 */
#include "generators/gradation/GradationStops.h"

#include <algorithm>
#include <cmath>

#include "generators/gradation/GradationSetting.h"

namespace QV {

int GradationStops::positionAt(const GradationPreviewGeometry& g, int x, bool dragOrShift)
{
    const int len = g.stripLength();
    // With ox 0 and side 332 the strip is 300 long, so x 166 gives 150 * 1000 / 300 = 500. A strip
    // without length gives 0, which the clamp raises to 1 during a drag.
    int p = len > 0 ? (x - g.ox - 16) * 1000 / len : 0;
    const int lo = dragOrShift ? 1 : 0, hi = dragOrShift ? 999 : 1000;
    return std::clamp(p, lo, hi);
}

int GradationStops::stopAt(const GradationPreviewGeometry& g, const std::vector<GradationStop>& stops, int x,
                           bool shift)
{
    if (stops.empty() || shift)
        return kNoStop;
    int best = kNoStop;
    double bestDistance = 16.0;
    for (size_t i = 0; i < stops.size(); ++i) {
        const double mx = g.ox + 16 + g.stripLength() * stops[i].position * 0.001;
        const double d = std::fabs(mx - x);
        // The strict comparison makes a marker exactly 16 pixels away a miss and lets the earlier
        // stop win a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool GradationStops::onStrip(const GradationPreviewGeometry& g, int x, int y)
{
    const int y0 = g.stripTop();
    // The area spans the whole side, margins included, so the outward halves of markers at the
    // ends can be hit too. With oy 0 and side 300 it covers y 103 to 179.
    return x >= g.ox && x < g.ox + g.side && y >= y0 - 17 && y < y0 + 60;
}

int GradationStops::swatchAt(const GradationPreviewGeometry& g, int kind, int x, int y)
{
    const int far = g.side - kSwatchSide;
    struct Corner {
        int x, y;
    };
    Corner corners[4];
    int count = 0;
    if (kind == GradationSetting::FourColour) {
        // Corner order equals stop order: top left, top right, bottom left, bottom right. The
        // returned index therefore addresses the stop list directly.
        corners[0] = {0, 0};
        corners[1] = {far, 0};
        corners[2] = {0, far};
        corners[3] = {far, far};
        count = 4;
    } else if (kind == GradationSetting::TwoColour) {
        corners[0] = {0, g.side / 2 - 30};
        corners[1] = {far, g.side / 2 - 30};
        count = 2;
    }
    for (int i = 0; i < count; ++i) {
        const int left = g.ox + corners[i].x, top = g.oy + corners[i].y;
        if (x >= left && x < left + kSwatchSide && y >= top && y < top + kSwatchSide)
            return i;
    }
    return -1;
}

StopMarker GradationStops::marker(const GradationPreviewGeometry& g, int index, int count, int position, bool hovered)
{
    StopMarker m;
    m.apexX = g.ox + 16 + g.stripLength() * position / 1000;
    // A hovered marker sits 8 pixels higher; the base follows because it is derived from the apex.
    m.apexY = hovered ? g.stripTop() - 1 : g.stripTop() + 7;
    m.baseY = m.apexY - 16;
    m.leftX = m.apexX - 16;
    m.rightX = m.apexX + 16;
    if (index == 0)
        m.rightX = m.apexX;
    if (index == count - 1)
        m.leftX = m.apexX;
    return m;
}

bool GradationStops::isLight(const GradationStop& s)
{
    // The weights add up to 256, so white yields 0xFFFF, and the largest sum still fits in 32
    // unsigned bits. A result of exactly 0x8000 counts as dark.
    return (76u * s.red + 151u * s.green + 29u * s.blue) / 256u > 0x8000u;
}

int GradationStops::addStop(std::vector<GradationStop>& stops, int position, GradationRgb colour)
{
    size_t at = 0;
    // Expects a list sorted by position. A new stop goes behind those at the same position: 500
    // added to 0, 500, 1000 gets index 2.
    while (at < stops.size() && stops[at].position <= position)
        ++at;
    stops.insert(stops.begin() + static_cast<std::ptrdiff_t>(at),
                 GradationStop{colour.red, colour.green, colour.blue, position, 0});
    return static_cast<int>(at);
}

GradationRgb GradationStops::newStopColour(const GradationPreviewGeometry& g, ToolGradation& preview, int x)
{
    // The preview model belongs to the caller, so its direction is put back after the one
    // evaluation.
    const int32_t angle = preview.param1;
    preview.param1 = 0;
    const GradationRgb c = preview.colorAt(x - g.ox - 16, 0);
    preview.param1 = angle;
    return c;
}

int GradationStops::dragInner(std::vector<GradationStop>& stops, int index, int position)
{
    const int count = static_cast<int>(stops.size());
    if (index < 1 || index > count - 2)
        return index;
    stops[static_cast<size_t>(index)].position = position;
    // The copy is what identifies the stop after sorting. Dragging index 1 of 0, 300, 600, 1000 to
    // 700 gives 0, 600, 700, 1000 and returns 2, which the next drag step must use.
    const GradationStop moved = stops[static_cast<size_t>(index)];
    std::sort(stops.begin(), stops.end(),
              [](const GradationStop& a, const GradationStop& b) { return a.position < b.position; });
    for (int i = 0; i < count; ++i) {
        const GradationStop& s = stops[static_cast<size_t>(i)];
        if (s.red == moved.red && s.green == moved.green && s.blue == moved.blue && s.position == moved.position)
            return i;
    }
    return index;
}

bool GradationStops::remove(std::vector<GradationStop>& stops, int index)
{
    if (index < 0 || index >= static_cast<int>(stops.size()))
        return false;
    stops.erase(stops.begin() + index);
    return true;
}

bool GradationStops::setColour(std::vector<GradationStop>& stops, int index, GradationRgb colour)
{
    if (index < 0 || index >= static_cast<int>(stops.size()))
        return false;
    GradationStop& s = stops[static_cast<size_t>(index)];
    s.red = colour.red;
    s.green = colour.green;
    s.blue = colour.blue;
    return true;
}

bool GradationStops::canDelete(int kind, int count, int hovered)
{
    // Keeping both ends means a deletion leaves at least two stops; with three, only index 1
    // qualifies. Hidden indices are negative and fail as well.
    return kind == GradationSetting::MultiColour && hovered >= 1 && hovered <= count - 2;
}

bool GradationStops::buttonEnabled(int kind, int button)
{
    switch (kind) {
    // The range test relies on the nine button numbers from SwapTopBottom to RotateRight being
    // consecutive.
    case GradationSetting::FourColour: return button >= SwapTopBottom && button <= RotateRight;
    case GradationSetting::TwoColour: return button == SwapLeftRight;
    case GradationSetting::MultiColour:
        return button == SwapLeftRight || button == RotateLeft || button == RotateRight || button == SpreadEvenly;
    default: return false;
    }
}

namespace {

// new[i] = old[from[i]] for the four corners, whole stops.
void permute4(std::vector<GradationStop>& s, const int from[4])
{
    // All four are copied first, since writing in place would overwrite stops still to be read.
    const GradationStop old[4] = {s[0], s[1], s[2], s[3]};
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = old[from[i]];
}

void copyColour(GradationStop& to, const GradationRgb& c)
{
    to.red = c.red;
    to.green = c.green;
    to.blue = c.blue;
}

} // namespace

bool GradationStops::applyButton(int kind, int button, std::vector<GradationStop>& stops)
{
    if (!buttonEnabled(kind, button))
        return false;
    const size_t n = stops.size();
    if (kind == GradationSetting::FourColour) {
        if (n < 4)
            return false;
        static const int maps[9][4] = {
            {2, 3, 0, 1},  // top and bottom
            {1, 0, 3, 2},  // left and right
            {3, 2, 1, 0},  // diagonals
            {1, 0, 2, 3},  // top pair
            {0, 1, 3, 2},  // bottom pair
            {2, 1, 0, 3},  // left pair
            {0, 3, 2, 1},  // right pair
            {1, 3, 0, 2},  // anticlockwise
            {2, 0, 3, 1},  // clockwise
        };
        // The table rows must keep the order of the Button values: RotateRight is 3402 - 3394 = 8,
        // the clockwise row, where the top left takes the old bottom left.
        permute4(stops, maps[button - SwapTopBottom]);
        return true;
    }
    if (kind == GradationSetting::TwoColour) {
        if (n < 2)
            return false;
        std::swap(stops[0], stops[1]);
        return true;
    }
    if (n < 2)
        return false;
    // For the multi-colour kind the swap and rotations move colours only. Positions stay where
    // they are, so the list keeps its order.
    std::vector<GradationRgb> colours(n);
    for (size_t i = 0; i < n; ++i)
        colours[i] = GradationRgb{stops[i].red, stops[i].green, stops[i].blue};
    switch (button) {
    case SwapLeftRight:
        for (size_t i = 0; i < n; ++i)
            copyColour(stops[i], colours[n - 1 - i]);
        return true;
    case RotateLeft:
        for (size_t i = 0; i < n; ++i)
            copyColour(stops[i], colours[(i + 1) % n]);
        return true;
    case RotateRight:
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0; with
        // three stops the first takes the colour of the last.
        for (size_t i = 0; i < n; ++i)
            copyColour(stops[i], colours[(i + n - 1) % n]);
        return true;
    default: {
        const int last = static_cast<int>(n) - 1;
        if (last < 2)
            return true;
        // Only inner stops move, and fractions are dropped: four stops give a step of 333.33 and
        // inner positions 333 and 666.
        const float step = 1000.0f / static_cast<float>(last);
        for (int j = 1; j < last; ++j)
            stops[static_cast<size_t>(j)].position = static_cast<int32_t>(step * static_cast<float>(j));
        return true;
    }
    }
}

} // namespace QV

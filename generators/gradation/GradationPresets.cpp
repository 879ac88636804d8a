/*
 * Converts gradation settings to parameter sets and back, supplies the built-in cells, and draws
 * and hit-tests the thumbnails of a cell grid. Saving flattens each registered cell into a run of
 * long values; loading reads them in the same order, passes each set through the check and
 * replaces the caller's cells only at the end. The registered flag links the parts: a cell without
 * it is neither saved nor drawn as a gradation.
 */
#include "generators/gradation/GradationPresets.h"

#include <algorithm>

#include "ui/common/params/ParamFile.h"

namespace QV {

// Saving writes this text and loading demands the same one, so changing it makes files saved
// earlier unreadable.
const char* const GradationPresets::kDescription = "ﾂｰﾙ ｸﾞﾗﾃﾞｰｼｮﾝ ver 1.0";

namespace {

// The initialisers run red, green, blue, position, mark, whereas the saved values put the mark
// before the position.
constexpr GradationStop kRed{0xFFFF, 0, 0, 0, 0xFFFF};
constexpr GradationStop kYellow{0xFFFF, 0xFFFF, 0, 0, 0xFFFF};
constexpr GradationStop kGreen{0, 0xFFFF, 0, 0, 0xFFFF};
constexpr GradationStop kBlue{0, 0, 0xFFFF, 0, 0xFFFF};
constexpr GradationStop kWhite{0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF};
constexpr GradationStop kBlack{0, 0, 0, 0, 0xFFFF};

// Values before the stops, and per stop.
constexpr size_t kHeadValues = 4;
// Must match the number of values that save adds per stop, or load would split the run in the
// wrong places.
constexpr size_t kStopValues = 5;

GradationSetting cell(int32_t kind, int32_t subtype, int32_t p1, int32_t p2, std::vector<GradationStop> stops)
{
    GradationSetting s;
    s.kind = kind;
    s.subtype = subtype;
    s.param1 = p1;
    s.param2 = p2;
    s.stops = std::move(stops);
    s.registered = 1;
    return s;
}

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

} // namespace

// Fills the first five cells and leaves the rest unregistered. The multi-colour stops sit at 0,
// 500 and 1000, with the ends where the check would put them.
std::vector<GradationSetting> GradationPresets::defaults()
{
    std::vector<GradationSetting> cells(kCellCount);
    cells[0] = cell(GradationSetting::FourColour, 0, 0, 0, {kRed, kYellow, kBlue, kWhite});
    cells[1] = cell(GradationSetting::FourColour, 1, 0, 0, {kRed, kGreen, kWhite, kBlack});
    cells[2] = cell(GradationSetting::TwoColour, 0, 444, 0, {kRed, kWhite});
    cells[3] = cell(GradationSetting::TwoColour, 3, 5, 30, {kBlack, kWhite});
    GradationStop blueMid = kBlue, whiteEnd = kWhite;
    blueMid.position = 500;
    whiteEnd.position = 1000;
    cells[4] = cell(GradationSetting::MultiColour, GradationSetting::kMultiColourSubtype, 45, 0,
                    {kRed, blueMid, whiteEnd});
    return cells;
}

// Unregistered cells are skipped without a placeholder, so gaps close up: registered cells 0 and 2
// come back as 0 and 1. A cell with two stops takes 4 + 2 * 5 = 14 values.
void GradationPresets::save(const std::vector<GradationSetting>& cells, CParamFile& file)
{
    file.description = kDescription;
    file.sets.RemoveAllSets();
    for (const GradationSetting& c : cells) {
        if (c.registered != 1)
            continue;
        CParamSet* set = file.sets.AddNewSet();
        for (int32_t v : {c.kind, c.subtype, c.param1, c.param2})
            set->Add(new CLongParam(v));
        for (const GradationStop& s : c.stops) {
            set->Add(new CLongParam(s.red));
            set->Add(new CLongParam(s.green));
            set->Add(new CLongParam(s.blue));
            set->Add(new CLongParam(s.mark));
            set->Add(new CLongParam(s.position));
        }
    }
}

// Rejects a setting at the first broken rule, but also edits it: multi-colour stops are sorted and
// stretched to the full range. A parameter for which parameterRange returns false is accepted with
// any value.
bool GradationPresets::check(GradationSetting& c)
{
    if (!GradationSetting::subtypeExists(c.kind, c.subtype))
        return false;
    for (int which : {1, 2}) {
        GradationRange r;
        const int32_t v = which == 1 ? c.param1 : c.param2;
        if (GradationSetting::parameterRange(c.kind, c.subtype, which, r) && !inRange(v, r.low, r.high))
            return false;
    }
    if (static_cast<int>(c.stops.size()) < GradationSetting::minimumStops(c.kind))
        return false;
    if (c.blockSize != 1 && c.blockSize != 4)
        return false;
    for (const GradationStop& s : c.stops)
        if (!inRange(s.position, 0, 1000))
            return false;
    if (c.kind == GradationSetting::MultiColour) {
        // The stable sort keeps stops at equal positions in their given order, which decides the
        // colours on either side of a hard step. Positions 900, 200, 500 end as 0, 500, 1000. The
        // minimum count is tested earlier because front and back need a stop to exist.
        std::stable_sort(c.stops.begin(), c.stops.end(),
                         [](const GradationStop& a, const GradationStop& b) { return a.position < b.position; });
        c.stops.front().position = 0;
        c.stops.back().position = 1000;
    }
    return true;
}

// Fails only on a foreign description, and then leaves cells untouched. A bad set becomes an empty
// cell instead, so the sets after it keep their index.
bool GradationPresets::load(const CParamFile& file, std::vector<GradationSetting>& cells)
{
    if (file.description != kDescription)
        return false;
    std::vector<GradationSetting> loaded;
    loaded.reserve(std::max<size_t>(file.sets.size(), kCellCount));
    for (size_t i = 0; i < file.sets.size(); ++i) {
        const CParamSet& set = *file.sets.at(i);
        GradationSetting c;
        bool ok = set.size() >= kHeadValues;
        int32_t head[kHeadValues] = {0, 0, 0, 0};
        for (size_t k = 0; ok && k < kHeadValues; ++k) {
            const CLongParam* v = set.longAt(k);
            ok = v != nullptr;
            if (ok)
                head[k] = v->value;
        }
        if (ok) {
            c.kind = head[0];
            c.subtype = head[1];
            c.param1 = head[2];
            c.param2 = head[3];
            // Whole stops only: 16 values hold two stops, and the last two values are ignored.
            const size_t count = (set.size() - kHeadValues) / kStopValues;
            for (size_t s = 0; ok && s < count; ++s) {
                int32_t v[kStopValues];
                for (size_t k = 0; ok && k < kStopValues; ++k) {
                    const CLongParam* p = set.longAt(kHeadValues + s * kStopValues + k);
                    ok = p != nullptr;
                    if (ok)
                        v[k] = p->value;
                }
                // Channels and marks are 16-bit: a value outside would wrap.
                for (size_t k = 0; ok && k < 4; ++k)
                    ok = inRange(v[k], 0, 65535);
                if (ok)
                    c.stops.push_back(GradationStop{static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                                                    static_cast<uint16_t>(v[2]), v[4], static_cast<uint16_t>(v[3])});
            }
        }
        ok = ok && check(c);
        if (ok) {
            c.registered = 1;
        } else {
            // Drops whatever was read before the failure, so no half-filled setting remains.
            c = GradationSetting();
        }
        loaded.push_back(std::move(c));
    }
    // Short files are padded with empty cells; longer ones keep all their sets.
    while (loaded.size() < static_cast<size_t>(kCellCount))
        loaded.emplace_back();
    cells = std::move(loaded);
    return true;
}

// Writes kThumbSide rows of three bytes per pixel, in the order blue, green, red, and leaves any
// padding within stride alone. Unregistered or typeless cells come out white.
void GradationPresets::thumbnail(const GradationSetting& c, uint8_t* bgr, int stride)
{
    if (c.registered != 1 || c.type() < 0) {
        for (int y = 0; y < kThumbSide; ++y)
            std::fill(bgr + static_cast<size_t>(y) * stride, bgr + static_cast<size_t>(y) * stride + kThumbSide * 3,
                      uint8_t(0xFF));
        return;
    }
    ToolGradation g;
    g.type = c.type();
    g.stops = c.stops;
    g.param1 = c.param1;
    g.param2 = c.param2;
    g.width = kThumbSide;
    g.height = kThumbSide;
    // The random type draws from a running sequence, so it is restarted before the first pixel.
    g.restartNoise();
    for (int y = 0; y < kThumbSide; ++y) {
        uint8_t* row = bgr + static_cast<size_t>(y) * stride;
        for (int x = 0; x < kThumbSide; ++x) {
            const GradationRgb rgb = g.colorAt(x, y);
            row[x * 3 + 0] = static_cast<uint8_t>(rgb.blue >> 8);
            row[x * 3 + 1] = static_cast<uint8_t>(rgb.green >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(rgb.red >> 8);
        }
    }
}

int GradationPresets::cellAt(int x, int y, int left, int top, int right, int bottom, int scroll, int cellCount)
{
    if (x < left || x > right || y < top || y >= bottom)
        return -1;
    // Division truncates toward zero, so the frame's first pixel joins
    // the first column and row.
    const int column = (x - left - 1) / kThumbSide;
    // The scroll offset counts whole rows, not pixels: with scroll 2, a hit in the top row's
    // second column gives 1 + 2 * kGridColumns.
    const int row = scroll + (y - top - 1) / kThumbSide;
    if (column < 0 || column >= kGridColumns || row < 0)
        return -1;
    const int k = column + row * kGridColumns;
    // The last row may be partly filled, so a slot past the final cell is a miss too.
    return k < cellCount ? k : -1;
}

} // namespace QV

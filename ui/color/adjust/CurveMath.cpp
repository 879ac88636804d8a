/*
 * Holds the tone curve model: for each channel a few control points, a spline drawn through them,
 * freehand samples and a levels curve, all in field coordinates from 0 to width_ - 1. Mouse events
 * enter through feed, which changes points or samples according to the drag state. Point edits
 * rebuild the spline and copy it to the freehand samples, and getCurves reads its tables from
 * those. Tables and points that came from outside are remembered, so unedited parts are returned
 * exactly instead of being recomputed from the coarser field.
 */
#include "ui/color/adjust/CurveMath.h"

#include <climits>
#include <cmath>

#include "ui/color/adjust/ToneCurveParam.h"

namespace QV {

namespace curve_math {

// Field width of the dialog's curve window, for a model fed before anyone
// sized it.
constexpr int kDefaultWidth = 128;

// Has to run before clampTo, which returns NaN unchanged because both its comparisons are false.
// An infinity also becomes 0, not the nearer bound.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

float clampTo(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

} // namespace curve_math

// The weights sum to 1 for each t, so the curve follows its points when they shift. First runs
// from q[0] to q[1], Inner from q[1] to q[2] and Last from q[2] to q[3]; at t = 0 and t = 1 one
// weight is 1 and the others 0, so the pieces join on the points.
void splineWeights(SplineSegment segment, double t, double w[4])
{
    const double t2 = t * t, t3 = t2 * t;
    switch (segment) {
    case SplineSegment::First:
        w[0] = -0.1 * t3 + 0.7 * t2 - 1.6 * t + 1;
        w[1] = 0.3 * t3 - 1.6 * t2 + 2.3 * t;
        w[2] = -0.3 * t3 + 1.1 * t2 - 0.8 * t;
        w[3] = 0.1 * t3 - 0.2 * t2 + 0.1 * t;
        break;
    case SplineSegment::Inner:
        w[0] = -0.5 * t3 + t2 - 0.5 * t;
        w[1] = 1.5 * t3 - 2.5 * t2 + 1;
        w[2] = -1.5 * t3 + 2 * t2 + 0.5 * t;
        w[3] = 0.5 * t3 - 0.5 * t2;
        break;
    case SplineSegment::Last:
        w[0] = -0.1 * t3 + 0.1 * t2;
        w[1] = 0.3 * t3 + 0.2 * t2 - 0.5 * t;
        w[2] = -0.3 * t3 - 0.7 * t2 + 1;
        w[3] = 0.1 * t3 + 0.4 * t2 + 0.5 * t;
        break;
    }
}

void ToneCurveModel::initialise(int fieldWidth)
{
    // At least two columns, since width_ - 1 is a divisor throughout the model.
    width_ = fieldWidth < 2 ? 2 : fieldWidth;
    selected_ = -1;
    for (int ch = 0; ch < kChannels; ++ch)
        identity(ch);
}

void ToneCurveModel::identity(int ch)
{
    const float top = static_cast<float>(width_ - 1);
    counts_[ch] = 2;
    for (CurvePoint& p : points_[ch])
        p = {};
    points_[ch][1] = {top, top};
    // Each sample's x is set to its column here because drawing and spline rebuilding write only
    // y, while smooth copies whole samples as points.
    for (Samples* s : {&curve_[ch], &freehand_[ch], &levels_[ch]}) {
        s->resize(static_cast<size_t>(width_));
        for (int k = 0; k < width_; ++k)
            (*s)[static_cast<size_t>(k)] = {static_cast<float>(k), static_cast<float>(k)};
    }
    rebuildSpline(ch);
    // The diagonal stands for the identity, which its read-out only comes
    // near (entry j about 255/256 of j, a level off either way).
    int32_t identity[256];
    // A level times 257 fills the 16-bit range exactly: 128 gives 32896 and 255 gives 65535.
    for (int i = 0; i < 256; ++i)
        identity[i] = i * 257;
    giveTable(ch, identity);
}

// Call it once the channel's freehand samples are final: it records their heights, and getCurves
// later returns a table entry as given only where the heights still match. It also forgets the
// given points, so a caller that has points must set them afterwards.
void ToneCurveModel::giveTable(int ch, const int32_t table[256])
{
    Given& g = given_[ch];
    g.hasTable = true;
    for (int i = 0; i < 256; ++i)
        g.table[i] = curve_math::clampInt(table[i], 0, 65535);
    g.heights.resize(freehand_[ch].size());
    for (size_t k = 0; k < g.heights.size(); ++k)
        g.heights[k] = freehand_[ch][k].y;
    g.hasPoints = false;
}

// The comparison is exact and covers the whole set: one moved point makes getCurves recompute all
// of the channel's points.
bool ToneCurveModel::pointsAsGiven(int ch) const
{
    const Given& g = given_[ch];
    if (!g.hasPoints || g.count != counts_[ch])
        return false;
    for (int k = 0; k < g.count; ++k)
        if (!(points_[ch][k] == g.field[k]))
            return false;
    return true;
}

void ToneCurveModel::ensureReady()
{
    if (!ready())
        initialise(curve_math::kDefaultWidth);
}

void ToneCurveModel::reset()
{
    initialise(ready() ? width_ : curve_math::kDefaultWidth);
    selected_ = -1;
}

// False does not always mean refused: with redraw false the channel still changes and the
// selection is dropped, but nothing is reported to repaint.
bool ToneCurveModel::setChannel(int channel, bool redraw)
{
    if (channel < 0 || channel >= kChannels)
        return false;
    if (channel == channel_ && redraw)
        return false;
    channel_ = channel;
    selected_ = -1;
    return redraw;
}

bool ToneCurveModel::setEditMode(int mode)
{
    if (mode == mode_ || mode < PointCurve || mode > Levels)
        return false;
    ensureReady();
    mode_ = mode;
    if (mode == Freehand) {
        drag_ = FreehandIdle;
    } else if (mode == Levels) {
        drag_ = LevelDisplay;
    } else {
        // Entering point mode redraws the channels from their control points and overwrites the
        // freehand samples, so strokes drawn by hand are lost unless smooth has turned them into
        // points.
        for (int ch = 0; ch < kChannels; ++ch) {
            rebuildSpline(ch);
            freehand_[ch] = curve_[ch];
        }
        drag_ = PointIdle;
    }
    return true;
}

// Switches mode and drag state only. The samples stay untouched, so tables just given survive the
// change, unlike with setEditMode.
bool ToneCurveModel::setEditModeKeepingCurves(int mode)
{
    if (mode == mode_ || mode < PointCurve || mode > Levels)
        return false;
    mode_ = mode;
    drag_ = mode == Freehand ? FreehandIdle : mode == Levels ? LevelDisplay : PointIdle;
    return true;
}

void ToneCurveModel::setHistograms(const int32_t counts[kChannels * 256])
{
    for (int ch = 0; ch < kChannels; ++ch)
        for (int i = 0; i < 256; ++i)
            histograms_[ch][i] = counts[ch * 256 + i];
}

const ToneCurveModel::Samples& ToneCurveModel::shownCurve() const
{
    return mode_ == PointCurve ? curve_[channel_] : mode_ == Freehand ? freehand_[channel_] : levels_[channel_];
}

void ToneCurveModel::drawSamples(Samples& into, int x0, int y0, int x1, int y1) const
{
    // No clamped column equals INT_MIN, so the first one is written. On a steep line only the
    // first y met in a column counts; later ones in the same column are skipped.
    int previous = INT_MIN;
    enumerateLine(x0, y0, x1, y1, [&](int x, int y) {
        x = clampField(x);
        y = clampField(y);
        if (x == previous)
            return;
        previous = x;
        into[static_cast<size_t>(x)].y = static_cast<float>(y);
    });
}

void ToneCurveModel::rebuildSpline(int ch)
{
    const int n = counts_[ch];
    if (n < 1 || !ready())
        return;
    CurvePoint kept[kMaxPoints + 3];
    int m = 0;
    int lastX = -1;
    for (int i = 0; i < n; ++i) {
        const CurvePoint& p = points_[ch][i];
        // A point on the same whole column as the one kept before it is dropped: points at 40, 40
        // and 90 leave 40 and 90. Starting lastX at -1 lets a first point at 0 through.
        if (p.x == static_cast<float>(lastX))
            continue;
        kept[m++] = p;
        lastX = static_cast<int>(p.x);
    }
    // Each segment reads four points, so short curves repeat their last one: A, B becomes A, B, B,
    // B. The array has three spare places for this.
    while (m < 4)
        kept[m++] = points_[ch][n - 1];

    Samples& out = curve_[ch];
    const auto segment = [&](SplineSegment kind, const CurvePoint* q) {
        int px = 0, py = 0;
        // Each segment is drawn as eight straight lines between whole field positions.
        for (int i = 0; i <= 8; ++i) {
            double w[4];
            splineWeights(kind, i / 8.0, w);
            double x = 0, y = 0;
            for (int k = 0; k < 4; ++k) {
                x += w[k] * q[k].x;
                y += w[k] * q[k].y;
            }
            const int ix = static_cast<int>(x), iy = static_cast<int>(y);
            if (i > 0)
                drawSamples(out, px, py, ix, iy);
            px = ix;
            py = iy;
        }
    };
    segment(SplineSegment::First, kept);
    // With five points, First covers 0 to 1, the two Inner passes 1 to 2 and 2 to 3, and Last 3 to
    // 4.
    for (int s = 0; s + 4 <= m; ++s)
        segment(SplineSegment::Inner, kept + s);
    segment(SplineSegment::Last, kept + m - 4);

    const CurvePoint& first = points_[ch][0];
    const CurvePoint& last = points_[ch][n - 1];
    // Outside the end points the curve is flat. The samples persist between rebuilds, so without
    // these two loops old heights would remain there.
    for (int k = 0; k < width_ && static_cast<float>(k) < first.x; ++k)
        out[static_cast<size_t>(k)].y = first.y;
    for (int k = curve_math::clampInt(static_cast<int>(last.x), 0, width_); k < width_; ++k)
        out[static_cast<size_t>(k)].y = last.y;
}

void ToneCurveModel::setLevels(int gamma, int inputBlack, int inputWhite, int outputBlack, int outputWhite)
{
    ensureReady();
    // A gamma outside the dialog's range would divide by zero or explode.
    gamma = curve_math::clampInt(gamma, 10, 999);
    inputBlack = curve_math::clampInt(inputBlack, 0, 255);
    inputWhite = curve_math::clampInt(inputWhite, 0, 255);
    outputBlack = curve_math::clampInt(outputBlack, 0, 255);
    outputWhite = curve_math::clampInt(outputWhite, 0, 255);

    const int ch = channel_;
    // Levels of 0 to 255 are scaled to the field: at width 128 level 255 lands on 127.
    const float s = static_cast<float>(width_ - 1) / 255.0f;
    const float m = static_cast<float>(inputBlack) * s, o = static_cast<float>(inputWhite) * s;
    const float lo = static_cast<float>(outputBlack) * s, hi = static_cast<float>(outputWhite) * s;
    // Equal input levels would divide by zero below, so the span becomes 1.
    float w = o - m;
    if (w == 0)
        w = 1;
    float d = hi - lo;
    if (d == 0)
        d = 1;
    // Gamma 200 gives an exponent of 0.5, which puts the middle of the input range at about 0.71
    // of the output height; 100 gives a straight line.
    const float exponent = 100.0f / static_cast<float>(gamma);
    Samples& out = levels_[ch];
    for (int x = 0; x < width_ && static_cast<float>(x) < m; ++x)
        out[static_cast<size_t>(x)].y = lo;
    const int start = static_cast<int>(m);
    int x = start;
    for (; x < width_ && static_cast<float>(x) <= o; ++x) {
        float f = 0;
        if (w >= 0) {
            f = d * std::pow(static_cast<float>(x - start) / w, exponent);
            // The start column is rounded down, so x - start can exceed w and overshoot. With
            // inverted outputs d is negative and the bounds swap.
            f = d >= 0 ? curve_math::clampTo(f, 0, d) : curve_math::clampTo(f, d, 0);
        }
        out[static_cast<size_t>(x)].y = lo + f;
    }
    // With white below black the loop above covers one column at most, so the curve becomes a step
    // up or down to hi.
    for (; x < width_; ++x)
        out[static_cast<size_t>(x)].y = hi;
    // The freehand copy is what getCurves reads, and the spline copy is what point mode shows.
    freehand_[ch] = out;
    curve_[ch] = out;

    for (CurvePoint& p : points_[ch])
        p = {};
    if (gamma == 100) {
        counts_[ch] = 2;
        points_[ch][0] = {m, lo};
        points_[ch][1] = {o, hi};
    } else {
        // A bent curve needs more than its ends: nine points at eighths of the input range, with
        // heights read from the samples. For inputs 0 to 255 at width 256 they stand at 0, 31, 63
        // and so on to 255.
        counts_[ch] = 9;
        const float span = static_cast<float>(width_ - 1);
        const int base = static_cast<int>(static_cast<float>(inputBlack) * span / 255.0f);
        const int range = static_cast<int>(static_cast<float>(inputWhite - inputBlack) * span / 255.0f);
        for (int k = 0; k <= 8; ++k) {
            const int xk = clampField(static_cast<int>(static_cast<float>(base) +
                                                       static_cast<float>(range) * static_cast<float>(k) / 8.0f));
            points_[ch][k] = {static_cast<float>(xk), out[static_cast<size_t>(xk)].y};
        }
    }
    if (selected_ >= counts_[ch])
        selected_ = -1;
    // At gamma 1.00 the curve stands for the exact line between the levels
    // (the dialog rebuilds it so in level mode); other gammas read out.
    if (gamma == 100 && inputBlack <= inputWhite) {
        int32_t line[256];
        linearLevelTable(inputBlack, inputWhite, outputBlack, outputWhite, line);
        giveTable(ch, line);
    } else {
        given_[ch].hasTable = false;
        given_[ch].hasPoints = false;
    }
}

void ToneCurveModel::getCurves(int32_t tables[kChannels][256], int32_t counts[kChannels],
                               float points[kChannels][kMaxPoints][2]) const
{
    if (!ready())
        return;
    const float span = static_cast<float>(width_ - 1);
    for (int ch = 0; ch < kChannels; ++ch) {
        float v[256];
        bool reached[256] = {};
        bool asGiven[256] = {};
        const Samples& f = freehand_[ch];
        const Given& g = given_[ch];
        const bool hasTable = g.hasTable && g.heights.size() == f.size();
        for (int i = 1; i < width_; ++i) {
            // Entries run on a scale of 256 so that the last pair of samples reaches entry 255. At
            // width 128 the first pair spans 0 to about 2.02 and fills entries 0 and 1; in a wide
            // field some pairs fill none.
            const float a = 256.0f * static_cast<float>(i - 1) / span;
            const float b = 256.0f * static_cast<float>(i) / span;
            const float ya = 255.0f * f[static_cast<size_t>(i - 1)].y / span;
            const float yb = 255.0f * f[static_cast<size_t>(i)].y / span;
            const int ta = static_cast<int>(a), tb = static_cast<int>(b);
            // The entries between two samples that are as they were given.
            const bool kept = hasTable && f[static_cast<size_t>(i - 1)].y == g.heights[static_cast<size_t>(i - 1)] &&
                              f[static_cast<size_t>(i)].y == g.heights[static_cast<size_t>(i)];
            for (int j = ta; j < tb && j < 256; ++j) {
                v[j] = ya + (yb - ya) / (b - a) * static_cast<float>(j - ta);
                reached[j] = true;
                asGiven[j] = kept;
            }
        }
        for (int j = 0; j < 256; ++j) {
            // A kept entry goes back unchanged, which matters at width 128, where there are only
            // half as many samples as entries. Computed ones are scaled by 257, with anything not
            // above 0 written as 0.
            if (asGiven[j])
                tables[ch][j] = g.table[j];
            else if (!reached[j] || !(v[j] > 0))
                tables[ch][j] = 0;
            else
                tables[ch][j] = v[j] > 255.0f ? 65535 : static_cast<int32_t>(v[j] * 257.0f);
        }
        counts[ch] = counts_[ch];
        const bool pointsGiven = pointsAsGiven(ch);
        for (int k = 0; k < counts_[ch]; ++k) {
            if (pointsGiven) {
                points[ch][k][0] = g.scale[k][0];
                points[ch][k][1] = g.scale[k][1];
                continue;
            }
            // Single-precision level scaling may land a hair outside the scale.
            points[ch][k][0] = curve_math::clampTo(255.0f * points_[ch][k].x / span, 0, 255);
            points[ch][k][1] = curve_math::clampTo(255.0f * points_[ch][k].y / span, 0, 255);
        }
    }
}

void ToneCurveModel::setCurves(const int32_t tables[kChannels][256], const int32_t counts[kChannels],
                               const float points[kChannels][kMaxPoints][2])
{
    ensureReady();
    const float span = static_cast<float>(width_ - 1);
    for (int ch = 0; ch < kChannels; ++ch) {
        Samples& f = freehand_[ch];
        for (int j = 0; j < width_; ++j) {
            // Sample j takes the nearest entry below: at width 128, j = 64 gives 128.5 and reads
            // entry 128.
            const int at = curve_math::clampInt(static_cast<int>(255.0f * static_cast<float>(j) / span), 0, 255);
            const int32_t t = curve_math::clampInt(tables[ch][at], 0, 65535);
            f[static_cast<size_t>(j)] = {static_cast<float>(j), span * static_cast<float>(t) / 65535.0f};
        }
        // Comes after the samples are filled, whose heights it records, and before hasPoints is
        // set, which it clears.
        giveTable(ch, tables[ch]);
        counts_[ch] = curve_math::clampInt(counts[ch], 2, kMaxPoints);
        Given& g = given_[ch];
        // The slots beyond the count are filled too, so no older points remain in them.
        for (int k = 0; k < kMaxPoints; ++k) {
            const float x = curve_math::clampTo(curve_math::finiteOrZero(points[ch][k][0]), 0, 255);
            const float y = curve_math::clampTo(curve_math::finiteOrZero(points[ch][k][1]), 0, 255);
            points_[ch][k] = {span * x / 255.0f, span * y / 255.0f};
            g.field[k] = points_[ch][k];
            g.scale[k][0] = x;
            g.scale[k][1] = y;
        }
        g.hasPoints = true;
        g.count = counts_[ch];
        // Changes only the spline. The freehand samples keep the given table, even where the
        // points describe another shape.
        rebuildSpline(ch);
    }
    if (selected_ >= counts_[channel_])
        selected_ = -1;
}

bool ToneCurveModel::smooth()
{
    if (mode_ != Freehand || !ready())
        return false;
    const int ch = channel_;
    const float span = static_cast<float>(width_ - 1);
    // Twenty points are only a step on the way: the spline through them becomes the freehand
    // curve, then nine points taken from it replace them. At width 128 the first few are read at
    // columns 0, 6 and 13.
    counts_[ch] = 20;
    for (int i = 0; i < 20; ++i)
        points_[ch][i] = freehand_[ch][static_cast<size_t>(span * static_cast<float>(i) / 19.0f)];
    rebuildSpline(ch);
    freehand_[ch] = curve_[ch];
    for (CurvePoint& p : points_[ch])
        p = {};
    counts_[ch] = 9;
    for (int i = 0; i < 9; ++i)
        points_[ch][i] = curve_[ch][static_cast<size_t>(span * static_cast<float>(i) / 8.0f)];
    // Now the spline follows the nine points, while the freehand samples keep the smoother result
    // of the twenty.
    rebuildSpline(ch);
    selected_ = -1;
    return true;
}

bool ToneCurveModel::hover(int x)
{
    const int ch = channel_;
    for (int i = 0; i < counts_[ch]; ++i) {
        const float px = points_[ch][i].x;
        // Only x counts, so a point is caught at any height: one at 50 answers for columns 48 to
        // 51. The selection left here decides whether the next press grabs a point or inserts one.
        if (static_cast<int>(px - 2) <= x && x < static_cast<int>(px + 2)) {
            selected_ = i;
            return true;
        }
    }
    selected_ = -1;
    return false;
}

bool ToneCurveModel::insertPoint(int x, int y)
{
    const int ch = channel_;
    int& n = counts_[ch];
    if (n >= kMaxPoints)
        return false;
    // A press on the border would place a point outside the field, which
    // no move can bring back.
    x = clampField(x);
    y = clampField(y);
    int at = 0;
    // A new point goes before an existing one at the same x, which keeps the points sorted.
    while (at < n && points_[ch][at].x < static_cast<float>(x))
        ++at;
    for (int i = n; i > at; --i)
        points_[ch][i] = points_[ch][i - 1];
    points_[ch][at] = {static_cast<float>(x), static_cast<float>(y)};
    ++n;
    selected_ = at;
    return true;
}

// Needs a valid selection, which feed checks first. An end point refuses a move that brings it
// within 2 columns of its neighbour, whereas an inner point snaps onto that neighbour: between 40
// and 80, x = 42 lands on 40 and x = 43 stays at 43.
bool ToneCurveModel::moveSelected(int x, int y)
{
    const int ch = channel_, n = counts_[ch], i = selected_;
    x = clampField(x);
    y = clampField(y);
    CurvePoint* p = points_[ch];
    const CurvePoint to{static_cast<float>(x), static_cast<float>(y)};
    const float fx = to.x;
    if (i == 0) {
        if (n < 2 || !(fx <= p[1].x - 2))
            return false;
        p[0] = to;
    } else if (i == n - 1) {
        if (!(fx >= p[i - 1].x + 2))
            return false;
        p[i] = to;
    } else if (fx <= p[i - 1].x + 2) {
        p[i] = p[i - 1];
    } else if (fx >= p[i + 1].x - 2) {
        p[i] = p[i + 1];
    } else {
        p[i] = to;
    }
    return true;
}

bool ToneCurveModel::removeSelectedIfOnNeighbour()
{
    const int ch = channel_, i = selected_;
    int& n = counts_[ch];
    CurvePoint* p = points_[ch];
    // A curve keeps its two ends.
    if (n <= 2)
        return false;
    // Snapping in moveSelected makes the x values equal, which is what these tests find.
    const bool onPrevious = i > 0 && p[i].x <= p[i - 1].x;
    const bool onNext = i < n - 1 && p[i].x >= p[i + 1].x;
    if (!onPrevious && !onNext)
        return false;
    for (int k = i; k + 1 < n; ++k)
        p[k] = p[k + 1];
    p[n - 1] = {};
    --n;
    selected_ = -1;
    return true;
}

ToneCurveModel::Outcome ToneCurveModel::feed(Event event, int x, int y)
{
    ensureReady();
    Outcome out;
    if (event == Move && x >= 0 && x < width_ && y >= 0 && y < width_) {
        pointerX_ = x;
        pointerY_ = y;
        out.pointerMoved = true;
    }
    const int ch = channel_;
    // A press that changes the state goes round again, so the new state handles the same event at
    // once.
    for (;;) {
        switch (drag_) {
        case PointIdle:
            if (event == Move) {
                out.cursor = hover(x) ? CursorOverPoint : CursorCurve;
            } else if (event == Press) {
                // On a full curve with nothing under the pointer, insertPoint fails and the press
                // does nothing.
                if ((selected_ >= 0 && selected_ < counts_[ch]) || insertPoint(x, y)) {
                    drag_ = Dragging;
                    continue;
                }
            }
            return out;
        case FreehandIdle:
            if (event == Press) {
                // The stroke starts at the press itself; otherwise it would be joined to the end
                // of the previous one.
                lastX_ = x;
                lastY_ = y;
                drag_ = Drawing;
                continue;
            }
            return out;
        case Drawing:
            // Runs for a release too, so the last stretch of the stroke is drawn before the state
            // goes idle.
            drawSamples(freehand_[ch], lastX_, lastY_, x, y);
            lastX_ = x;
            lastY_ = y;
            out.curveChanged = true;
            out.repaint = true;
            if (event == Release)
                drag_ = FreehandIdle;
            return out;
        case Dragging:
            out.cursor = CursorOverPoint;
            // The selection can vanish during a drag, for instance through setChannel, and
            // moveSelected would then index outside the points.
            if (selected_ < 0 || selected_ >= counts_[ch]) {
                drag_ = PointIdle;
                return out;
            }
            // A point dropped on its neighbour is removed only at release, so until then it can
            // still be pulled away again.
            if (event == Release) {
                if (removeSelectedIfOnNeighbour())
                    out.curveChanged = true;
                drag_ = PointIdle;
            } else if (moveSelected(x, y)) {
                out.curveChanged = true;
            }
            rebuildSpline(ch);
            freehand_[ch] = curve_[ch];
            out.repaint = true;
            return out;
        // The levels display ignores the mouse, apart from the pointer position noted above.
        default:
            return out;
        }
    }
}

} // namespace QV

// The gradient's rows, the position of each pixel along the ramp and the
// samplers that read the rows there.
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/gradient/GradientRows.h"

namespace QV {

namespace {

constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kTwoPi = 6.2831855f;

// Brings a position into [0, n).
float wrapRampPosition(float p, int n)
{
    const float fn = static_cast<float>(n);
    // fmod keeps the sign of p: with n = 256, -10 stays -10 and the next step makes it 246.
    p = std::fmod(p, fn);
    if (p < 0)
        p += fn;
    // A tiny negative p plus n can round to n itself, which would index one past the row. The
    // negated test catches NaN as well.
    if (!(p < fn))
        p = 0;
    return p;
}

// The bounds are tested in 64 bits before the cast, so a far index cannot wrap around into the
// row.
int clampRampIndex(long long i, int n) { return i < 0 ? 0 : i >= n ? n - 1 : static_cast<int>(i); }

} // namespace

void FBitmapGrad::freeRows()
{
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<uint16_t>().swap(channelRows);
    std::vector<uint16_t>().swap(coverageRow);
    rampLength = 0;
    rampChannels = 0;
}

// Returns true when one value describes the whole coverage. Otherwise value is still written but
// must not be used. The cached fields come from refresh(), which has to run first.
bool FBitmapGrad::rampCoverageUniform(uint16_t& value) const
{
    // A hidden mask covers nothing: the rows take the default then.
    if (!ramp->mask || !ramp->mask->visible) {
        value = ramp->defaultValue();
        return true;
    }
    value = uniformMaskValue;
    return maskIsUniform;
}

// Reads the ramp's first line only. Channel k occupies n entries from index k * n of channelRows,
// and a ramp without channels still gets one row.
void FBitmapGrad::rebuildRows()
{
    freeRows();
    ramp->getChannels();
    const int n = ramp->width;
    const int c = ramp->channelCount() > 0 ? ramp->channelCount() : 1;
    // An empty ramp leaves the rows freed, so rowsReady() stays false and the readers treat the
    // gradient as empty.
    if (n <= 0 || ramp->height <= 0)
        return;
    channelRows.assign(static_cast<size_t>(n) * static_cast<size_t>(c), 0);
    coverageRow.assign(static_cast<size_t>(n), ramp->defaultValue());
    std::vector<uint16_t*> rows(static_cast<size_t>(c));
    for (int i = 0; i < c; ++i)
        rows[static_cast<size_t>(i)] = channelRows.data() + static_cast<size_t>(i) * static_cast<size_t>(n);
    ramp->getRunClipped(Point(0, 0), n, rows.data());
    if (ramp->mask && ramp->mask->visible) {
        uint16_t* m = coverageRow.data();
        ramp->mask->getRunClipped(Point(0, 0), n, &m);
    }
    // Set last: if a read above throws, the length is still 0 and rowsReady() refuses the
    // half-filled rows.
    rampLength = n;
    rampChannels = c;
}

bool FBitmapGrad::rowsReady() const
{
    return ramp && rampLength > 0 && !channelRows.empty() && !coverageRow.empty();
}

void FBitmapGrad::refresh()
{
    // The flags are cleared only after what they guard is built, so a
    // reader that sees them clear sees the finished rows.
    std::atomic_ref<uint8_t> composing(composeDirty), dirty(rampDirty);
    // The usual path takes no lock. The acquire loads pair with the release stores below, so clear
    // flags also make the rows visible.
    if (!composing.load(std::memory_order_acquire) && !dirty.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(rebuildLock);
    // Tested again because another thread may have done the work while this one waited. The lock
    // gives the ordering here.
    if (composing.load(std::memory_order_relaxed)) {
        prepareCompose();
        composing.store(0, std::memory_order_release);
    }
    if (dirty.load(std::memory_order_relaxed)) {
        if (ramp) {
            maskIsUniform = ramp->maskUniformValue(uniformMaskValue);
            if (shape == ShapeStrip)
                buildStrip();
            else
                rebuildRows();
        }
        dirty.store(0, std::memory_order_release);
    }
}

// Gives p, the pixel's position counted in ramp entries, and s, the number of entries one pixel
// spans. p may lie outside the ramp; planRampTap deals with that.
void FBitmapGrad::positionAt(int ix, int iy, float& p, float& s) const
{
    const float n = static_cast<float>(rampLength);
    const float x = static_cast<float>(ix), y = static_cast<float>(iy);
    // A shape of no size (also a read-back gradient, which has no geometry).
    p = 1;
    s = 1;
    switch (shape) {
    case ShapeLinear:
        if (!(lengthSquared > 0))
            return;
        // With 256 entries, dx 100, dy 0, lengthSquared 10000, length 100 and startProjection 0, x
        // = 50 gives p = 128 and s = 2.56.
        p = n * ((x * dx + y * dy) / lengthSquared - startProjection);
        s = n / length;
        break;
    case ShapeCircle: {
        if (!(length > 0))
            return;
        // The circle measures from a whole-pixel centre, unlike the other shapes.
        // fillRowsOfOneSpread truncates in the same way and must keep agreeing with this.
        const float cx = std::isfinite(centreX) ? std::trunc(centreX) : centreX;
        const float cy = std::isfinite(centreY) ? std::trunc(centreY) : centreY;
        const float X = x - cx, Y = y - cy;
        p = n / length * std::sqrt(X * X + Y * Y);
        s = n / length;
        break;
    }
    case ShapeEllipse: {
        if (!(rx > 0) || !(ry > 0))
            return;
        float X = x - centreX, Y = y - centreY;
        // Stretches the axis of the smaller radius so the ellipse becomes a circle. With rx 50 and
        // ry 100, a pixel 25 to the side counts as 50 away.
        if (rx <= ry)
            X = X * ry / rx;
        else
            Y = Y * rx / ry;
        const float g = std::sqrt(X * X + Y * Y);
        p = n * g / length;
        s = g == 0 ? 1.0f : n / length;
        break;
    }
    case ShapeSquare: {
        if (!(length > 0))
            return;
        const float ax = std::fabs(x - centreX), ay = std::fabs(y - centreY);
        // The larger of the two distances makes the lines of equal position squares.
        p = (ax > ay ? ax : ay) * n / length;
        s = n / length;
        break;
    }
    case ShapeRectangle: {
        if (!(rx > 0) || !(ry > 0))
            return;
        const float X = std::fabs(x - centreX), Y = std::fabs(y - centreY);
        // Compares X / rx with Y / ry without dividing. With rx 100, ry 50, X 60 and Y 40, 3000 is
        // less than 4000, so the vertical distance decides and p is 0.8 n.
        if (ry * X > rx * Y) {
            p = X * n / rx;
            s = n / rx;
        } else {
            p = Y * n / ry;
            s = n / ry;
        }
        break;
    }
    case ShapeAngular: {
        const float X = x - centreX, Y = y - centreY;
        const float r = std::sqrt(X * X + Y * Y);
        // The centre has no direction, so its spread is the whole ramp, which smoothing turns into
        // the average of all entries.
        if (r == 0) {
            p = 0;
            s = n;
        } else {
            // A quarter turn past startAngle on 256 entries is position 64. The spread is the ramp
            // length over the circumference at r, so it grows towards the centre.
            p = (std::atan2(Y, X) - startAngle) * n * kInverseTwoPi;
            s = n / (r * kTwoPi);
        }
        break;
    }
    default: break;
    }
    // Caps the spread at one full ramp, which also bounds the counting loop in planRampTap.
    // Written as a negation so that NaN is replaced too.
    if (!(s <= n))
        s = n;
}

namespace {

// How one pixel reads a ramp row, worked out once for all the channels:
// one entry, two entries mixed, or the average over the pixel's spread.
struct RampTap {
    enum Kind : uint8_t { Entry, Pair, Average };
    // An untouched tap reads entry 0, and planRampTap returns it as it stands for positions before
    // the ramp or not finite.
    Kind kind = Entry;
    bool wrap = false;
    long long first = 0;   // Entry, Pair: index; Average: the first entry
    int second = 0;        // Pair: the other index
    float f = 0;           // Pair: fraction; Average: weight of the first entry
    float last = 0;        // Average: weight of the last entry
    float s = 1;           // Average: the spread
    long long middle = 0;  // Average: whole entries between first and last
};

// Decides by position and spread alone, without the row's values, so one tap serves every channel
// of the pixel. n must be at least 1.
RampTap planRampTap(float p, float s, bool wrap, bool smooth, int n)
{
    RampTap t;
    t.wrap = wrap;
    if (!std::isfinite(p))
        return t;
    // Averaging needs both smoothing and a spread over one entry; otherwise neighbouring entries
    // are mixed.
    if (smooth && s > 1) {
        if (wrap) {
            p = wrapRampPosition(p, n);
            t.first = static_cast<long long>(std::floor(p));
        } else {
            // A spread wholly before or past the ramp needs one end entry only. One that crosses
            // an end is kept, and its outside indices are clamped when read.
            const float fp = std::floor(p), fe = std::floor(p + s);
            if (fp < 1 && fe < 1)
                return t;
            if (fp >= static_cast<float>(n) && fe >= static_cast<float>(n)) {
                t.first = n - 1;
                return t;
            }
            t.first = static_cast<long long>(fp);
        }
        const float f = p - static_cast<float>(t.first);
        t.kind = RampTap::Average;
        // The first entry counts for the part of it the spread covers. For p = 10.25 and s = 3 the
        // weights are 0.75, two whole entries and 0.25, which add up to 3.
        t.f = 1 - f < s ? 1 - f : s;
        t.s = s;
        float remaining = s - t.f;
        // Stopping at 1, not below it, leaves a last weight above 0 and at most 1.
        while (remaining > 1) {
            remaining -= 1;
            ++t.middle;
        }
        t.last = remaining;
        return t;
    }
    if (wrap) {
        p = wrapRampPosition(p, n);
        const int i = static_cast<int>(p);
        // p + 1 can round up to the next whole entry: for a ramp of one
        // entry that is 2, which one subtraction of n leaves outside.
        const int j = static_cast<int>(p + 1) % n;
        // The last entry mixes with the first: with 256 entries, 255.5 takes half of entry 255 and
        // half of entry 0.
        t.kind = RampTap::Pair;
        t.first = i;
        t.second = j;
        t.f = p - static_cast<float>(i);
        return t;
    }
    if (p < 0)
        return t;
    // From the last entry on there is no right neighbour, so that entry is read alone. This keeps
    // i + 1 below n in the pair that follows.
    if (p + 1 >= static_cast<float>(n)) {
        t.first = n - 1;
        return t;
    }
    const int i = static_cast<int>(p);
    t.kind = RampTap::Pair;
    t.first = i;
    t.second = i + 1;
    t.f = p - static_cast<float>(i);
    return t;
}

// The sums run entry by entry in single precision, in the same order for
// every channel.
uint16_t readRampTap(const uint16_t* row, const RampTap& t, int n)
{
    switch (t.kind) {
    case RampTap::Entry: return row[t.first];
    case RampTap::Pair:
        // The cast drops the fraction: 100 and 201 mixed at 0.25 give 125.25, stored as 125.
        return static_cast<uint16_t>((1 - t.f) * static_cast<float>(row[t.first]) +
                                     t.f * static_cast<float>(row[t.second]));
    default: break;
    }
    const auto at = [&](long long i) -> float {
        // An index beyond the row repeats from the start for a wrapping tap and holds the end
        // entry for others.
        return static_cast<float>(row[t.wrap ? i % n : clampRampIndex(i, n)]);
    };
    float sum = at(t.first) * t.f;
    long long i = t.first + 1;
    for (long long k = 0; k < t.middle; ++k, ++i)
        sum += at(i);
    sum += at(i) * t.last;
    // The weights add up to the spread, so dividing by it gives the mean.
    return static_cast<uint16_t>(sum / t.s);
}

// An averaging tap of one pixel read for all the channels in one pass over
// the entries; each channel's sum runs in readRampTap's order. Taps that
// wrap or reach past the row's ends go through readRampTap.
void readAveragingTap(const uint16_t* const* rows, int count, const RampTap& t, int n, uint16_t* const* out,
                      int at)
{
    constexpr int kMaxChannels = 8;
    // The last entry read is first + middle + 1. With that below n and first not negative, the
    // pass below can index without clamping. The channel limit is the size of the sum array.
    if (t.kind != RampTap::Average || t.wrap || t.first < 0 || t.first + t.middle + 1 >= n || count > kMaxChannels) {
        for (int k = 0; k < count; ++k)
            out[k][at] = readRampTap(rows[k], t, n);
        return;
    }
    float sum[kMaxChannels];
    for (int k = 0; k < count; ++k)
        sum[k] = static_cast<float>(rows[k][t.first]) * t.f;
    long long i = t.first + 1;
    for (long long m = 0; m < t.middle; ++m, ++i)
        for (int k = 0; k < count; ++k)
            sum[k] += static_cast<float>(rows[k][i]);
    for (int k = 0; k < count; ++k) {
        sum[k] += static_cast<float>(rows[k][i]) * t.last;
        out[k][at] = static_cast<uint16_t>(sum[k] / t.s);
    }
}

} // namespace

uint16_t FBitmapGrad::sampleEntry(const uint16_t* row, float p, float s, bool wrap) const
{
    return readRampTap(row, planRampTap(p, s, wrap, smooth != 0, rampLength), rampLength);
}

// Returns false before writing anything when the shape does not qualify; the caller then computes
// each pixel by itself.
bool FBitmapGrad::fillRowsOfOneSpread(const uint16_t* const* rows, int count, uint16_t* const* out,
                                      const Point& origin) const
{
    // Linear and circle shapes of some size have one spread everywhere:
    // their positions, and the taps of spreads that average nothing, go
    // several pixels at a time. Averaging taps stay per pixel.
    const bool linear = shape == ShapeLinear && lengthSquared > 0;
    const bool circle = shape == ShapeCircle && length > 0;
    if (!linear && !circle)
        return false;
    const int n = rampLength;
    float p0, s;
    // Only s is used from this call: it is the same for every pixel, so one corner stands for the
    // block.
    positionAt(origin.x, origin.y, p0, s);
    const bool average = smooth != 0 && s > 1;
    const GradientRowLoops& loops = gradientRowLoops();
    const float fn = static_cast<float>(n);
    const float cx = std::isfinite(centreX) ? std::trunc(centreX) : centreX;
    const float cy = std::isfinite(centreY) ? std::trunc(centreY) : centreY;
    const float scale = circle ? fn / length : 0;
    float p[kGradientRow], f[kGradientRow];
    int32_t first[kGradientRow], second[kGradientRow];
    RampTap spans[kGradientRow];
    int spanAt[kGradientRow];
    for (int r = 0; r < kGradientRow; ++r) {
        const float y = static_cast<float>(origin.y + r);
        if (linear) {
            loops.linear(p, origin.x, dx, y * dy, lengthSquared, startProjection, fn);
        } else {
            const float Y = y - cy;
            loops.circle(p, origin.x, cx, Y * Y, scale);
        }
        int spanCount = 0;
        if (!average) {
            loops.pairs(p, n, first, second, f);
        } else {
            int32_t averaging[kGradientRow];
            loops.ends(p, s, n, first, second, f, averaging);
            for (int c = 0; c < kGradientRow; ++c)
                if (averaging[c]) {
                    // A nonzero mark means the pixel needs a true average. Its tap is planned once
                    // here and then serves all the channels.
                    spans[spanCount] = planRampTap(p[c], s, false, true, n);
                    spanAt[spanCount++] = c;
                }
        }
        for (int k = 0; k < count; ++k)
            loops.mix(rows[k], n, first, second, f, out[k] + r * kGradientRow);
        // Runs after mix, so that the averages are what remains at these pixels.
        for (int q = 0; q < spanCount; ++q)
            readAveragingTap(rows, count, spans[q], n, out, r * kGradientRow + spanAt[q]);
    }
    return true;
}

// Expects out to hold rampChannels pointers, each to a full block of 64 by 64 samples, and the
// rows to be ready.
void FBitmapGrad::fillChannelBlocks(uint16_t* const* out, const Point& origin) const
{
    std::vector<const uint16_t*> rows(static_cast<size_t>(rampChannels));
    for (int k = 0; k < rampChannels; ++k)
        rows[static_cast<size_t>(k)] = channelRows.data() + static_cast<size_t>(k) * static_cast<size_t>(rampLength);
    if (fillRowsOfOneSpread(rows.data(), rampChannels, out, origin))
        return;
    // Only the angular shape closes on itself, so only there do the ramp's ends meet.
    const bool wrap = shape == ShapeAngular;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            float p, s;
            positionAt(origin.x + c, origin.y + r, p, s);
            const RampTap tap = planRampTap(p, s, wrap, smooth != 0, rampLength);
            for (int k = 0; k < rampChannels; ++k)
                out[k][r * 64 + c] = readRampTap(
                    channelRows.data() + static_cast<size_t>(k) * static_cast<size_t>(rampLength), tap, rampLength);
        }
}

// Called ahead of a fan-out, this lets the refresh() calls in the read methods find both flags
// clear.
void FBitmapGrad::buildReadState() { refresh(); }

void FBitmapGrad::getBlocks(PixBlkList& list, const Point& origin)
{
    refresh();
    if (shape == ShapeStrip) {
        // An empty stripCoverage means there is no strip to read, and the list is filled as empty.
        if (!stripCoverage.empty())
            return stripBlocks(&list, nullptr, origin);
        return list.fillEmpty(channels.count());
    }
    if (shape < ShapeLinear || shape > kMaxShape || !rowsReady())
        return list.fillEmpty(channels.count());
    list.empty();
    std::vector<uint16_t*> out(static_cast<size_t>(rampChannels));
    for (int k = 0; k < rampChannels; ++k) {
        list.add(PixBlk16(0));
        out[static_cast<size_t>(k)] = list.at(k).writableDataExpanded();
    }
    fillChannelBlocks(out.data(), origin);
}

// False means nothing was generated and the block is as it was passed in.
bool FBitmapGrad::generateBlock(PixBlk16& block, const Point& origin)
{
    refresh();
    if (shape == ShapeStrip) {
        if (stripCoverage.empty())
            return false;
        stripBlocks(nullptr, &block, origin);
        return true;
    }
    if (shape < ShapeLinear || shape > kMaxShape || !rowsReady())
        return false;
    uint16_t v;
    // One value for all pixels needs no positions at all.
    if (rampCoverageUniform(v)) {
        block = PixBlk16(v);
        return true;
    }
    uint16_t* out = block.writableDataExpanded();
    const uint16_t* row = coverageRow.data();
    // Coverage goes through the channel code as a single row with a single output.
    if (fillRowsOfOneSpread(&row, 1, &out, origin))
        return true;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            float p, s;
            positionAt(origin.x + c, origin.y + r, p, s);
            out[r * 64 + c] = sampleEntry(coverageRow.data(), p, s, false);
        }
    return true;
}

// Ignores the origin, since the answer holds for the whole gradient. 1 stands for no coverage,
// also without a ramp, 2 for full coverage and -1 for the rest, including a uniform value such as
// 0x8000.
int FBitmapGrad::classifyGenerated(const Point&)
{
    refresh();
    if (!ramp)
        return 1;
    uint16_t v;
    if (!rampCoverageUniform(v))
        return -1;
    return v == 0 ? 1 : v == 0xFFFF ? 2 : -1;
}

} // namespace QV

// The gradient's rows, the position of each pixel along the ramp and the
// samplers that read the rows there.
#include <cmath>
#include <cstring>

#include "engine/bitmap/FBitmapGrad.h"

namespace QV {

namespace {

constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kTwoPi = 6.2831855f;

// Brings a position into [0, n).
float wrapRampPosition(float p, int n)
{
    const float fn = static_cast<float>(n);
    p = std::fmod(p, fn);
    if (p < 0)
        p += fn;
    if (!(p < fn))
        p = 0;
    return p;
}

int clampRampIndex(long long i, int n) { return i < 0 ? 0 : i >= n ? n - 1 : static_cast<int>(i); }

} // namespace

void FBitmapGrad::freeRows()
{
    std::vector<uint16_t>().swap(channelRows);
    std::vector<uint16_t>().swap(coverageRow);
    rampLength = 0;
    rampChannels = 0;
}

bool FBitmapGrad::rampCoverageUniform(uint16_t& value) const
{
    // A hidden mask covers nothing: the rows take the default then.
    if (!ramp->mask || !ramp->mask->visible) {
        value = ramp->defaultValue();
        return true;
    }
    return ramp->maskUniformValue(value);
}

bool FBitmapGrad::prepareRows()
{
    if (ramp && rampDirty) {
        freeRows();
        ramp->getChannels();
        const int n = ramp->width;
        const int c = ramp->channelCount() > 0 ? ramp->channelCount() : 1;
        if (n > 0 && ramp->height > 0) {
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
            rampLength = n;
            rampChannels = c;
        }
        rampDirty = 0;
    }
    return ramp && rampLength > 0 && !channelRows.empty() && !coverageRow.empty();
}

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
        p = n * ((x * dx + y * dy) / lengthSquared - startProjection);
        s = n / length;
        break;
    case ShapeCircle: {
        if (!(length > 0))
            return;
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
        p = (ax > ay ? ax : ay) * n / length;
        s = n / length;
        break;
    }
    case ShapeRectangle: {
        if (!(rx > 0) || !(ry > 0))
            return;
        const float X = std::fabs(x - centreX), Y = std::fabs(y - centreY);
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
        if (r == 0) {
            p = 0;
            s = n;
        } else {
            p = (std::atan2(Y, X) - startAngle) * n * kInverseTwoPi;
            s = n / (r * kTwoPi);
        }
        break;
    }
    default: break;
    }
    if (!(s <= n))
        s = n;
}

uint16_t FBitmapGrad::sampleEntry(const uint16_t* row, float p, float s, bool wrap) const
{
    const int n = rampLength;
    if (!std::isfinite(p))
        return row[0];
    if (smooth && s > 1) {
        long long first;
        if (wrap) {
            p = wrapRampPosition(p, n);
            first = static_cast<long long>(std::floor(p));
        } else {
            const float fp = std::floor(p), fe = std::floor(p + s);
            if (fp < 1 && fe < 1)
                return row[0];
            if (fp >= static_cast<float>(n) && fe >= static_cast<float>(n))
                return row[n - 1];
            first = static_cast<long long>(fp);
        }
        const auto at = [&](long long i) -> float {
            if (wrap) {
                i %= n;
                return static_cast<float>(row[i]);
            }
            return static_cast<float>(row[clampRampIndex(i, n)]);
        };
        const float f = p - static_cast<float>(first);
        float w = 1 - f < s ? 1 - f : s;
        float sum = at(first) * w;
        float remaining = s - w;
        long long i = first + 1;
        while (remaining > 1) {
            sum += at(i);
            remaining -= 1;
            ++i;
        }
        sum += at(i) * remaining;
        return static_cast<uint16_t>(sum / s);
    }
    if (wrap) {
        p = wrapRampPosition(p, n);
        const int i = static_cast<int>(p);
        int j = static_cast<int>(p + 1);
        if (j >= n)
            j -= n;
        const float f = p - static_cast<float>(i);
        return static_cast<uint16_t>((1 - f) * static_cast<float>(row[i]) + f * static_cast<float>(row[j]));
    }
    if (p < 0)
        return row[0];
    if (p + 1 >= static_cast<float>(n))
        return row[n - 1];
    const int i = static_cast<int>(p);
    const float f = p - static_cast<float>(i);
    return static_cast<uint16_t>((1 - f) * static_cast<float>(row[i]) + f * static_cast<float>(row[i + 1]));
}

void FBitmapGrad::fillChannelBlocks(uint16_t* const* out, const Point& origin) const
{
    const bool wrap = shape == ShapeAngular;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            float p, s;
            positionAt(origin.x + c, origin.y + r, p, s);
            for (int k = 0; k < rampChannels; ++k)
                out[k][r * 64 + c] =
                    sampleEntry(channelRows.data() + static_cast<size_t>(k) * static_cast<size_t>(rampLength), p, s,
                                wrap);
        }
}

void FBitmapGrad::buildReadState()
{
    if (composeDirty) {
        prepareCompose();
        composeDirty = 0;
    }
    // The same rows or strip the first read would build.
    if (shape == ShapeStrip) {
        if (ramp && rampDirty)
            buildStrip();
    } else if (shape >= ShapeLinear && shape <= kMaxShape) {
        prepareRows();
    }
    // Asking once compacts the ramp's mask, which later asks then only read.
    uint16_t v;
    if (ramp)
        rampCoverageUniform(v);
}

void FBitmapGrad::getBlocks(PixBlkList& list, const Point& origin)
{
    if (composeDirty) {
        prepareCompose();
        composeDirty = 0;
    }
    if (shape == ShapeStrip) {
        if (ramp && rampDirty && !buildStrip())
            return list.fillEmpty(channels.count());
        if (!stripCoverage.empty())
            return stripBlocks(&list, nullptr, origin);
        return list.fillEmpty(channels.count());
    }
    if (shape < ShapeLinear || shape > kMaxShape || !prepareRows())
        return list.fillEmpty(channels.count());
    list.empty();
    std::vector<uint16_t*> out(static_cast<size_t>(rampChannels));
    for (int k = 0; k < rampChannels; ++k) {
        list.add(PixBlk16(0));
        out[static_cast<size_t>(k)] = list.at(k).writableDataExpanded();
    }
    fillChannelBlocks(out.data(), origin);
}

bool FBitmapGrad::generateBlock(PixBlk16& block, const Point& origin)
{
    if (shape == ShapeStrip) {
        if (ramp && rampDirty && !buildStrip())
            return false;
        if (stripCoverage.empty())
            return false;
        stripBlocks(nullptr, &block, origin);
        return true;
    }
    if (shape < ShapeLinear || shape > kMaxShape || !prepareRows())
        return false;
    uint16_t v;
    if (rampCoverageUniform(v)) {
        block = PixBlk16(v);
        return true;
    }
    uint16_t* out = block.writableDataExpanded();
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            float p, s;
            positionAt(origin.x + c, origin.y + r, p, s);
            out[r * 64 + c] = sampleEntry(coverageRow.data(), p, s, false);
        }
    return true;
}

int FBitmapGrad::classifyGenerated(const Point&)
{
    if (!ramp)
        return 1;
    uint16_t v;
    if (!rampCoverageUniform(v))
        return -1;
    return v == 0 ? 1 : v == 0xFFFF ? 2 : -1;
}

} // namespace QV

/*
 * Fills the area with mirrored copies of one wedge around its centre. margins resets the pass
 * state; the first band of each pass, recognised by its top row, advances the pass. Pass 0 copies
 * colours and mask into a private buffer, and pass 1 sends each output pixel through mapPixel to a
 * source point and through sample to a blended value. Bands must arrive from top to bottom,
 * because rowCounter_ alone tells which buffer rows a call covers.
 */
#include "filters/engines/artistic/FilterKaleidoscope.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/tiles/Memory.h"
#include "filters/engines/common/FilterAngles.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

void FilterKaleidoscope::BufferFree::operator()(uint16_t* p) const { memFree(p); }

FilterKaleidoscope::~FilterKaleidoscope() = default;

FilterKaleidoscopeWithData::FilterKaleidoscopeWithData(int32_t d, int32_t r, int32_t refl)
{
    divisions = std::clamp<int32_t>(d, 1, 10);
    rotation = r;
    reflection = refl == 1 ? 1 : 0;
    // The number of sectors is a power of two and so even, which lets plain and mirrored sectors
    // alternate all the way round. Four divisions give 16 sectors of 22.5 degrees.
    sectorAngle = 360.0f / static_cast<float>(1 << divisions);
}

void FilterKaleidoscope::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    top = bottom = left = right = 0;
    lines = kLines;
    kind = 1;
    pass_ = -1;
    rowCounter_ = 0;
}

void FilterKaleidoscope::setUp(const Rect& rect, int channels)
{
    W_ = std::abs(rect.right - rect.left) + 1;
    H_ = std::abs(rect.bottom - rect.top) + 1;
    cx_ = static_cast<float>(W_ - 1) * 0.5f;
    cy_ = static_cast<float>(H_ - 1) * 0.5f;
    // An area one pixel wide or high would give a centre of 0, by which mapPixel divides.
    if (cx_ == 0.0f)
        cx_ = 1.0f;
    if (cy_ == 0.0f)
        cy_ = 1.0f;
    channels_ = channels;
    // A buffer row holds W_ samples for each channel in turn, then W_ mask samples.
    rowLength_ = static_cast<size_t>(W_) * static_cast<size_t>(channels + 1);
    // The old buffer is freed first, so that two are never held at once.
    buffer_.reset();
    buffer_.reset(static_cast<uint16_t*>(workAlloc(sizeof(uint16_t) * rowLength_ * static_cast<size_t>(H_))));
}

void FilterKaleidoscope::mapPixel(float px, float py, float cx, float cy, int n, int rot, int refl, float sector,
                                  float& sx, float& sy)
{
    const double dx = px - cx, dy = cy - py;
    // The shorter axis is stretched so that the area becomes a square and the sectors are equal in
    // angle. With cx 50 and cy 100, a dx of 50 becomes 100. The result is squeezed back at the
    // end.
    double X = dx, Y = dy;
    if (cx <= cy)
        X = dx * cy / cx;
    else
        Y = dy * cx / cy;
    // Points beyond the rhombus through the middles of the sides are mirrored across its edge:
    // with big 100, (80, 60) becomes (40, 20).
    if (refl == 1 && std::fabs(dy) > cy - (cy / cx) * std::fabs(dx)) {
        const double big = std::max(cx, cy);
        const double x0 = X, y0 = Y;
        X = big - std::fabs(y0);
        // The fold drops the signs. With four or more sectors the quadrants mirror each other and
        // nothing is lost, but two sectors mirror only left to right, so the lower half must keep
        // its negative Y.
        Y = (n == 1 && py > cy) ? std::fabs(x0) - big : big - std::fabs(x0);
    }
    const double theta = std::atan2(X, Y);
    double deg = theta == 0.0 ? 0.0 : FilterAngles::radiansToDegrees(theta);
    if (deg < 0.0)
        deg += 360.0;
    // With sectors of 22.5 degrees, 30 degrees lies in sector 1, 7.5 degrees in, and is mirrored
    // to 15.
    const int k = static_cast<int>(deg / sector);
    double phi = std::fmod(deg, static_cast<double>(sector));
    if (k % 2 != 0)
        phi = sector - phi;
    const double psi = (phi + rot) * FilterAngles::kDegToRad;
    const double r = std::sqrt(X * X + Y * Y);
    double ox = r * std::sin(psi);
    if (cx <= cy)
        ox *= cx / cy;
    double oy = r * std::cos(psi);
    if (cx > cy)
        oy *= cy / cx;
    sx = static_cast<float>(cx + ox);
    sy = static_cast<float>(cy - oy);
}

void FilterKaleidoscope::sample(float sx, float sy, uint16_t* out) const
{
    float b = std::fabs(sx), e = std::fabs(sy);
    // Points past the far edge are mirrored back inside: with a width of 100, 103.5 becomes 95.5.
    if (b >= static_cast<float>(W_))
        b = static_cast<float>(W_) - (b - static_cast<float>(W_)) - 1.0f;
    if (e >= static_cast<float>(H_))
        e = static_cast<float>(H_) - (e - static_cast<float>(H_)) - 1.0f;
    // Mapped points stay within 2.5 sides of the area, so one mirror keeps
    // them above -2; the neighbours are clamped below.
    const int i = static_cast<int>(b), j = static_cast<int>(e);
    const double fx = b - i, fy = e - j;
    const int i0 = std::clamp(i, 0, W_ - 1), i1 = std::clamp(i + 1, 0, W_ - 1);
    const int j0 = std::clamp(j, 0, H_ - 1), j1 = std::clamp(j + 1, 0, H_ - 1);
    const uint16_t* r0 = buffer_.get() + rowLength_ * static_cast<size_t>(j0);
    const uint16_t* r1 = buffer_.get() + rowLength_ * static_cast<size_t>(j1);
    const size_t maskAt = static_cast<size_t>(channels_) * static_cast<size_t>(W_);
    const double m00 = r0[maskAt + i0], m10 = r0[maskAt + i1], m01 = r1[maskAt + i0], m11 = r1[maskAt + i1];
    if (m00 == 0 && m10 == 0 && m01 == 0 && m11 == 0) {
        std::fill_n(out, channels_ + 1, uint16_t(0));
        return;
    }
    const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    out[channels_] = static_cast<uint16_t>(std::clamp(w00 * m00 + w10 * m10 + w01 * m01 + w11 * m11, 0.0, 65535.0));
    // Colours are weighted by the mask, so empty pixels do not bleed in. Halfway between a full
    // pixel of 40000 and an empty one, the colour stays 40000 and the mask becomes 32767.
    const double k00 = w00 * m00 / 65535.0, k10 = w10 * m10 / 65535.0, k01 = w01 * m01 / 65535.0,
                 k11 = w11 * m11 / 65535.0;
    const double sum = k00 + k10 + k01 + k11;
    for (int c = 0; c < channels_; ++c) {
        const size_t o = static_cast<size_t>(c) * static_cast<size_t>(W_);
        double v = 0.0;
        // The sum can be zero when the only neighbours with a mask have no weight; the colour is
        // then 0.
        if (sum > 0.0)
            v = (k00 * r0[o + i0] + k10 * r0[o + i1] + k01 * r1[o + i0] + k11 * r1[o + i1]) / sum;
        out[c] = static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0));
    }
}

bool FilterKaleidoscope::processBuffer(Pinsel*, const Rect& rect, int strideArg, int, const Point& position, uint16_t*,
                                       int channels, uint16_t* const* source, uint16_t* sourceMask,
                                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    if (position.y == rect.top) {
        ++pass_;
        rowCounter_ = 0;
        if (pass_ == 0)
            setUp(rect, channels);
    }
    if (!buffer_ || pass_ > 1 || channels != channels_)
        return true;
    const int first = rowCounter_;
    rowCounter_ += kLines;
    // The last band may be shorter than kLines.
    const int rows = std::max(0, std::min(kLines, H_ - first));
    if (pass_ == 0) {
        for (int i = 0; i < rows; ++i) {
            uint16_t* row = buffer_.get() + rowLength_ * static_cast<size_t>(first + i);
            const ptrdiff_t at = static_cast<ptrdiff_t>(i) * strideArg;
            for (int c = 0; c < channels; ++c)
                std::copy_n(source[c] + at, W_, row + static_cast<size_t>(c) * W_);
            if (sourceMask)
                std::copy_n(sourceMask + at, W_, row + static_cast<size_t>(channels) * W_);
            else
                std::fill_n(row + static_cast<size_t>(channels) * W_, W_, uint16_t(0xFFFF));
        }
        return true;
    }
    // Workers only read the buffer and write separate rows; each has its own out array.
    ParallelRows::run(rows, 1, [&](int lo, int hi) {
        std::vector<uint16_t> out(static_cast<size_t>(channels_) + 1);
        for (int i = lo; i <= hi; ++i) {
            const ptrdiff_t at = static_cast<ptrdiff_t>(i) * strideArg;
            const float py = static_cast<float>(first + i);
            for (int x = 0; x < W_; ++x) {
                float sx, sy;
                mapPixel(static_cast<float>(x), py, cx_, cy_, divisions, rotation, reflection, sectorAngle, sx, sy);
                sample(sx, sy, out.data());
                for (int c = 0; c < channels_; ++c)
                    destination[c][at + x] = out[static_cast<size_t>(c)];
                if (destinationMask)
                    destinationMask[at + x] = out[static_cast<size_t>(channels_)];
            }
        }
    });
    return true;
}

} // namespace QV

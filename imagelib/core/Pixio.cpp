/*
 * Moves pictures row by row between pixel parties. iPIXIO gives the default answers a party falls
 * back on, iFLT is a party that pulls from a source, and QViFltCopy pushes the pulled rows into a
 * target. chooseMode picks the element type both ends support, and its result is the mode handed
 * to run. The stages of one transfer share a Progress, through which a stop answer from the user
 * interface ends the work as an exception.
 */
#include "imagelib/core/Pixio.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imagelib/core/ImageLIB.h"

// ---- base answers -----------------------------------------------------------

iPIXIO::iPIXIO() = default;
iPIXIO::~iPIXIO() = default;
int iPIXIO::negotiate(const PixCaps_t&, const PixCaps_t&) { return 1; }
int iPIXIO::caps(PixCaps_t&) { return 1; }
int iPIXIO::getFormat(int, int, PixInfo_t&) { return 0; }
int iPIXIO::getImage(int, ImgInfo_t&) { return 1; }
int iPIXIO::setFormat(int, const ImgInfo_t&, PixInfo_t&, const PixInfo_t&, int) { return 0; }
int iPIXIO::discard(int) { return 1; }
int iPIXIO::begin(int) { return 1; }
int iPIXIO::end(int) { return 1; }
int iPIXIO::abort(int, const iXERR&) { return 1; }
// The base supports no element type: -1, even for a count of 0, is what makes chooseMode's probes
// fail for a type that a party does not override.
int iPIXIO::getPix(int, int, int, int, uint16_t*, int&) { return -1; }
int iPIXIO::getPix(int, int, int, int, uint8_t*, int&) { return -1; }
int iPIXIO::getPix(int, int, int, RGB64_t*, int&) { return -1; }
int iPIXIO::getPix(int, int, int, RGB32_t*, int&) { return -1; }
int iPIXIO::putPix(int, int, int, int, const uint16_t*, int) { return -1; }
int iPIXIO::putPix(int, int, int, int, const uint8_t*, int) { return -1; }
int iPIXIO::putPix(int, int, int, const RGB64_t*, int) { return -1; }
int iPIXIO::putPix(int, int, int, const RGB32_t*, int) { return -1; }
int iPIXIO::prepare() { return 1; }
int iPIXIO::release() { return 1; }
int iPIXIO::setSrcRect(int, const ImgInfo_t&, Rect&, Rect&) { return 1; }
int iPIXIO::setDstRect(int, const ImgInfo_t&, Rect&, Rect&) { return 1; }
iUI* iPIXIO::ui() { return nullptr; }
int iPIXIO::lostData(int) { return 0; }
int iPIXIO::noteLostData(int) { return 0; }

iUI::iUI() = default;
iUI::~iUI() = default;
int iUI::reserved1(int, int, int) { return 0; }
int iUI::reserved2(int, int, int) { return 3; }
int iUI::reserved3(int) { return 0; }
int iUI::progress(int) { return 1; }
int iUI::poll() { return 1; }

void pollOrStop(iUI* ui)
{
    if (ui && ui->poll() == 0)
        throw ImageLIB::Err(kErrStopped);
}

void Progress::report(int64_t n, int64_t newTotal)
{
    // A total given once stays in force for later calls that pass none.
    done = n;
    if (newTotal >= 1)
        total = newTotal;
    int64_t pct;
    // An unknown total counts as finished. Otherwise n is scaled into low..high: with low 50, high
    // 100 and total 200, n = 50 gives 50 + 50 * 50 / 200 = 62. A negative n gives low.
    if (total < 1 || n >= total)
        pct = high;
    else
        pct = low + (int64_t(high) - low) * std::max<int64_t>(n, 0) / total;
    if (pct != last && ui) {
        // Stored before the callback runs, so the percentage counts as reported even when the
        // answer is stop and the throw follows.
        last = static_cast<int32_t>(pct);
        if (ui->progress(static_cast<int>(pct)) == 0)
            throw ImageLIB::Err(kErrStopped);
    } else {
        last = static_cast<int32_t>(pct);
    }
}

// ---- iFLT -------------------------------------------------------------------

iFLT::iFLT(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress)
    : progress_(&progress), source_(&source), srcRect_{0, 0, source.info.width, source.info.height},
      dstRect_{0, 0, target.width, target.height}, srcInfo_(source.info), dstInfo_(target), caps_(caps)
{
}

iFLT::~iFLT() = default;

int iFLT::getPix(int x, int y, int plane, int count, uint16_t* buf, int& flags)
{
    // A count of 0, as chooseMode probes with, is answered here without asking the source; the
    // other three gets do the same.
    if (count < 1)
        return count;
    return source_->io->getPix(x, y, plane, count, buf, flags);
}

int iFLT::getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags)
{
    if (count < 1)
        return count;
    return source_->io->getPix(x, y, plane, count, buf, flags);
}

int iFLT::getPix(int x, int y, int count, RGB64_t* buf, int& flags)
{
    if (count < 1)
        return count;
    return source_->io->getPix(x, y, count, buf, flags);
}

int iFLT::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    return source_->io->getPix(x, y, count, buf, flags);
}

int chooseMode(PixPort& target, PixPort& source, const PixCaps_t& caps)
{
    // RGB32 is the fallback and is not probed. The three tests below need different target
    // formats, so at most one of them can replace it.
    int mode = kModeRGB32;
    int f = 0;
    auto probe8 = [&] {
        int fl = 0;
        // A count of 0 asks only whether the type is supported, so the null buffers are not
        // touched; the casts select the 8-bit overloads.
        return target.io->putPix(0, 0, 0, 0, static_cast<const uint8_t*>(nullptr), 0) == 0 &&
               source.io->getPix(0, 0, 0, 0, static_cast<uint8_t*>(nullptr), fl) == 0;
    };
    if (target.info.format == kPixIndexed && source.info.format == kPixIndexed && target.info.pixBit == 8 &&
        source.info.pixBit == 8 && probe8())
        mode = kModeIndex8;
    if (caps.fmtCaps(kPixMask) && target.info.format == kPixMask && source.info.format == kPixMask &&
        target.info.pixBit == 8 && source.info.pixBit == 8 && probe8())
        mode = kModeChannel8;
    // Sixteen-bit transfer needs the negotiated caps as well as both ends; a default PixCaps_t,
    // with maxSampleBits 8, rules it out.
    if (caps.maxSampleBits >= 16 && target.info.format == kPixTrue &&
        (source.info.format == kPixTrue || source.info.format == kPixGrey) && target.info.sampleBits == 16 &&
        source.info.sampleBits == 16 &&
        target.io->putPix(0, 0, 0, static_cast<const RGB64_t*>(nullptr), 0) == 0 &&
        source.io->getPix(0, 0, 0, static_cast<RGB64_t*>(nullptr), f) == 0)
        mode = kModeRGB64;
    return mode;
}

// ---- composition --------------------------------------------------------------

namespace {
// p over bg, both of samples 0 to Max.
template <class Pixel, int64_t Max>
Pixel composeOverSame(Pixel p, Pixel bg)
{
    // The background comes back whole, its own alpha included, whereas a partly transparent pixel
    // below gets alpha Max.
    if (p.a == 0)
        return bg;
    if (p.a == Max)
        return p;
    using Sample = decltype(p.a);
    // Worked in 64 bits because 65535 * 65535 does not fit in 32. With Max 255, v 200 over b 100
    // at alpha 128 gives 100 + 12800 / 255 = 150; division truncates, so results lean towards the
    // background.
    auto mix = [a = int64_t(p.a)](int64_t v, int64_t b) { return static_cast<Sample>(b + (v - b) * a / Max); };
    return Pixel{mix(p.b, bg.b), mix(p.g, bg.g), mix(p.r, bg.r), Sample(Max)};
}
} // namespace

RGB32_t composeOver(RGB32_t p, RGB32_t bg) { return composeOverSame<RGB32_t, 255>(p, bg); }

RGB64_t composeOver(RGB64_t p, RGB32_t bg)
{
    // Multiplying by 257 widens 8 bits to 16 exactly: 0 stays 0 and 255 becomes 65535.
    RGB64_t b{uint16_t(bg.b * 257), uint16_t(bg.g * 257), uint16_t(bg.r * 257), uint16_t(bg.a * 257)};
    return composeOverSame<RGB64_t, 65535>(p, b);
}

int composeValue(int v, int bg, int alpha)
{
    // Alphas outside 0 to 255 are taken as the nearer end, so the result stays between bg and v.
    if (alpha <= 0)
        return bg;
    if (alpha >= 255)
        return v;
    return bg + (v - bg) * alpha / 255;
}

// ---- QViFltCopy -------------------------------------------------------------

QViFltCopy::QViFltCopy(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress)
    : iFLT(caps, target, source, progress)
{
}

QViFltCopy::~QViFltCopy() = default;

int QViFltCopy::setup(uint32_t copyFlags, const uint32_t* background)
{
    copyFlags_ = copyFlags;
    // A null background keeps the current one, which starts as opaque white. Call this before run,
    // which reads both values.
    if (background)
        background_ = *background;
    return 1;
}

// One row of colour pixels from source row sy (W wide) to target row ty
// (V wide): opaque when the source has no alpha, mirrored when asked, and
// composed onto the background when flattening.
template <class Pixel>
void QViFltCopy::copyColourRow(iPIXIO& src, int sy, int W, iPIXIO& dst, int ty, int V, std::vector<Pixel>& b,
                               int& flags, bool flatten, RGB32_t bg)
{
    src.getPix(0, sy, W, b.data(), flags);
    if (!srcInfo_.hasAlpha)
        flags |= kRunOpaque;
    // Only the W pixels just read are reversed, as the buffer may be longer. Since V are then put,
    // a mirrored row with W 5 and V 3 sends source pixels 4, 3, 2.
    if (copyFlags_ & kMirror)
        std::reverse(b.begin(), b.begin() + W);
    if (flatten && !(flags & kRunOpaque)) {
        for (int i = 0; i < W; ++i)
            b[size_t(i)] = composeOver(b[size_t(i)], bg);
        // Replaces the flags rather than adding to them: after composition a kRunTransparent from
        // the source no longer holds.
        flags = kRunOpaque;
    }
    dst.putPix(0, ty, V, b.data(), flags);
}

int QViFltCopy::run(PixPort& target, int mode)
{
    if (mode < 0 || mode > 3)
        return 1;
    const int W = srcRect_.width();
    const int V = dstRect_.width();
    const int H = dstRect_.height();
    // Room for the wider of the two rows, since W pixels are read into the buffer and V are put
    // from it.
    const int N = std::max({W, V, 1});
    std::vector<RGB32_t> b32;
    std::vector<RGB64_t> b64;
    std::vector<uint8_t> b8;
    if (mode == kModeRGB32)
        b32.resize(static_cast<size_t>(N));
    else if (mode == kModeRGB64)
        b64.resize(static_cast<size_t>(N));
    else
        b8.resize(static_cast<size_t>(N));
    const bool flatten = (caps_.flags & PixCaps_t::kFlatten) != 0;
    const RGB32_t bg = RGB32_t::fromWord(background_);
    iPIXIO* src = source_->io;
    iPIXIO* dst = target.io;
    progress_->report(0);
    for (int r = 0; r < H; ++r) {
        // Rows are flipped only when kUpsideDown comes with a side to flip. For H 4 and
        // kFlipSource, row 0 reads source row 3 and writes target row 0; with both sides flipped
        // the picture keeps its orientation but travels from the bottom up.
        int sy = ((copyFlags_ & kUpsideDown) && (copyFlags_ & kFlipSource)) ? H - 1 - r : r;
        int ty = ((copyFlags_ & kUpsideDown) && (copyFlags_ & kFlipTarget)) ? H - 1 - r : r;
        // Cleared for each row because copyColourRow adds kRunOpaque to it, and a leftover could
        // keep the next row from being composed.
        int flags = 0;
        switch (mode) {
        case kModeRGB32:
            copyColourRow(*src, sy, W, *dst, ty, V, b32, flags, flatten, bg);
            break;
        case kModeRGB64:
            copyColourRow(*src, sy, W, *dst, ty, V, b64, flags, flatten, bg);
            break;
        // Both 8-bit modes land here. Their values are indexes or mask samples, so they are moved
        // without composition.
        default:
            src->getPix(0, sy, 0, W, b8.data(), flags);
            if (copyFlags_ & kMirror)
                std::reverse(b8.begin(), b8.begin() + W);
            dst->putPix(0, ty, 0, V, b8.data(), flags);
            break;
        }
        // Measured against the total already in the shared Progress, as run sets none. A stop
        // answer throws from here and leaves the remaining rows unwritten.
        progress_->report(r);
    }
    progress_->report(H);
    return 1;
}

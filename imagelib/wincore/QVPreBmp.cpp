/*
 * Draws incoming pixel runs into a 32-bit bitmap and reports progress on them. setFormat() works
 * out the centred placement and paints the backdrop for image 0; putPix() shifts its runs by that
 * placement, so it has to come later. setDstRect() keeps the incoming area, which progress() uses
 * to space its pauses. The atomic cancel flag reaches the loader as a 0 from progress() or poll().
 */
#include "imagelib/wincore/QVPreBmp.h"

#include <algorithm>
#if !defined(_WIN32)
#include <time.h>
#endif

QVPreBmp::QVPreBmp(bitmap_t& bmp, const Rect& box) : QVBmpIO(bmp), box_(box) {}
QVPreBmp::~QVPreBmp() = default;

int QVPreBmp::caps(PixCaps_t& c)
{
    c.maxWidth = 30000;
    c.maxHeight = 30000;
    c.maxSampleBits = 8;
    c.maxSubImages = 1;
    c.maxImages = 1;
    c.flags |= PixCaps_t::kPreview | PixCaps_t::kSmallBuffers | PixCaps_t::kClipCanvas | PixCaps_t::kWholeRange;
    return 1;
}

int QVPreBmp::setDstRect(int, const ImgInfo_t&, Rect& dst, Rect&)
{
    // Kept before dst is overwritten: progress() counts its work in the caller's pixels, not in
    // those of the bitmap.
    region_ = dst;
    dst = Rect{0, 0, bmp_.width(), bmp_.height()};
    return 1;
}

void QVPreBmp::fill(const Rect& r, uint32_t colour)
{
    if (bmp_.pixBit() != 32 || !bmp_.imagePtr(0))
        return;
    int l = std::max(0, r.left), t = std::max(0, r.top);
    int rr = std::min(bmp_.width(), r.right), b = std::min(bmp_.height(), r.bottom);
    for (int y = t; y < b; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(bmp_.imagePtr(y));
        // A rectangle wholly left of the bitmap has rr below l; the max() turns that into an empty
        // range instead of a reversed one.
        std::fill(row + l, row + std::max(l, rr), colour);
    }
}

void QVPreBmp::clear()
{
    fill(Rect{0, 0, bmp_.width(), bmp_.height()}, background());
    repaint();
}

int QVPreBmp::setFormat(int image, const ImgInfo_t&, PixInfo_t& out, const PixInfo_t& src, int)
{
    placement_ = W32Rect(0, 0, bmp_.width(), bmp_.height());
    placement_.fitSize(W32Rect(0, 0, src.width, src.height), 0);
    out.width = placement_.width();
    out.height = placement_.height();
    out.format = kPixTrue;
    out.pixBit = bmp_.pixBit();
    out.pixPlane = bmp_.pixPlane();
    out.palNum = bmp_.palNum();
    out.orientation = 0;
    out.reserved10 = 0;
    out.xDpi = src.xDpi;
    out.yDpi = src.yDpi;
    out.hasAlpha = src.hasAlpha;
    // Nonzero for any image after the first: the backdrop is then left alone and putPix() blends
    // over the pixels already drawn.
    keepBackground_ = image;
    if (image == 0) {
        fill(Rect{0, 0, bmp_.width(), bmp_.height()}, background());
        fill(placement_, kWhite);
        repaint();
    }
    return 1;
}

uint32_t QVPreBmp::checker(int x, int y) const
{
    // Half the remainder shifts the pattern so both edges share the cut squares; adding kSquare
    // keeps the dividend from going negative. At width 101 the shift is 1: x = 0 gives 6 / 7 = 0,
    // x = 1 gives 7 / 7 = 1.
    int col = (x - (bmp_.width() % kSquare) / 2 + kSquare) / kSquare;
    int row = (y - (bmp_.height() % kSquare) / 2 + kSquare) / kSquare;
    return ((col ^ row) & 1) == 0 ? kCheckDark : kCheckLight;
}

namespace {
// The division truncates: 255 over 204 at alpha 128 gives 204 + 51 * 128 / 255 = 229.
uint8_t blend(int p, int bg, int a) { return static_cast<uint8_t>(bg + (p - bg) * a / 255); }
} // namespace

int QVPreBmp::putPix(int x, int y, int count, const RGB32_t* buf, int flags)
{
    if (count < 1)
        return count;
    x += placement_.left;
    y += placement_.top;
    if (!buf || bmp_.pixBit() != 32 || !inside(x, y, count))
        return -1;
    uint32_t* row = reinterpret_cast<uint32_t*>(bmp_.imagePtr(y)) + x;
    if (flags & kRunOpaque) {
        for (int i = 0; i < count; ++i)
            row[i] = buf[i].word();
    } else if (flags & kRunTransparent) {
        if (!keepBackground_)
            for (int i = 0; i < count; ++i)
                row[i] = checker(x + i, y);
    } else {
        for (int i = 0; i < count; ++i) {
            RGB32_t p = buf[i];
            RGB32_t bg = RGB32_t::fromWord(keepBackground_ ? row[i] : checker(x + i, y));
            if (p.a == 0)
                p = bg;
            else if (p.a != 255)
                p = RGB32_t{blend(p.b, bg.b, p.a), blend(p.g, bg.g, p.a), blend(p.r, bg.r, p.a), 255};
            p.a = 255;
            row[i] = p.word();
        }
    }
    return count;
}

// The window's own sink (the dialog's preview) sleeps through the system.
void QVPreBmp::pause()
{
#if !defined(_WIN32)
    timespec t{0, 20 * 1000 * 1000};
    nanosleep(&t, nullptr);
#endif
}

int QVPreBmp::progress(int percent)
{
    repaint();
    if (percent == 0) {
        nextPause_ = kPauseStep;
    } else {
        // 64 bits, since 30000 x 30000 pixels times 100 does not fit an int.
        int64_t done = int64_t(region_.width()) * region_.height() * percent / 100;
        if (percent == 100 || done >= nextPause_) {
            pause();
            nextPause_ += kPauseStep;
        }
    }
    return cancel_.load() ? 0 : 1;
}

/*
 * Keeps two memory contexts, one with a colour bitmap and one with a one-bit mask selected, and
 * remakes them only when the target's colour depth has changed. The contexts may be used once
 * readyFor has answered true.
 */
#include "engine/host/WdcStripSurface.h"

namespace QV {

WdcStripSurface::WdcStripSurface() : thread_(::GetCurrentThreadId()) {}

WdcStripSurface::~WdcStripSurface() { release(); }

void WdcStripSurface::release()
{
    // The original bitmap goes back first, since GDI does not delete one that is still selected.
    if (dc_) {
        ::SelectObject(dc_, oldBitmap_);
        ::DeleteDC(dc_);
    }
    if (maskDc_) {
        ::SelectObject(maskDc_, oldMask_);
        ::DeleteDC(maskDc_);
    }
    if (bitmap_)
        ::DeleteObject(bitmap_);
    if (mask_)
        ::DeleteObject(mask_);
    bitmap_ = mask_ = nullptr;
    dc_ = maskDc_ = nullptr;
    oldBitmap_ = oldMask_ = nullptr;
    bits_ = 0;
}

bool WdcStripSurface::readyFor(HDC target, int width, int height)
{
    if (::GetCurrentThreadId() != thread_ || width > kWidth || height > kHeight)
        return false;
    // Later strips of a pass end here. After a failed attempt dc_ is null, so the next strip tries
    // again.
    if (dc_ && formatRead_)
        return true;
    const int targetBits = ::GetDeviceCaps(target, BITSPIXEL) * ::GetDeviceCaps(target, PLANES);
    formatRead_ = true;
    if (dc_ && bits_ == targetBits)
        return true;
    release();
    bitmap_ = ::CreateCompatibleBitmap(target, kWidth, kHeight);
    mask_ = ::CreateBitmap(kWidth, kHeight, 1, 1, nullptr);
    dc_ = ::CreateCompatibleDC(target);
    maskDc_ = ::CreateCompatibleDC(target);
    if (!bitmap_ || !mask_ || !dc_ || !maskDc_) {
        release();
        return false;
    }
    oldBitmap_ = ::SelectObject(dc_, bitmap_);
    oldMask_ = ::SelectObject(maskDc_, mask_);
    bits_ = targetBits;
    return true;
}

} // namespace QV

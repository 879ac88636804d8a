#pragma once
// The off-screen bitmap and mask through which a view's strips get their
// overlays, kept from one strip to the next: making and freeing them costs
// far more than a strip's pixels. Made for the target's format at the
// first strip that needs it. GDI objects selected into memory contexts
// serve one thread at a time: the surface serves the thread that made it.
#include <windows.h>

#include "engine/host/ViewPainter.h"

namespace QV {

class WdcStripSurface {
public:
    static constexpr int kWidth = ViewPainter::kMaxStripTiles * 64, kHeight = 64;

    WdcStripSurface();
    ~WdcStripSurface();
    WdcStripSurface(const WdcStripSurface&) = delete;
    WdcStripSurface& operator=(const WdcStripSurface&) = delete;

    // Whether it holds a strip of that size for the target, made or remade
    // for the target's format; false on another thread than its maker's,
    // for a larger strip, or when a bitmap or context could not be made.
    bool readyFor(HDC target, int width, int height);
    // A paint pass starts: its target's format is read again, once (each
    // read asks the window system for the display's settings).
    void newPass() { formatRead_ = false; }
    HDC dc() const { return dc_; }
    HDC maskDc() const { return maskDc_; }

private:
    void release();

    DWORD thread_;
    HBITMAP bitmap_ = nullptr, mask_ = nullptr;
    HDC dc_ = nullptr, maskDc_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr, oldMask_ = nullptr;
    int bits_ = 0;
    bool formatRead_ = false;
};

} // namespace QV

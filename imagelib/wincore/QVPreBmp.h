#pragma once
// The preview's pixel sink: fits the image into a 32-bit bitmap, centred on
// a white rectangle over the dialog colour, transparent pixels over a
// checkerboard. Its iUI part reports progress and answers the cancel flag.
#include <atomic>
#include <cstdint>

#include "imagelib/core/Codec.h"
#include "imagelib/wincore/QVBmpIO.h"

class TARVLIB_API QVPreBmp : public QVBmpIO, public iUI {
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr uint32_t kCheckDark = 0xFFCCCCCCu;
    static constexpr uint32_t kCheckLight = 0xFFF0F0F0u;
    static constexpr int kSquare = 7;
    static constexpr int64_t kPauseStep = 40000;

    // box: the preview control's client rectangle.
    QVPreBmp(bitmap_t& bmp, const Rect& box);
    ~QVPreBmp() override;

    int caps(PixCaps_t& caps) override;
    int setFormat(int image, const ImgInfo_t& img, PixInfo_t& proposed, const PixInfo_t& sender,
                  int noAlpha) override;
    int putPix(int x, int y, int count, const RGB32_t* buf, int flags) override;
    int setDstRect(int image, const ImgInfo_t& img, Rect& dst, Rect& src) override;
    iUI* ui() override { return this; }
    using QVBmpIO::getPix;
    using QVBmpIO::putPix;

    int reserved1(int, int, int) override { return 0; }
    int reserved2(int, int, int) override { return 3; }
    int reserved3(int) override { return 0; }
    int progress(int percent) override;
    int poll() override { return cancel_.load() ? 0 : 1; }

    // The checkerboard colour at a bitmap position.
    uint32_t checker(int x, int y) const;
    // Fills the bitmap with the background colour and repaints.
    void clear();

    const W32Rect& placement() const { return placement_; }
    const Rect& region() const { return region_; }

protected:
    // Seams of the window that shows the bitmap.
    virtual void repaint() {}
    virtual uint32_t background() const { return 0xFFF0F0F0u; }
    virtual void pause();

    Rect box_;
    Rect region_;
    W32Rect placement_;
    int keepBackground_ = 0;
    std::atomic<int> cancel_{0};
    int64_t nextPause_ = kPauseStep;

private:
    void fill(const Rect& r, uint32_t colour);
};

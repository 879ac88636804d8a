#pragma once
// Pixel sinks over a bitmap of the library: QVBmpIO over a 24- or 32-bit
// section bitmap (any bitmap_t), QVDibIO over a DIBmp.
#include "imagelib/core/DIBmp.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/wincore/QVImageSink.h"

// The runs of 32-bit pixels both sinks override.
#define TARV_SINK_MEMBERS \
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override; \
    int putPix(int x, int y, int count, const RGB32_t* buf, int flags) override; \
    using iPIXIO::getPix; \
    using iPIXIO::putPix;

class TARVLIB_API QVBmpIO : public QVImageSink {
public:
    explicit QVBmpIO(bitmap_t& bmp) : QVImageSink(bmp), bmp_(bmp) {}
    ~QVBmpIO() override;
    TARV_SINK_MEMBERS

protected:
    // True when the run lies inside the bitmap.
    bool inside(int x, int y, int count) const;
    bitmap_t& bmp_;
};

class TARVLIB_API QVDibIO : public QVImageSink {
public:
    explicit QVDibIO(DIBmp& dib) : QVImageSink(dib), dib_(dib) {}
    ~QVDibIO() override;
    TARV_SINK_MEMBERS

private:
    DIBmp& dib_;
};

#undef TARV_SINK_MEMBERS

#pragma once
// The common shape of the read-only handlers that decode rows forward into
// a band bitmap (PCX, Targa, Photo CD): probe, open and close, format,
// begin, runs of RGB32 in row order, end.
#include <cstdint>
#include <memory>
#include <mutex>

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/common/FormatUtil.h"

namespace tarv::fmt {

class BandReader : public iIMGIO, public iPIXIO {
public:
    BandReader();
    ~BandReader() override;

    DLGINFO* loadPages(DLGUI** pages, int desc) override;
    DLGINFO* savePages(DLGUI** pages, int desc) override;
    int readHeader(const char* name, ImgFileInfo_t& info, int desc) override;
    int open(ImgFileInfo_t& info, const PixCaps_t& caps, DLGINFO* options, int mode, iUI* ui) override;
    int close() override;
    iPIXIO* pixio() override { return this; }
    std::recursive_mutex* handlerLock() override { return &lock_; }

    int caps(PixCaps_t& caps) override;
    int getFormat(int image, int subImage, PixInfo_t& info) override;
    int begin(int image) override;
    int end(int image) override;
    int abort(int image, const iXERR& err) override;
    using iPIXIO::getPix;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    int prepare() override { return 1; }
    int release() override;

protected:
    // Reads and checks the header from the stream's start into info.
    virtual void parseHeader(iFSIO& s, ImgFileInfo_t& info) = 0;
    virtual int32_t maxSide() const { return 30000; }
    // Bits per pixel of the band; the band's palette, the data's start.
    virtual int bandBits() const = 0;
    virtual void startRows(DIBmp& band) = 0;
    // Decodes the next stored row into row (the band's row bytes).
    virtual void decodeRow(uint8_t* row) = 0;
    virtual void finishRows() {}
    // Band budgets in KB, largest first, ending with 0.
    virtual const int* budgets() const;
    // Converts count pixels from band row bandY, column x.
    virtual void convert(int x, int bandY, int count, RGB32_t* out) const;

    iFSIO& stream() { return *stream_; }
    std::unique_ptr<iFSIO> stream_;
    ImgFileInfo_t info_;
    DIBmp band_;
    iUI* ui_ = nullptr;

private:
    std::recursive_mutex lock_;
    OpenLock openLock_;
    DLGINFO loadInfo_;
    DLGINFO saveInfo_;
    int mode_ = 0;
    bool headerRead_ = false;
    int32_t bandFirst_ = 0;
    int32_t bandEnd_ = 0;
    int32_t bandRows_ = 0;
};

} // namespace tarv::fmt

#pragma once
// The Targa reader: colour-mapped, true-colour and grey images, raw or
// run-length, delivered in stored row order with their orientation.
#include <cstdint>
#include <memory>

#include "imagelib/formats/common/BandReader.h"

namespace TGA_FILE {

struct TgaHeader {
    int32_t idLength = 0;
    int32_t mapType = 0;
    int32_t type = 0;
    int32_t mapFirst = 0;
    int32_t mapLength = 0;
    int32_t mapBits = 0;
    int32_t depth = 0;
    int32_t descriptor = 0;
    bool rle = false;
    int32_t version = 1;      // 2 with the footer
    int32_t attributes = 0;   // from the extension area
    int64_t dataOffset = 0;
    int64_t fileLength = 0;
};

class TgaIO : public tarv::fmt::BandReader {
public:
    const FMTDESC* loadDesc() override;
    const TgaHeader& header() const { return hdr_; }

protected:
    void parseHeader(iFSIO& s, ImgFileInfo_t& info) override;
    int bandBits() const override { return hdr_.depth; }
    void startRows(DIBmp& band) override;
    void decodeRow(uint8_t* row) override;
    void finishRows() override { rd_.reset(); }

private:
    TgaHeader hdr_;
    std::unique_ptr<tarv::fmt::ByteReader> rd_;
    int32_t bpp_ = 1;
    int32_t pktLeft_ = 0;
    bool pktRun_ = false;
    uint8_t pktPixel_[4] = {0, 0, 0, 0};
};

} // namespace TGA_FILE

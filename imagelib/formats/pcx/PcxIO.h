#pragma once
// The PCX reader: single-plane, planar and 24-bit images, raw or run-length.
#include <cstdint>
#include <memory>
#include <vector>

#include "imagelib/formats/common/BandReader.h"

namespace PCX_FILE {

struct PcxHeader {
    int32_t kind = 0;   // 0 planar 1 x 2, 1 other planar, 2 up to 16 colours, 3 256 colours or 24 bits
    int32_t version = 0;
    int32_t encoding = 0;
    int32_t bitsPerPlane = 0;
    int32_t planes = 0;
    int32_t bytesPerLine = 0;
    int64_t fileLength = 0;
    int32_t palCount = 0;
    RGB32_t palette[256];
};

class PcxIO : public tarv::fmt::BandReader {
public:
    const FMTDESC* loadDesc() override;

protected:
    void parseHeader(iFSIO& s, ImgFileInfo_t& info) override;
    int bandBits() const override;
    void startRows(DIBmp& band) override;
    void decodeRow(uint8_t* row) override;
    void finishRows() override { rd_.reset(); }

private:
    PcxHeader hdr_;
    std::unique_ptr<tarv::fmt::ByteReader> rd_;
    std::vector<uint8_t> line_;
    int32_t runLeft_ = 0;
    uint8_t runValue_ = 0;
};

} // namespace PCX_FILE

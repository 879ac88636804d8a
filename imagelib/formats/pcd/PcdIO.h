#pragma once
// The Photo CD reader: the three stored resolutions of an image pack, as
// RGB or grey.
#include <cstdint>
#include <vector>

#include "imagelib/formats/common/BandReader.h"

namespace PCD_FILE {

class PcdIO : public tarv::fmt::BandReader {
public:
    struct LoadInfo {
        iIMGIO::DLGINFO head;
        int32_t shown = 0;
        int32_t sizeChoice = 2;   // 0 Base/16, 1 Base/4, 2 Base
        int32_t grey = 0;
    };
    class LoadOptDlg;   // the load option page (Windows)

    const FMTDESC* loadDesc() override;
    DLGINFO* loadPages(DLGUI** pages, int desc) override;
    DLGINFO* savePages(DLGUI** pages, int desc) override;
    int readHeader(const char* name, ImgFileInfo_t& info, int desc) override;
    int loadDIB(const char* name, int32_t unused, DIBmp& dib, int desc) override;
    int caps(PixCaps_t& caps) override;
    int getFormat(int image, int subImage, PixInfo_t& info) override;
    int begin(int image) override;
    int setSrcRect(int image, const ImgInfo_t& img, Rect& dst, Rect& src) override;

    LoadInfo& loadInfo() { return loadInfo_; }

    // Image data offset of a stored width.
    static int64_t imageOffset(int32_t width);
    // One pixel from luminance and chroma (grey: min(L, 255) in all three).
    static RGB32_t convert(int y, int c1, int c2, bool grey);

protected:
    void parseHeader(iFSIO& s, ImgFileInfo_t& info) override;
    int bandBits() const override { return 24; }
    const int* budgets() const override;
    void startRows(DIBmp& band) override;
    void decodeRow(uint8_t* row) override;

private:
    void decodePair(iFSIO& s, int64_t pairIndex, int32_t width, bool grey, uint8_t* row0, uint8_t* row1);

    LoadInfo loadInfo_;
    int32_t sizeIndex_ = 2;
    bool grey_ = false;
    int32_t nextRow_ = 0;
    std::vector<uint8_t> pairBuf_;
    std::vector<uint8_t> secondRow_;
};

} // namespace PCD_FILE

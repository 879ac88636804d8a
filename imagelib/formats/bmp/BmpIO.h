#pragma once
// The BMP handler: reads uncompressed, masked and run-length files, writes
// uncompressed 4-, 8- and 24-bit files.
#include <cstdint>
#include <memory>
#include <mutex>

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/Dither.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/common/HandlerMembers.h"
#include "imagelib/formats/common/FormatUtil.h"
#include "imagelib/formats/common/SaveChoices.h"

namespace BMP_FILE {

namespace BMPDLG {
struct SAVEINFO {
    iIMGIO::DLGINFO head;
    tarv::fmt::PaletteChoice<> palette;
};
} // namespace BMPDLG

// What the header says beyond the public record.
struct Header {
    int32_t kind = 0;   // 1 info, 2 core, 3 RLE4, 4 RLE8, 5 16-bit
    uint32_t masks[3] = {0, 0, 0};
    int32_t width = 0;   // as stored
    int32_t height = 0;
    int32_t bits = 0;
    uint32_t compression = 0;
    int32_t xPpm = 0;
    int32_t yPpm = 0;
    int32_t palCount = 0;   // entries read
    RGB32_t palette[256];
};

constexpr int32_t kMaxSide = 65536;

// Colour masks of 16- and 32-bit files, scaled to 8-bit components.
struct Masks {
    bool on = false;
    uint32_t mask[3] = {0, 0, 0};   // red, green, blue
    int left[3] = {0, 0, 0};
    int right[3] = {0, 0, 0};
    // On only for masks that are given, not all zero and not the standard ones.
    void setup(const Header& h);
    RGB32_t convert(uint32_t v) const;
};

class BmpIO : public iIMGIO, public iPIXIO {
public:
    BmpIO();
    ~BmpIO() override;

    TARV_FORMAT_HANDLER_MEMBERS;
    int loadDIB(const char* name, int32_t unused, DIBmp& dib, int desc) override;
    std::recursive_mutex* handlerLock() override { return &lock_; }
    iPIXIO* pixio() override { return this; }

    // iPIXIO
    int negotiate(const PixCaps_t& receiver, const PixCaps_t& sender) override;
    int getFormat(int image, int subImage, PixInfo_t& info) override;
    int getImage(int image, ImgInfo_t& info) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    int putPix(int x, int y, int plane, int count, const uint8_t* buf, int flags) override;
    int putPix(int x, int y, int count, const RGB32_t* buf, int flags) override;
    int prepare() override;
    int release() override;
    int setSrcRect(int image, const ImgInfo_t& img, Rect& dst, Rect& src) override;
    int setDstRect(int image, const ImgInfo_t& img, Rect& dst, Rect& src) override;

    BMPDLG::SAVEINFO& saveInfo() { return saveInfo_; }
    // The record of the open file.
    const ImgFileInfo_t& fileInfo() const { return info_; }
    const Header& header() const { return hdr_; }

    // Reads and checks the header at start; fills info and hdr. Returns
    // the data offset.
    static int64_t readHeaderFrom(iFSIO& s, int64_t start, ImgFileInfo_t& info, Header& hdr);

private:
    struct State {
        int64_t rowsDone = 0;
        int64_t pos = 0;
        PalInfo_t pal;
    };

    void clearBlock();
    void createBand(int64_t budgetKB, int32_t bits, bool topDown);
    void setupMasks();
    void readBand(int32_t first, int32_t rows);
    static void decodeRle(iFSIO& s, const Header& hdr, int64_t dataPos, iUI* ui, DIBmp& dst);
    int beginWrite();
    void flushBand();
    bool bandColumns(int x, int y, int count, int64_t& lo, int64_t& hi) const;
    void convertRow(int bandY, int x, int count, RGB32_t* out) const;

    std::recursive_mutex lock_;
    tarv::fmt::OpenLock openLock_;
    iUI* ui_ = nullptr;
    std::unique_ptr<iFSIO> stream_;
    std::unique_ptr<State> state_;
    ImgFileInfo_t info_;
    Header hdr_;
    DIBmp band_;
    Masks masks_;
    DLGINFO loadInfo_;
    BMPDLG::SAVEINFO saveInfo_;
    int mode_ = 0;
    bool ended_ = false;
    int32_t bandFirst_ = 0;
    int32_t bandEnd_ = 0;
    int32_t bandRows_ = 0;
    int64_t rowBytes_ = 0;
    int64_t dataPos_ = 0;
    int32_t writeBits_ = 0;
    int32_t writeEntries_ = 0;
    int32_t xDpi_ = 0;
    int32_t yDpi_ = 0;
};

} // namespace BMP_FILE

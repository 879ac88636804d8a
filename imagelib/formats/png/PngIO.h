#pragma once
// PNG handler over libpng: reads every colour type and depth as 32- or
// 64-bit pixels, writes full colour (with alpha when the source has it) and
// palette images.
#include <cstdint>
#include <memory>
#include <mutex>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/Codec.h"
#include "imagelib/core/Dither.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/common/StripCodecIO.h"
#include "imagelib/formats/common/HandlerMembers.h"
#include "imagelib/formats/common/FormatUtil.h"
#include "imagelib/formats/common/SaveChoices.h"

namespace PNG_FILE {

namespace PNGDLG {
struct SAVEINFO {
    iIMGIO::DLGINFO head;
    tarv::fmt::PaletteChoice<> palette;
    uint8_t interlace = 0;
    int32_t filterChoice = 1;
};
extern const tarv::fmt::ChoiceRow kFilterRows[5];
} // namespace PNGDLG

inline constexpr int32_t kMaxSide = 30000;

struct PngHeader {
    ImgFileInfo_t info;
    int32_t interlaced = 0;
    int64_t basis = 0;
    int32_t interlaceMethod = 0;
    int32_t colourType = 0;
    int32_t transCount = 0;
    int32_t filter = 0;
};

class PngIO : public tarv::fmt::StripCodecIO<PngHeader, PNGDLG::SAVEINFO> {
public:
    using Header = PngHeader;

    class PNG;
    class PNGRd;
    class PNGWr;

    PngIO();
    ~PngIO() override;

    TARV_FORMAT_HANDLER_MEMBERS;

    int getPix(int x, int y, int count, RGB64_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    int putPix(int x, int y, int plane, int count, const uint16_t* buf, int flags) override;
    int putPix(int x, int y, int plane, int count, const uint8_t* buf, int flags) override;
    int putPix(int x, int y, int count, const RGB64_t* buf, int flags) override;
    int putPix(int x, int y, int count, const RGB32_t* buf, int flags) override;

    PNGDLG::SAVEINFO& saveInfo() { return saveInfo_; }

    static bool scanHeader(iFSIO& stream, Header& hdr, const FileInfo_t& file);

private:
    // Makes row y readable; false when it lies before the rows read.
    bool fetch(int y);
    // The strip row for y in a save, sending out full strips first.
    uint8_t* saveRow(int y);

    std::unique_ptr<PNG> worker_;
    int64_t rowBytes_ = 0;
};

} // namespace PNG_FILE

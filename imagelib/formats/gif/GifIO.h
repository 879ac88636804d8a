#pragma once
// GIF handler: reads the first image of a file as 32-bit pixels (the
// transparent index becomes alpha 0) and writes one 8-bit palette image.
#include <cstdint>
#include <memory>
#include <mutex>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/Codec.h"
#include "imagelib/core/Dither.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/gif/GifLzw.h"
#include "imagelib/formats/common/StripCodecIO.h"
#include "imagelib/formats/common/HandlerMembers.h"
#include "imagelib/formats/common/FormatUtil.h"
#include "imagelib/formats/common/SaveChoices.h"

namespace GIF_FILE {

namespace GIFDLG {
// Save options, edited in place by the save page; 256 adaptive colours
// until chosen.
struct SAVEINFO {
    iIMGIO::DLGINFO head;
    tarv::fmt::PaletteChoice<1> palette{.colourChoice = 4, .colours = 256};
    uint8_t interlace = 0;
};

} // namespace GIFDLG

// Largest side the reader and writer accept.
inline constexpr int32_t kMaxSide = 65536;

// The header record: the public image record and what the scan keeps.
struct GifHeader {
    ImgFileInfo_t info;
    int32_t depth = 0;          // n + 1 of the screen descriptor
    int32_t colours = 0;        // 2^depth
    int32_t transIndex = -1;
    int32_t palCount = 0;       // entries of the file's palette
    RGB32_t palette[256];       // B, G, R, 0
};

class GifIO : public tarv::fmt::StripCodecIO<GifHeader, GIFDLG::SAVEINFO> {
public:
    using Header = GifHeader;

    class GIF;
    class GIFRd;
    class GIFWr;

    GifIO();
    ~GifIO() override;

    TARV_FORMAT_HANDLER_MEMBERS;

    // iPIXIO
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    int putPix(int x, int y, int plane, int count, const uint8_t* buf, int flags) override;

    GIFDLG::SAVEINFO& saveInfo() { return saveInfo_; }

    // The header scan over an open stream; false when the file is no
    // readable GIF (every error is caught).
    static bool scanHeader(iFSIO& stream, Header& hdr, const FileInfo_t& file);

private:
    std::unique_ptr<GIF> worker_;
    int32_t expected_ = 0;
    bool decoded_ = false;
};

} // namespace GIF_FILE

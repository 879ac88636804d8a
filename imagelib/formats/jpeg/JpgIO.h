#pragma once
// JPEG handler over libjpeg-turbo: reads grey, YCbCr, RGB, CMYK and YCCK
// files (sequential or progressive) as 32-bit pixels and writes 24-bit
// colour; its own marker parser reads size, resolution and thumbnails.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/Codec.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/common/CodecBase.h"
#include "imagelib/formats/common/HandlerMembers.h"
#include "imagelib/formats/common/FormatUtil.h"

class DIBmp;

namespace JPG_FILE {

namespace JPGDLG {
struct LOADINFO {
    iIMGIO::DLGINFO head;
    uint8_t active = 0;
    uint8_t grey = 0;
};
struct SAVEINFO {
    iIMGIO::DLGINFO head;
    uint8_t active = 0;
    uint8_t progressive = 0;
    int32_t quality = 2;
};
struct QualityRow {
    const char* label;
    int32_t quality;
    int32_t smoothing;
};
extern const QualityRow kQualityRows[4];
} // namespace JPGDLG

inline constexpr int32_t kMaxSide = 65536;

struct JpgRecord {
    ImgFileInfo_t info;
    int32_t process = 0;     // 2 sequential, 3 progressive
    int32_t quality = 0;
    int32_t smoothing = 0;
    const char* comment = nullptr;
    int32_t components = 0;  // of the frame header
    PixCaps_t caps;
    ThumbInfo_t thumb;
};

class JpgIO : public tarv::fmt::StreamCodecIO<JpgRecord> {
public:
    using Record = JpgRecord;

    class JPG;
    class JPGRd;
    class JPGWr;

    JpgIO();
    ~JpgIO() override;

    TARV_FORMAT_HANDLER_MEMBERS;
    int loadDIB(const char* name, int32_t unused, DIBmp& dib, int desc) override;

    int lostData(int image) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    int putPix(int x, int y, int count, const RGB32_t* buf, int flags) override;

    JPGDLG::LOADINFO& loadInfo() { return loadInfo_; }
    JPGDLG::SAVEINFO& saveInfo() { return saveInfo_; }
    const Record& record() const { return rec_; }

    // The marker parser: fills the record from the stream at start; false
    // without a frame header. Library errors pass on.
    static bool parseHeader(iFSIO& stream, Record& rec, const FileInfo_t& file, int64_t start);

private:
    int32_t bandRows() const;
    void writeBand();

    std::unique_ptr<JPG> codec_;
    // The last read lost picture data: damaged or cut short.
    bool lostPicture_ = false;
    HeapBuf band_;
    // Per row of a band being saved: set once the row was cleared or fully
    // stored, so that the band need not be cleared as a whole.
    std::vector<uint8_t> rowSet_;
    int64_t rowBytes_ = 0;
    int32_t bandHeight_ = 0;
    int32_t budgetKB_ = 0;
    Rect bandRect_;
    int32_t bandTop_ = 0;
    int32_t bandEnd_ = 0;
    JPGDLG::LOADINFO loadInfo_;
    JPGDLG::SAVEINFO saveInfo_;
};

} // namespace JPG_FILE

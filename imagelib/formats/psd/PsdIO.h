#pragma once
// The Photoshop reader: the merged image and every layer (with its mask) as
// images of the pixel source.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/DIBmp.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/common/HandlerMembers.h"
#include "imagelib/formats/common/FormatUtil.h"

namespace PSD_FILE {

constexpr int32_t kMaxSide = 30000;

namespace PSDDLG {
struct LOADINFO {
    iIMGIO::DLGINFO head;   // resolution, passed-through word
    uint8_t active = 0;
    uint8_t compatible = 0;   // load the merged image only
};
} // namespace PSDDLG

// Channel roles within a plane.
enum Role : int32_t { kRoleAlpha = 0, kRoleC0 = 1, kRoleC1 = 2, kRoleC2 = 3, kRoleMask = 4 };

struct PsdPlane {
    int32_t format = 0;
    int32_t bits = 0;
    int32_t channels = 0;
    int32_t slots[4] = {0, 0, 0, 0};
    int32_t defValue = 255;
    Rect place;
};

struct PsdChannel {
    int32_t id = 0;
    int32_t compression = -1;
    int64_t pos = 0;
    int64_t length = 0;
    int64_t rowBytes = 0;        // raw rows follow each other from pos
    int32_t rowCount = 0;
    // PackBits: file position and length of each row, built on first use
    // from the file's own table (so their size follows the file's).
    std::vector<int64_t> rows;
    std::vector<uint16_t> rowLen;
};

struct PsdImageRec {
    std::string name;
    int32_t visible = 1;
    int32_t protectAlpha = 0;
    int32_t opacity = 255;
    int32_t blend = 1;
    int32_t planes = 1;
    PsdPlane plane[2];
    int32_t role[5] = {-1, -1, -1, -1, -1};
    std::vector<PsdChannel> channels;
};

struct ResEntry {
    int64_t pos = 0;
    int64_t len = 0;
};

// What the header and the resources say, beyond the public record.
struct PsdFileRec {
    ImgFileInfo_t info;
    int32_t version = 0;   // 25 no layers, 30 layers, 3025 layers and a real composite
    int32_t channels = 0;
    int32_t mode = 0;
    int64_t bytesToEnd = 0;
    int32_t mergedAlpha = 0;
    int32_t target = 0;
    PixCaps_t caps;
    double res[2] = {72.0, 72.0};
    ThumbInfo_t thumb;
    int32_t current = 0;
    int32_t plane = 0;
    int32_t compression = 0;
    int32_t layerCount = 0;
    // Sections: colour-mode data, resources, layer section, image data.
    ResEntry colourData, resources, layers, image;
    ResEntry res1005, res1006, res1024, res1033, res1036;
};

class PsdIO : public iPIXIO, public iIMGIO {
public:
    PsdIO();
    ~PsdIO() override;

    TARV_FORMAT_HANDLER_MEMBERS;
    int loadDIB(const char* name, int32_t unused, DIBmp& dib, int desc) override;
    std::recursive_mutex* handlerLock() override { return &lock_; }
    iPIXIO* pixio() override { return this; }

    // iPIXIO
    int getFormat(int image, int subImage, PixInfo_t& info) override;
    int getImage(int image, ImgInfo_t& info) override;
    int getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB64_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    int putPix(int x, int y, int count, const RGB32_t* buf, int flags) override;

    PSDDLG::LOADINFO& loadInfo() { return loadInfo_; }
    const PsdFileRec& fileRec() const { return rec_; }
    const std::vector<PsdImageRec>& records() const { return images_; }

    // Blend code of a four-character key, 0 when unknown.
    static int blendCode(const char* key);
    static int isAdjustmentKey(const char* key);
    // Header, sections, resources and thumbnail; raises on refusal.
    static void readHeaderInto(BufRd& rd, PsdFileRec& rec, int64_t fileSize);

private:
    void readPalette();
    void readLayers();
    void buildMerged();
    void buildImageList();
    int recordForImage(int image) const;
    void prepareChannel(PsdChannel& ch, const PsdPlane& plane);
    void readRows(int32_t top, int32_t bottom);
    void fetchRow(PsdChannel& ch, int32_t row, int64_t rowBytes, uint8_t* dst);
    bool inBand(int y) const { return y >= bandTop_ && y < bandBottom_; }
    int prepareRun(int x, int y, int count, int& flags, int64_t& lo, int64_t& hi);
    // A run prepared, the pixels it does not read set to fill; false when
    // no column [lo, hi) of it is read.
    template <class Pixel>
    bool fillRun(int x, int y, int count, int& flags, Pixel* buf, Pixel fill, int64_t& lo, int64_t& hi);

    std::recursive_mutex lock_;
    tarv::fmt::OpenLock openLock_;
    std::unique_ptr<iFSIO> stream_;
    BufRd rd_;
    std::vector<uint8_t> readBlock_;
    PsdFileRec rec_;
    DIBmp band_;
    PSDDLG::LOADINFO loadInfo_;
    DLGINFO saveInfo_;
    RGB32_t palette_[256];
    std::vector<PsdImageRec> images_;
    std::vector<int32_t> list_;
    int32_t budgetKB_ = 2048;
    int mode_ = 0;
    iUI* ui_ = nullptr;
    // The plane being transferred.
    const PsdImageRec* cur_ = nullptr;
    const PsdPlane* plane_ = nullptr;
    int32_t curIndex_ = -1;
    Rect readRect_;
    int32_t bandRows_ = 0;
    int32_t bandTop_ = 0;
    int32_t bandBottom_ = 0;
    std::vector<uint8_t> rowBuf_;
};

} // namespace PSD_FILE

#pragma once
// TIFF handler over libtiff: reads bilevel, grey, grey with alpha, palette
// and RGB(A) images of the first directory, writes RGB(A) and palette
// images; finds Photoshop thumbnails by walking the first directory.
#include <cstdint>
#include <memory>
#include <mutex>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/Codec.h"
#include "imagelib/core/Dither.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/common/CodecBase.h"
#include "imagelib/formats/common/HandlerMembers.h"
#include "imagelib/formats/common/FormatUtil.h"
#include "imagelib/formats/common/SaveChoices.h"

#include <tiffio.h>

class DIBmp;

namespace TIF_FILE {

namespace TIFDLG {
struct SAVEINFO {
    iIMGIO::DLGINFO head;
    tarv::fmt::PaletteChoice<> palette;
    int32_t compression = 2;
    int32_t byteOrder = 0;   // 1 Motorola
};
extern const tarv::fmt::ChoiceRow kCompressionRows[3];
} // namespace TIFDLG

inline constexpr int32_t kMaxSide = 30000;

// The libtiff handle over one of the library's streams, with per-handle
// message handlers (they only record the message).
class TifHandle {
public:
    TifHandle() = default;
    ~TifHandle();
    TifHandle(const TifHandle&) = delete;
    TifHandle& operator=(const TifHandle&) = delete;

    // mode "r", "wl" or "wb"; false when the file cannot be opened or libtiff
    // refuses it.
    bool open(const char* name, const char* mode);
    // Writes what is pending and closes; the written file replaces the
    // target only when commit is set.
    void close(bool commit);
    // Frees libtiff's state without writing and drops a written file.
    void closeAndRemove();
    void flush();
    TIFF* tif() const { return tif_; }
    const char* name() const { return name_; }
    // The stream's error code recorded by the client procs, 0 none.
    int pending() const { return pending_; }
    void clearPending() { pending_ = 0; }
    [[noreturn]] void raise(int fallback);

    // Photoshop thumbnail of the first directory (classic TIFF only).
    bool findThumbnail(ThumbInfo_t& out);

private:
    static tmsize_t onRead(void* h, void* buf, tmsize_t n);
    static tmsize_t onWrite(void* h, void* buf, tmsize_t n);
    // n bytes between buf and the stream; n moved, or 0 on a failure.
    tmsize_t move(uint8_t* buf, tmsize_t n, bool write);
    static uint64_t onSeek(void* h, uint64_t off, int whence);
    static int onClose(void* h);
    static uint64_t onSize(void* h);
    static int onMap(void*, void**, uint64_t*);
    static void onUnmap(void*, void*, uint64_t);
    static int onMessage(TIFF*, void* user, const char*, const char*, va_list);

    static constexpr int32_t kIoBuffer = 256 * 1024;
    TIFF* tif_ = nullptr;
    // The stream's buffer; declared first so that it outlives the stream.
    std::unique_ptr<char[]> ioBuffer_;
    std::unique_ptr<iFSIO> stream_;
    char name_[261] = {};
    int pending_ = 0;
    // The stream's position as the procs left it; -1 unknown.
    int64_t pos_ = -1;
    bool writing_ = false;
public:
    uint8_t bigEndian = 0;
};

struct TifRecord {
    ImgFileInfo_t info;
    int32_t layout = 0;   // 0 scanlines, 1 strips, 2 tiles
    int32_t pages = 0;
    int32_t photometric = 0;
    int32_t associated = 0;
    int64_t unitBytes = 0;
    int64_t units = 0;
    int32_t unitWidth = 0;
    int32_t unitHeight = 0;
    int64_t across = 0;
    int64_t down = 0;
    int32_t predictor = 0;
    int32_t compression = 1;
    PixCaps_t caps;
    ThumbInfo_t thumb;
};

class TifIO : public tarv::fmt::CodecIO<TifRecord> {
public:
    using Record = TifRecord;

    TifIO();
    ~TifIO() override;

    TARV_FORMAT_HANDLER_MEMBERS;
    int loadDIB(const char* name, int32_t unused, DIBmp& dib, int desc) override;

    int getPix(int x, int y, int count, RGB64_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    int putPix(int x, int y, int plane, int count, const uint8_t* buf, int flags) override;
    int putPix(int x, int y, int count, const RGB64_t* buf, int flags) override;
    int putPix(int x, int y, int count, const RGB32_t* buf, int flags) override;

    TIFDLG::SAVEINFO& saveInfo() { return saveInfo_; }
    const Record& record() const { return rec_; }

    // Reads the first directory into the record; false for a file that is
    // no readable image. Library errors pass on.
    static bool readRecord(TifHandle& h, Record& rec, const FileInfo_t& file);

private:
    bool fetch(int y);
    void readBand(int32_t top, int32_t end);
    void writeBand(int32_t rows);
    uint8_t* writableRow(int y);

    TifHandle handle_;
    bool open_ = false;
    HeapBuf band_;
    HeapBuf unit_;
    int64_t rowBytes_ = 0;
    int32_t bandHeight_ = 0;
    int32_t budgetKB_ = 0;
    int32_t bandTop_ = 0;
    int32_t bandEnd_ = 0;
    int64_t nextScanline_ = 0;
    uint32_t lut_[256] = {};
    PalInfo_t pal_;
    DLGINFO loadInfo_;
    TIFDLG::SAVEINFO saveInfo_;
};

} // namespace TIF_FILE

#pragma once
// Buffered big-endian reader over a stream, and the scanner of image
// resource blocks that finds embedded thumbnails.
#include <cstdint>

#include "imagelib/core/FSIO.h"

class TARVLIB_API BufRd {
public:
    static constexpr int32_t kInline = 512;

    explicit BufRd(iFSIO* stream = nullptr);
    void attach(iFSIO* stream);
    iFSIO* stream() const { return stream_; }

    int getByte()
    {
        if (left_ <= 0)
            refill();
        --left_;
        return *cursor_++;
    }
    uint32_t getLong();
    int getWord();   // unsigned 16-bit big-endian
    void getStr(char* dst, int32_t n);
    char* newStr(int32_t n);   // tvAlloc'd, caller frees with tvFree
    int64_t seek(int64_t offset, int origin);
    int64_t pos() { return stream_->tell() - left_; }
    int32_t read(void* dst, int32_t n, int64_t position = -1);

    // Lends a larger block for bulk reads (null restores the inline one);
    // unread buffered bytes are given back to the stream first.
    void lend(uint8_t* block, int32_t size);

private:
    void refill();

    uint8_t inline_[kInline];
    iFSIO* stream_;
    int32_t reserved_[2] = {0, 0};
    uint8_t* cursor_;
    int32_t left_ = 0;
    uint8_t* buffer_;
    int32_t size_ = kInline;
};

// An embedded thumbnail's place and shape.
struct TARVLIB_API ThumbInfo_t {
    int32_t kind = 0;       // 0 raw rows, 1 JPEG, 2 palette image
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    int32_t totalSize = 0;
    int32_t storedSize = 0;
    int32_t bitCount = 0;
    int32_t planes = 0;
    int64_t dataPos = 0;
    int32_t rgbOrder = 0;

    ThumbInfo_t() = default;
    void clear() { *this = ThumbInfo_t(); }
    // Scans the resource block [start, start + length); true when a
    // thumbnail resource (1033, 1036) was found and is valid.
    bool scanResources(BufRd& rd, int64_t start, int64_t length);
    // The one check of a descriptor: bytes following the header in its
    // resource or segment and the file's size bound the data.
    bool valid(int64_t bytesAfterHeader, int64_t fileSize) const;
};

/*
 * Checks each buffer of a memory transfer and serves its rows as converted pixels. setup() fixes
 * the sizes; each round is then clearBuffer(), a fill of buffer() by the source, and take(), which
 * moves the range from start_ up to but not including end_ over the rows received. read32() and
 * read64() answer only for rows in that range, so a row must be read before the next
 * clearBuffer().
 */
#include "imagelib/twain/TwainStrip.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imagelib/core/XErr.h"

int TwainStrip::setup(const TwainImage& image, uint32_t preferred)
{
    release();
    image_ = image;
    if (image.rowBytes < 1 || preferred == 0)
        return TwainImage::kBadData;
    // At least one whole row must fit. 65536 bytes with rows of 3000 give 21 rows, fewer if the
    // image is shorter, and a capacity of 25.
    const int64_t perBuffer = int64_t(preferred) / image.rowBytes;
    if (perBuffer < 1)
        return TwainImage::kBadData;
    rows_ = int(std::min<int64_t>(perBuffer, image.height));
    capacity_ = rows_ + 4;
    stripRowBytes_ = image.rowBytes;
    const int64_t stripBytes = stripRowBytes_ * capacity_;
    const int64_t bufferBytes = int64_t(preferred) + 16;
    if (stripBytes > tarv::maxBlock() || bufferBytes > tarv::maxBlock())
        return TwainImage::kNoMemory;
    try {
        // The strip's rows stay where the source wrote them; only a row
        // narrower than the image is widened, one at a time.
        row_.assign(size_t(stripRowBytes_), 0);
        buffer_.assign(size_t(bufferBytes), 0);
    } catch (const std::bad_alloc&) {
        release();
        return TwainImage::kNoMemory;
    }
    start_ = end_ = 0;
    return 0;
}

void TwainStrip::clearBuffer()
{
    std::fill(buffer_.begin(), buffer_.end(), uint8_t(0));
    // The range becomes empty but end_ stays, because take() compares the next YOffset with it.
    start_ = end_;
}

int TwainStrip::take(const twain::TW_IMAGEMEMXFER& mx, bool exchange)
{
    if (buffer_.empty())
        return TwainImage::kBadData;
    // Strips in order only: tiles would land in the wrong place.
    if (mx.XOffset != 0 || mx.YOffset != uint32_t(end_))
        return TwainImage::kBadData;
    if (mx.BytesWritten > buffer_.size())
        return TwainImage::kBadData;
    if (mx.BytesWritten == 0) {
        start_ = end_;
        return 0;
    }
    if (mx.Columns < 1 || mx.Columns > uint32_t(image_.width) || mx.BytesPerRow == 0)
        return TwainImage::kBadData;
    // Bits round up to whole bytes: 10 columns of 1 bit need 2.
    const int64_t columnBytes = (int64_t(image_.bitsPerPixel) * mx.Columns + 7) / 8;
    if (int64_t(mx.BytesPerRow) < columnBytes)
        return TwainImage::kBadData;
    // The least of the rows claimed, the whole rows in the bytes written, the capacity and the
    // rows left in the image.
    int64_t rows = std::min<int64_t>(mx.Rows, mx.BytesWritten / mx.BytesPerRow);
    rows = std::min<int64_t>(rows, capacity_);
    rows = std::min<int64_t>(rows, int64_t(image_.height) - end_);
    const int32_t first = end_;
    // RGB rows keep the source's order; the reads exchange the samples.
    redFirst_ = exchange && image_.pixelType == twain::TWPT_RGB;
    bufferRowBytes_ = mx.BytesPerRow;
    columnBytes_ = columnBytes;
    start_ = first;
    end_ = first + int32_t(rows);
    return 0;
}

// The caller must have checked holds(y). The pointer leads into buffer_ or to the single row_,
// which the next narrow row overwrites.
const uint8_t* TwainStrip::row(int32_t y)
{
    const uint8_t* src = buffer_.data() + int64_t(y - start_) * bufferRowBytes_;
    if (columnBytes_ >= stripRowBytes_)
        return src;
    // Columns the source did not send read as zero.
    std::memcpy(row_.data(), src, size_t(columnBytes_));
    std::memset(row_.data() + columnBytes_, 0, size_t(stripRowBytes_ - columnBytes_));
    return row_.data();
}

int TwainStrip::read32(int32_t y, int count, RGB32_t* out)
{
    if (!holds(y))
        return 0;
    return image_.row32(row(y), count, out, redFirst_);
}

int TwainStrip::read64(int32_t y, int count, RGB64_t* out)
{
    if (!holds(y))
        return 0;
    return image_.row64(row(y), count, out, redFirst_);
}

void TwainStrip::release()
{
    // Swapping with an empty vector gives the memory back, where clear() would keep it. The empty
    // buffer_ then makes take() refuse.
    std::vector<uint8_t>().swap(row_);
    std::vector<uint8_t>().swap(buffer_);
    rows_ = capacity_ = 0;
    start_ = end_ = 0;
}

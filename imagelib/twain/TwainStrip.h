#pragma once
// The rows of a buffered-memory transfer: each buffer the source fills is
// checked against the image, and its whole rows form the strip, read where
// the source wrote them, in increasing order, until the next buffer.
#include <cstdint>
#include <vector>

#include "imagelib/twain/TwainImage.h"

class TARVLIB_API TwainStrip {
public:
    // Sizes the strip and the transfer buffer for the source's preferred
    // buffer size. Answers 0, TwainImage::kBadData or kNoMemory.
    int setup(const TwainImage& image, uint32_t preferred);

    uint8_t* buffer() { return buffer_.data(); }
    uint32_t bufferSize() const { return uint32_t(buffer_.size()); }
    int rowsPerBuffer() const { return rows_; }
    int32_t start() const { return start_; }
    int32_t end() const { return end_; }
    bool holds(int32_t y) const { return y >= start_ && y < end_; }

    // Back before row 0, keeping the sizes: the next image of the scan.
    void rewind() { start_ = end_ = 0; }
    // Before the next buffer: the strip's rows go with the old one.
    void clearBuffer();
    // Takes the buffer the source just wrote. exchange swaps the first and
    // third samples of RGB rows. Answers 0 or TwainImage::kBadData; the
    // rows held are then those following the previous ones.
    int take(const twain::TW_IMAGEMEMXFER& mx, bool exchange);

    // Row y of the image, when the strip holds it; else 0.
    int read32(int32_t y, int count, RGB32_t* out);
    int read64(int32_t y, int count, RGB64_t* out);

    const TwainImage& image() const { return image_; }
    void release();

private:
    TwainImage image_;
    const uint8_t* row(int32_t y);

    std::vector<uint8_t> row_;   // one row widened to the image
    std::vector<uint8_t> buffer_;
    int64_t stripRowBytes_ = 0;
    int64_t bufferRowBytes_ = 0;
    int64_t columnBytes_ = 0;
    int rows_ = 0;
    int capacity_ = 0;
    int32_t start_ = 0;
    int32_t end_ = 0;
    bool redFirst_ = false;
};

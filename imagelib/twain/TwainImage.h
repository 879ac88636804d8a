#pragma once
// A scanned image as the source describes it, checked before any row is
// read, and the conversion of its rows to the library's pixels.
#include <cstdint>

#include "imagelib/core/Export.h"
#include "imagelib/core/Records.h"
#include "imagelib/twain/TwainRecords.h"

class TARVLIB_API TwainImage {
public:
    static constexpr int kBadData = 7000;   // the source's values are unusable
    static constexpr int kNoMemory = 1000;  // sizes beyond the block limit
    static constexpr int32_t kMaxSide = 65536;

    int32_t width = 0;
    int32_t height = 0;
    int pixelType = 0;
    int bitsPerPixel = 0;
    int samplesPerPixel = 0;
    int bitsPerSample = 0;     // the depth for samples stored in 16 bits
    int shift = 0;             // low-bit fill of 9 to 15 bit samples
    uint16_t mask = 0xffff;
    int64_t rowBytes = 0;      // packed, without padding
    int64_t byteSize = 0;
    RGB32_t palette[256];

    // Checks the information against the pixel type; bitDepth is the
    // source's current bit depth, asked for samples above 8 bits. Answers
    // 0, kBadData or kNoMemory.
    int assign(const twain::TW_IMAGEINFO& info, int bitDepth);

    // Palettes for images of up to 8 bits per sample: black and white by
    // the source's pixel flavour, grey as a ramp, the source's own colours
    // (a grey ramp when it has none).
    void setBlackWhite(bool zeroIsBlack);
    void setGreyRamp();
    void setPalette(const twain::TW_PALETTE8& pal);

    // A 16-bit sample with its low bits filled from its top bits.
    uint16_t fill(uint16_t sample) const
    {
        return shift ? uint16_t(sample | ((sample >> shift) & mask)) : sample;
    }

    // Converts count pixels of one stored row: RGB rows with blue first,
    // or red first when redFirst is set. The 64-bit form answers 0 for
    // images of up to 8 bits per sample.
    int row32(const uint8_t* row, int count, RGB32_t* out, bool redFirst = false) const;
    int row64(const uint8_t* row, int count, RGB64_t* out, bool redFirst = false) const;
};

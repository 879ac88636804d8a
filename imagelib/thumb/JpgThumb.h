#pragma once
// The library's own small JPEG decoder for thumbnails stored inside other
// files: Huffman-coded baseline, extended sequential and progressive
// streams with 8-bit samples, drawn at the stream's size into a 32-bit
// bitmap. Kept apart from the JPEG handler's codec so a preview never
// depends on it.
#include <cstddef>
#include <cstdint>

#include "imagelib/core/DIBmp.h"

class BufRd;

class JpgThumb {
public:
    // Frames larger than this on either side are not drawn.
    static constexpr int32_t kMaxSide = 1024;
    // Progressive streams stop rendering new scans past this count.
    static constexpr int32_t kMaxScans = 500;

    JpgThumb();
    ~JpgThumb();
    JpgThumb(const JpgThumb&) = delete;
    JpgThumb& operator=(const JpgThumb&) = delete;

    // Draws the stream into a 32-bit bitmap. order 1 writes bytes B, G, R,
    // 255 per pixel, order 0 R, G, B, 255. Returns 0 when the frame header
    // is unusable (precision other than 8, cut short, a layout this decoder
    // does not hold), else 1, also for a damaged or short stream: the rows
    // drawn so far stay. Out of memory raises iXERR 1000.
    int decode(const bitmap_t& target, const uint8_t* data, int64_t length, int order)
    {
        if (target.pixBit() != 32)
            return 0;
        return decode(target.imagePtr(0), target.widthByte(), target.width(), target.height(),
                      data, length, order);
    }
    // The same into rows of 4-byte pixels: row y starts at row0 + y * stride.
    int decode(uint8_t* row0, ptrdiff_t stride, int32_t width, int32_t height,
               const uint8_t* data, int64_t length, int order);

    // Reads the first frame header of the stream at pos: width, height and
    // 8 (one component) or 24 bits. Never raises; the reader is back at pos
    // on return.
    static bool frameSize(BufRd& rd, int64_t pos, int32_t& width, int32_t& height, int32_t& bits);

private:
    struct Huff {
        int32_t count = 0;
        int32_t firstLong = 0;       // first code longer than the fast table's reach
        uint8_t len[256] = {};
        uint8_t sym[256] = {};
        uint32_t code[256] = {};
        uint16_t fast[4096] = {};    // length * 256 + symbol, 0 for no short code
    };
    struct Comp {
        int32_t id = 0;
        int32_t h = 1, v = 1;        // sampling factors
        int32_t tq = 0;              // quantisation table
        int32_t td = 0, ta = 0;      // Huffman tables of the current scan
        bool inScan = false;
        int32_t pred = 0;            // DC predictor
        int16_t* coef = nullptr;     // buffered decoding: 64 per block, row by row
        int32_t bw = 0, bh = 0;      // blocks a row and rows in the buffer
    };

    enum class Seg { ok, stop, bad };

    // Marker segments.
    bool readByte(int& b);
    bool readWord(int& w);
    Seg frameHeader(int marker);
    Seg quantTables();
    Seg huffTables();
    Seg scanHeader();
    bool skipSegment();
    void releaseCoefs();

    // Entropy decoding.
    bool fill(int n);
    uint32_t take(int n);
    int receiveExtend(int s);
    int decodeLinear(const Huff& t, int from);
    int decodeDC(const Huff& t);
    int decodeAC(const Huff& t);
    void decodeScan();
    bool restart();
    bool decodeSequential(Comp& c, int16_t* blk);
    void decodeFirst(Comp& c, int16_t* blk);
    void decodeRefine(Comp& c, int16_t* blk);

    // Pixels.
    void idct(const int16_t* blk, const int32_t* q, uint8_t* out, ptrdiff_t stride) const;
    void emitStrip();
    void finalPass();

    // Output.
    uint8_t* row0_ = nullptr;
    ptrdiff_t stride_ = 0;
    int32_t outW_ = 0, outH_ = 0;    // target size
    int order_ = 0;

    // Source.
    const uint8_t* data_ = nullptr;
    int64_t len_ = 0;
    int64_t pos_ = 0;
    bool eod_ = false;               // data ran out or a code matched nothing

    // Bit reader.
    uint32_t bits_ = 0;
    int32_t bitCount_ = 0;

    // Tables.
    int32_t quant_[4][64] = {};      // natural order
    Huff dc_[4];
    Huff ac_[4];
    int16_t crR_[256], cbB_[256], cbG_[256], crG_[256];
    uint8_t clamp_[768];

    // Frame.
    bool haveFrame_ = false;
    int frameMarker_ = 0;
    int32_t width_ = 0, height_ = 0;
    int32_t ncomp_ = 0;
    Comp comp_[3];
    int32_t hmax_ = 1, vmax_ = 1;
    int32_t restartInterval_ = 0;
    uint8_t* strip_ = nullptr;       // 48 rows of planeRow_ bytes, 16 per component
    int32_t planeRow_ = 0;

    // Scan.
    bool buffered_ = false;
    int32_t scans_ = 0;
    int32_t nscan_ = 0;
    int32_t ss_ = 0, se_ = 63, ah_ = 0, al_ = 0;
    int32_t eobrun_ = 0;
    int32_t outRow_ = 0;
    int16_t block_[64] = {};
};

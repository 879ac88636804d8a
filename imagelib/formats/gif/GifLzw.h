#pragma once
// The GIF variable-width LZW coder: a decoder that places indices into an
// 8-bit bitmap (plain or interlaced row order) and an encoder that emits
// data sub-blocks.
#include <cstddef>
#include <cstdint>

namespace GIF_FILE {

// Feeds the decoder one data sub-block at a time.
class LzwSource {
public:
    virtual ~LzwSource() = default;
    // Fills buf with the next sub-block's bytes and answers its length;
    // 0 at the terminating zero-length block.
    virtual int nextBlock(uint8_t* buf) = 0;
};

// Told about every row the decoder completes (progress, cancel).
class LzwRowHook {
public:
    virtual ~LzwRowHook() = default;
    virtual void rowDone(int rowsDone, int height) = 0;
};

class LzwDecoder {
public:
    enum Result { kDone = 1, kBadCode = 0 };

    // Decodes width x height indices into rows of pixels (row y at
    // pixels + y * stride). codeSize must be 1..8. Rows the data never
    // reaches are left as they are. Answers kBadCode for a code beyond the
    // table.
    int decode(int codeSize, int width, int height, bool interlaced, uint8_t* pixels,
               ptrdiff_t stride, LzwSource& src, LzwRowHook* hook);

private:
    int readCode();
    bool put(uint8_t index);
    void nextRow();

    static constexpr int kTable = 4096;
    uint16_t prefix_[kTable];
    uint8_t suffix_[kTable];
    uint8_t first_[kTable];
    uint8_t defined_[kTable];
    uint8_t stack_[kTable + 1];

    // Bit input.
    LzwSource* src_ = nullptr;
    uint8_t block_[256];
    int blockLen_ = 0;
    int blockPos_ = 0;
    bool ended_ = false;
    uint32_t bits_ = 0;
    int nbits_ = 0;
    int width_ = 0;   // current code width

    // Pixel placement.
    uint8_t* pixels_ = nullptr;
    ptrdiff_t stride_ = 0;
    int imgWidth_ = 0;
    int imgHeight_ = 0;
    bool interlaced_ = false;
    int x_ = 0;
    int y_ = 0;
    int pass_ = 0;
    int rowsDone_ = 0;
    uint8_t* row_ = nullptr;
    LzwRowHook* hook_ = nullptr;
};

// Receives finished data sub-blocks (length byte included).
class LzwSink {
public:
    virtual ~LzwSink() = default;
    virtual void write(const uint8_t* data, int n) = 0;
};

class LzwEncoder {
public:
    // minCodeSize 2..8; writes the clear code.
    void start(int minCodeSize, LzwSink& sink);
    void pixels(const uint8_t* p, int n);
    // Writes the last string, the end code, the last sub-block and the
    // zero-length terminator.
    void finish();

private:
    static constexpr int kHash = 5101;
    void reset();
    void putCode(int code);
    int probe(int prefix, int c) const;

    int32_t codes_[kHash];
    int32_t prefixes_[kHash];
    int32_t chars_[kHash];

    LzwSink* sink_ = nullptr;
    int initWidth_ = 0;
    int n_ = 0;
    int nextFree_ = 0;
    int maxCode_ = 0;
    int outWidth_ = 0;
    int clear_ = 0;
    int end_ = 0;
    int prefix_ = 0;
    bool started_ = false;
    uint32_t acc_ = 0;
    int accBits_ = 0;
    uint8_t block_[256];
    int count_ = 0;
};

} // namespace GIF_FILE

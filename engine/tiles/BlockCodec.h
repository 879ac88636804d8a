#pragma once
// The block codec: tile records (64x64) and quarter records (32x32) of 8-bit
// and 16-bit samples through a quadtree of raw, delta, run and uniform leaves.
// The bytes are file format; the encoder's cost rules decide them.
#include <cstddef>
#include <cstdint>

namespace QV {

// Growable output of the encoder (no-reserve allocator).
class CodecBuffer {
public:
    explicit CodecBuffer(size_t capacity = 0);
    ~CodecBuffer();
    CodecBuffer(const CodecBuffer&) = delete;
    CodecBuffer& operator=(const CodecBuffer&) = delete;

    void append(const void* p, size_t n);
    void put8(uint8_t v) { append(&v, 1); }
    void put16(uint16_t v)
    {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        append(b, 2);
    }
    void clear() { size_ = 0; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Input of the decoders. read either delivers n bytes or throws.
class CodecSource {
public:
    virtual ~CodecSource() = default;
    virtual void read(void* dst, int32_t n) = 0;
};

// A bounded memory source: a short read raises 100005.
class CodecMemorySource : public CodecSource {
public:
    CodecMemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    void read(void* dst, int32_t n) override;
    size_t position() const { return pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

enum : int {
    kCodecMaxTile16 = 8199,   // 5 + raw leaf of 8,194 bytes
    kCodecMaxTile8 = 4103,
};

// Node coder: w x h samples, row-major. A node at `depth` may split while
// depth + 1 <= splitLimit and both sides are even.
void encodeNode(int w, int h, const uint16_t* samples, CodecBuffer& out, int depth, int splitLimit);
void encodeNode(int w, int h, const uint8_t* samples, CodecBuffer& out, int depth, int splitLimit);

// Node decoder: refuses every structure the writer never produces with
// 100005 and never touches memory outside the w x h output.
void decodeNode(int w, int h, uint16_t* out, CodecSource& in);
void decodeNode(int w, int h, uint8_t* out, CodecSource& in);

// Tile records. samples is null for a block without pixel storage.
void writeTileRecord16(CodecBuffer& out, const uint16_t* samples, uint16_t fill, uint8_t changed,
                       int splitDepth);
void writeTileRecord8(CodecBuffer& out, const uint8_t* samples, uint16_t fill, uint8_t changed,
                      int splitDepth);

// Reads one tile record; true when the 4096 samples were filled, false for a
// uniform record (samples untouched). fill and changed are stored only on
// success. An 8-bit fill comes back normalised to a byte times 257. Raises
// 100005 for a malformed record or a depth byte other than the reader's.
bool readTileRecord16(CodecSource& in, uint16_t* samples, uint16_t* fill, uint8_t* changed);
bool readTileRecord8(CodecSource& in, uint8_t* samples, uint16_t* fill, uint8_t* changed);

// Decodes one 16-bit (or 8-bit) tile record into scratch memory and keeps
// nothing: raises 100005 unless the record is sound. Returns its length.
size_t checkTileRecord16(const uint8_t* data, size_t size);
size_t checkTileRecord8(const uint8_t* data, size_t size);

// Quarter records. pixels: the 64x64 8-bit samples of the tile, or null.
void writeQuarter8(CodecBuffer& out, const uint8_t* pixels, uint16_t fill, int qx, int qy,
                   int splitDepth);
// True when the 1024 samples were filled; false for a uniform quarter.
bool readQuarter8(CodecSource& in, uint8_t* samples, uint16_t* fill);
bool readQuarter16(CodecSource& in, uint16_t* samples, uint16_t* fill);

} // namespace QV

/*
 * Packs tiles and quarters of samples into records, a short header followed by a quadtree body,
 * and unpacks them again. On the way out a record writer puts the header and calls encodeNodeT,
 * which prices the leaf forms, tries four child nodes in a temporary buffer and keeps the cheaper
 * result. On the way in readHeader and readBody pick the method, and decodeNodeAt fills the
 * caller's array in place, quarter by quarter. The two directions share no state, so leaf layout,
 * child order and bit order must agree between emitLeaf and decodeLeaf. Input that breaks a
 * checked rule ends in throwError(ErrStream).
 */
#include "engine/tiles/BlockCodec.h"

#include <array>
#include <cstring>

#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"

namespace QV {

// ---------------------------------------------------------------------------
// Buffers and sources

CodecBuffer::CodecBuffer(size_t capacity)
{
    // With capacity 0 nothing is allocated: data_ stays null and the first append that carries
    // bytes gets its memory from memReallocNoReserve.
    if (capacity > 0) {
        data_ = static_cast<uint8_t*>(memAllocNoReserve(capacity));
        capacity_ = capacity;
    }
}

CodecBuffer::~CodecBuffer() { memFree(data_); }

// p must not point into this same buffer, because growing may move data_ before the bytes are
// copied.
void CodecBuffer::append(const void* p, size_t n)
{
    if (n == 0)
        return;
    if (size_ + n > capacity_) {
        // Grow by at least a quarter so that appends stay amortised.
        size_t want = size_ + n + 256;
        // A full buffer of 4000 bytes that gets one more byte would want 4257, so the quarter rule
        // wins and it grows to 5000.
        if (want < capacity_ + capacity_ / 4)
            want = capacity_ + capacity_ / 4;
        data_ = static_cast<uint8_t*>(memReallocNoReserve(data_, want));
        capacity_ = want;
    }
    std::memcpy(data_ + size_, p, n);
    size_ += n;
}

void CodecMemorySource::read(void* dst, int32_t n)
{
    // pos_ never exceeds size_, so the subtraction cannot wrap. A negative n is caught before the
    // cast would turn it into a huge count, and a refused read leaves pos_ where it was.
    if (n < 0 || static_cast<size_t>(n) > size_ - pos_)
        throwError(ErrStream);
    if (n > 0)
        std::memcpy(dst, data_ + pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
}

namespace {

[[noreturn]] void refuse() { throwError(ErrStream); }

// kUnit is the size of a sample in bytes. kMaxBits stops one bit short of the sample width, since
// full-width deltas plus the first value would take exactly as many bytes as raw samples.
template <class T>
struct Traits;
template <>
struct Traits<uint16_t> {
    static constexpr int kUnit = 2;
    static constexpr int kMaxBits = 15;
    static constexpr int kDepth = 16;
};
template <>
struct Traits<uint8_t> {
    static constexpr int kUnit = 1;
    static constexpr int kMaxBits = 7;
    static constexpr int kDepth = 8;
};

constexpr int kMaxNode = 64 * 64;

template <class T>
void putValue(CodecBuffer& out, T v)
{
    if constexpr (sizeof(T) == 2)
        out.put16(v);
    else
        out.put8(v);
}

template <class T>
T getValue(const uint8_t* p)
{
    if constexpr (sizeof(T) == 2)
        return static_cast<T>(p[0] | (p[1] << 8));
    else
        return p[0];
}

template <class T>
T readValue(CodecSource& in)
{
    uint8_t b[sizeof(T)];
    in.read(b, sizeof(T));
    return getValue<T>(b);
}

// Bytes the packed delta codes of a node occupy: whole 16-bit words for
// 16-bit nodes, whole bytes for 8-bit nodes.
template <class T>
size_t deltaBytes(int bits, int n)
{
    // The first sample is stored as a plain value, so only n - 1 codes are packed. For 4096
    // samples at 3 bits that is 12285 bits: 768 words for 16-bit samples, or 1536 bytes either
    // way.
    const int64_t total = static_cast<int64_t>(bits) * (n - 1);
    if constexpr (sizeof(T) == 2)
        return static_cast<size_t>(2 * ((total + 15) / 16));
    else
        return static_cast<size_t>((total + 7) / 8);
}

// ---------------------------------------------------------------------------
// Encoder

struct Leaf {
    int method;    // 0 raw, 1 delta, 2 run
    int64_t cost;
    int bits;      // delta width
    int stored;    // run: values stored
};

// Prices the raw, delta and run forms and returns the cheapest. Comparisons are strict, so on a
// tie the earlier form stays: raw before delta before run. The costs leave out the split and
// method bytes and the delta width byte; changing any term changes which leaf is chosen, and with
// it the bytes written.
template <class T>
Leaf chooseLeaf(int w, int h, const T* s)
{
    using Tr = Traits<T>;
    const int n = w * h;
    // Differences in delta order; min and max include 0.
    int32_t lo = 0;
    int32_t hi = 0;
    for (int y = 0; y < h; ++y) {
        const T* row = s + y * w;
        if (y > 0) {
            // The first sample of a row is compared with the one above it, not with the end of the
            // previous row. emitLeaf and decodeLeaf walk in the same order.
            const int32_t d = static_cast<int32_t>(row[0]) - static_cast<int32_t>(row[-w]);
            lo = d < lo ? d : lo;
            hi = d > hi ? d : hi;
        }
        for (int x = 1; x < w; ++x) {
            const int32_t d = static_cast<int32_t>(row[x]) - static_cast<int32_t>(row[x - 1]);
            lo = d < lo ? d : lo;
            hi = d > hi ? d : hi;
        }
    }
    // Counts the values a run leaf stores: the first sample and each one that differs from its
    // predecessor. Unlike the deltas, runs continue across row ends.
    int stored = 1;
    for (int i = 1; i < n; ++i)
        stored += s[i] != s[i - 1];

    Leaf best{0, static_cast<int64_t>(Tr::kUnit) * n, 0, 0};
    for (int j = 1; j <= Tr::kMaxBits; ++j) {
        // A width of j bits covers 1 - half to half. With j = 3 that is -3 to 4, so a node with
        // differences from -2 to 4 takes 3 bits, while one that reaches -4 needs 4. The first
        // width that fits is the cheapest, hence the break.
        const int32_t half = 1 << (j - 1);
        if (lo >= 1 - half && hi <= half) {
            const int64_t cost = static_cast<int64_t>(deltaBytes<T>(j, n)) + Tr::kUnit;
            if (cost < best.cost)
                best = Leaf{1, cost, j, 0};
            break;
        }
    }
    const int64_t flags = (n + 7) / 8;
    // One flag bit per sample, the stored values, and 2 bytes for the length field.
    const int64_t runCost = flags + static_cast<int64_t>(Tr::kUnit) * stored + 2;
    if (runCost < best.cost)
        best = Leaf{2, runCost, 0, stored};
    return best;
}

template <class T>
void emitLeaf(int w, int h, const T* s, const Leaf& leaf, CodecBuffer& out)
{
    using Tr = Traits<T>;
    const int n = w * h;
    // The zero is the split byte that decodeNodeAt reads first; the method byte after it belongs
    // to decodeLeaf.
    out.put8(0);
    out.put8(static_cast<uint8_t>(leaf.method));
    if (leaf.method == 0) {
        for (int i = 0; i < n; ++i)
            putValue<T>(out, s[i]);
        return;
    }
    if (leaf.method == 1) {
        const int j = leaf.bits;
        out.put8(static_cast<uint8_t>(j));
        putValue<T>(out, s[0]);
        // The bias moves the lowest difference to code 0. With j = 3 it is 3, so the differences
        // -3 to 4 become the codes 0 to 7.
        const uint32_t bias = (1u << (j - 1)) - 1;
        const size_t bytes = deltaBytes<T>(j, n);
        uint8_t packed[2 * kMaxNode];
        size_t at = 0;
        uint64_t acc = 0;
        int held = 0;
        const uint32_t mask = (1u << j) - 1;
        auto put = [&](int32_t d) {
            // Codes go in least significant bit first.
            acc |= static_cast<uint64_t>((static_cast<uint32_t>(d) + bias) & mask) << held;
            held += j;
            // Whole bytes leave from the low end. With j = 3 the differences 1, 2, -1 give codes
            // 4, 5, 2; together they make 4 + 40 + 128 = 172, which goes out as one byte with one
            // bit still held.
            while (held >= 8) {
                packed[at++] = static_cast<uint8_t>(acc);
                acc >>= 8;
                held -= 8;
            }
        };
        for (int y = 0; y < h; ++y) {
            const T* row = s + y * w;
            if (y > 0)
                put(static_cast<int32_t>(row[0]) - static_cast<int32_t>(row[-w]));
            for (int x = 1; x < w; ++x)
                put(static_cast<int32_t>(row[x]) - static_cast<int32_t>(row[x - 1]));
        }
        if (held > 0)
            packed[at++] = static_cast<uint8_t>(acc);
        // The last 16-bit word may hold a spare zero byte.
        while (at < bytes)
            packed[at++] = 0;
        out.append(packed, bytes);
        return;
    }
    const int flags = (n + 7) / 8;
    // The length covers flags and values but not itself. It fits 16 bits because a run leaf is
    // chosen only when it costs less than the raw samples, at most 8192 bytes.
    out.put16(static_cast<uint16_t>(flags + Tr::kUnit * leaf.stored));
    uint8_t flagBytes[kMaxNode / 8] = {};
    for (int i = 0; i < n; ++i)
        if (i == 0 || s[i] != s[i - 1])
            flagBytes[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
    out.append(flagBytes, static_cast<size_t>(flags));
    for (int i = 0; i < n; ++i)
        if (i == 0 || s[i] != s[i - 1])
            putValue<T>(out, s[i]);
}

// Writes one node from s, which must be packed with a row length of w. A uniform node becomes a
// method 127 leaf at once, without pricing or splitting; otherwise the best leaf competes with a
// split into four.
template <class T>
void encodeNodeT(int w, int h, const T* s, CodecBuffer& out, int depth, int limit)
{
    const int n = w * h;
    bool uniform = true;
    for (int i = 1; i < n && uniform; ++i)
        uniform = s[i] == s[0];
    if (uniform) {
        out.put8(0);
        out.put8(127);
        putValue<T>(out, s[0]);
        return;
    }
    const Leaf leaf = chooseLeaf(w, h, s);
    if (depth + 1 <= limit && w >= 2 && h >= 2 && w % 2 == 0 && h % 2 == 0) {
        const int hw = w / 2;
        const int hh = h / 2;
        CodecBuffer split(static_cast<size_t>(leaf.cost) + 64);
        // The children are encoded from a packed copy, since encodeNodeT takes no stride. A
        // quarter holds at most 32 x 32 samples, which is the size of this array.
        std::array<T, kMaxNode / 4> quad;
        for (int q = 0; q < 4; ++q) {
            // Quarters go top left, top right, bottom left, bottom right, the order decodeNodeAt
            // expects. In a 64 x 64 node quarter 3 starts at 32 * 64 + 32 = 2080.
            const T* src = s + (q >> 1) * hh * w + (q & 1) * hw;
            for (int y = 0; y < hh; ++y)
                std::memcpy(&quad[static_cast<size_t>(y * hw)], src + y * w, sizeof(T) * static_cast<size_t>(hw));
            // The children go to the temporary buffer, so out stays untouched until the split has
            // won.
            encodeNodeT(hw, hh, quad.data(), split, depth + 1, limit);
        }
        // On equal cost the split wins.
        if (static_cast<int64_t>(split.size()) <= leaf.cost) {
            out.put8(1);
            out.append(split.data(), split.size());
            return;
        }
    }
    emitLeaf(w, h, s, leaf, out);
}

// The upper bound protects the fixed buffers here, which are sized for 64 x 64 samples.
void checkNodeSize(int w, int h)
{
    if (w < 1 || h < 1 || w > 64 || h > 64)
        refuse();
}

// ---------------------------------------------------------------------------
// Decoder

template <class T>
void decodeLeaf(int w, int h, T* out, int stride, CodecSource& in)
{
    using Tr = Traits<T>;
    const int n = w * h;
    uint8_t method = 0;
    in.read(&method, 1);
    // Large enough for the longest leaf payload: raw values, or run flags and values.
    uint8_t scratch[kMaxNode / 8 + 2 * kMaxNode + 4];
    switch (method) {
    case 0: {
        // Raw samples take at most 8192 bytes, so they fit scratch for each node size that
        // checkNodeSize lets through.
        in.read(scratch, n * Tr::kUnit);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[y * stride + x] = getValue<T>(scratch + (y * w + x) * Tr::kUnit);
        return;
    }
    case 1: {
        uint8_t j = 0;
        in.read(&j, 1);
        // The width sets the shift counts and the payload size below, so it has to be checked
        // before either is used.
        if (j < 1 || j > Tr::kMaxBits)
            refuse();
        T cur = readValue<T>(in);
        const size_t bytes = deltaBytes<T>(j, n);
        in.read(scratch, static_cast<int32_t>(bytes));
        // next() loads three bytes at a time and may look past the last code; the zeroed tail
        // keeps those bytes defined.
        std::memset(scratch + bytes, 0, 4);
        const uint32_t mask = (1u << j) - 1;
        const uint32_t bias = (1u << (j - 1)) - 1;
        size_t bit = 0;
        auto next = [&]() -> T {
            const size_t at = bit >> 3;
            // A code starts at most 7 bits into its first byte and is at most 15 bits wide, so it
            // ends within 22 of the 24 bits loaded.
            const uint32_t window = scratch[at] | (scratch[at + 1] << 8) | (scratch[at + 2] << 16);
            const uint32_t code = (window >> (bit & 7)) & mask;
            bit += j;
            // Negative differences wrap in T, and the addition wraps back. For 16-bit samples code
            // 0 at bias 3 gives 65533, and 10 + 65533 is stored as 7.
            return static_cast<T>(code - bias);
        };
        out[0] = cur;
        for (int y = 0; y < h; ++y) {
            T* row = out + y * stride;
            if (y > 0) {
                // row[-stride] is the sample above, already decoded into the same output.
                cur = static_cast<T>(row[-stride] + next());
                row[0] = cur;
            }
            for (int x = 1; x < w; ++x) {
                cur = static_cast<T>(cur + next());
                row[x] = cur;
            }
        }
        return;
    }
    case 2: {
        uint8_t lb[2];
        in.read(lb, 2);
        const int len = lb[0] | (lb[1] << 8);
        const int flags = (n + 7) / 8;
        // Checked before the read, because len comes from the input and scratch has room for at
        // most the flags and n values.
        if (len < flags || len > flags + n * Tr::kUnit)
            refuse();
        in.read(scratch, len);
        int set = 0;
        for (int i = 0; i < n; ++i)
            set += (scratch[i >> 3] >> (7 - (i & 7))) & 1;
        // The number of set flags must match the stored values exactly, so the value pointer below
        // cannot run past what was read.
        if (len != flags + set * Tr::kUnit)
            refuse();
        const uint8_t* value = scratch + flags;
        T cur = 0;
        for (int i = 0; i < n; ++i) {
            if (scratch[i >> 3] & (0x80 >> (i & 7))) {
                cur = getValue<T>(value);
                value += Tr::kUnit;
            }
            // i counts samples of the node, while stride is the row length of the whole output,
            // which is wider than w inside a split.
            out[(i / w) * stride + i % w] = cur;
        }
        return;
    }
    case 127: {
        const T v = readValue<T>(in);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[y * stride + x] = v;
        return;
    }
    default:
        refuse();
    }
}

// Reads one node into a w x h window of an output whose rows are stride samples apart. Children
// are windows of the same array, so nothing is copied after decoding.
template <class T>
void decodeNodeAt(int w, int h, T* out, int stride, CodecSource& in)
{
    uint8_t split = 0;
    in.read(&split, 1);
    if (split == 0) {
        decodeLeaf(w, h, out, stride, in);
        return;
    }
    // Only even sides split, so a node never shrinks to nothing.
    if (w < 2 || h < 2 || w % 2 != 0 || h % 2 != 0)
        refuse();
    const int hw = w / 2;
    const int hh = h / 2;
    decodeNodeAt(hw, hh, out, stride, in);
    decodeNodeAt(hw, hh, out + hw, stride, in);
    decodeNodeAt(hw, hh, out + hh * stride, stride, in);
    decodeNodeAt(hw, hh, out + hh * stride + hw, stride, in);
}

struct Header {
    uint16_t fill;
    uint8_t changed;
    uint8_t depth;
    uint8_t method;
};

Header readHeader(CodecSource& in)
{
    uint8_t b[5];
    in.read(b, 5);
    return Header{static_cast<uint16_t>(b[0] | (b[1] << 8)), b[2], b[3], b[4]};
}

// Writes four of the five header bytes; the caller adds the method byte.
void putHeader(CodecBuffer& out, uint16_t fill, uint8_t changed, uint8_t depth)
{
    out.put16(fill);
    out.put8(changed);
    out.put8(depth);
}

// The header, and for a tile without samples its empty body: false when
// the record is complete.
bool putRecordStart(CodecBuffer& out, const void* samples, uint16_t fill, uint8_t changed, uint8_t depth)
{
    putHeader(out, fill, changed, depth);
    if (samples)
        return true;
    // The first zero is the method byte and the other three are the padding that readBody skips,
    // so a record without samples is 8 bytes long.
    const uint8_t zero[4] = {};
    out.append(zero, 4);
    return false;
}

template <class T>
void readRaw(CodecSource& in, T* samples, int n)
{
    uint8_t skip[3];
    in.read(skip, 3);
    uint8_t raw[2 * kMaxNode];
    in.read(raw, n * Traits<T>::kUnit);
    for (int i = 0; i < n; ++i)
        samples[i] = getValue<T>(raw + i * Traits<T>::kUnit);
}

// Reads the samples of a side-by-side record whose header is read; false for a method it does not know.
template <class T>
bool readBody(CodecSource& in, uint8_t method, T* samples, int side)
{
    // Method 0 leaves samples untouched. Method 18 is not known here: readTileRecord16 handles it
    // beforehand, and the other readers refuse it.
    switch (method) {
    case 0: {
        uint8_t skip[3];
        in.read(skip, 3);
        return true;
    }
    case 1:
        readRaw(in, samples, side * side);
        return true;
    case 2:
        decodeNodeAt(side, side, samples, side, in);
        return true;
    default:
        return false;
    }
}

// fill is stored only after the body has decoded, so a throw leaves it unchanged; samples may
// already be partly written by then.
template <class T>
bool readQuarterT(CodecSource& in, T* samples, uint16_t* fill)
{
    // The changed and depth bytes of a quarter record are not used.
    const Header hd = readHeader(in);
    if (!readBody(in, hd.method, samples, 32))
        refuse();
    *fill = hd.fill;
    return hd.method != 0;
}

} // namespace

void encodeNode(int w, int h, const uint16_t* samples, CodecBuffer& out, int depth, int splitLimit)
{
    checkNodeSize(w, h);
    encodeNodeT(w, h, samples, out, depth, splitLimit);
}

void encodeNode(int w, int h, const uint8_t* samples, CodecBuffer& out, int depth, int splitLimit)
{
    checkNodeSize(w, h);
    encodeNodeT(w, h, samples, out, depth, splitLimit);
}

void decodeNode(int w, int h, uint16_t* out, CodecSource& in)
{
    checkNodeSize(w, h);
    decodeNodeAt(w, h, out, w, in);
}

void decodeNode(int w, int h, uint8_t* out, CodecSource& in)
{
    checkNodeSize(w, h);
    decodeNodeAt(w, h, out, w, in);
}

void writeTileRecord8(CodecBuffer& out, const uint8_t* samples, uint16_t fill, uint8_t changed,
                      int splitDepth)
{
    if (!putRecordStart(out, samples, fill, changed, 8))
        return;
    out.put8(2);
    // One level more than writeQuarter8 passes, because a tile starts one halving earlier. With
    // splitDepth 2 both can get down to 8 x 8 nodes.
    encodeNodeT(64, 64, samples, out, 0, splitDepth + 1);
}

void writeTileRecord16(CodecBuffer& out, const uint16_t* samples, uint16_t fill, uint8_t changed,
                       int splitDepth)
{
    if (!putRecordStart(out, samples, fill, changed, 16))
        return;
    bool bytewise = true;
    // A sample qualifies when its two bytes are equal: 0x8080 does, 0x8081 does not, and one such
    // sample keeps the whole tile in 16 bits.
    for (int i = 0; i < kMaxNode && bytewise; ++i)
        bytewise = (samples[i] >> 8) == (samples[i] & 0xFF);
    if (bytewise) {
        // Every sample is a byte times 257: the 8-bit record holds it all.
        out.put8(18);
        std::array<uint8_t, kMaxNode> bytes;
        for (int i = 0; i < kMaxNode; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(samples[i] >> 8);
        // A complete 8-bit record with its own header follows the outer five bytes. Its fill keeps
        // only the high byte, so 0x1234 becomes 0x1212.
        writeTileRecord8(out, bytes.data(), static_cast<uint16_t>((fill >> 8) * 257), 1, splitDepth);
        return;
    }
    out.put8(2);
    encodeNodeT(64, 64, samples, out, 0, splitDepth + 1);
}

bool readTileRecord8(CodecSource& in, uint8_t* samples, uint16_t* fill, uint8_t* changed)
{
    const Header hd = readHeader(in);
    // The depth is tested first, so a record of another depth is refused before samples is
    // touched.
    if (hd.depth != 8 || !readBody(in, hd.method, samples, 64))
        refuse();
    // An 8-bit fill is always a byte times 257.
    *fill = static_cast<uint16_t>((hd.fill >> 8) * 257);
    *changed = hd.changed;
    return hd.method != 0;
}

bool readTileRecord16(CodecSource& in, uint16_t* samples, uint16_t* fill, uint8_t* changed)
{
    const Header hd = readHeader(in);
    if (hd.depth != 16)
        refuse();
    // The nested record is decoded into bytes and then widened, 0x80 becoming 0x8080. fill and
    // changed are taken from the inner header.
    if (hd.method == 18) {
        std::array<uint8_t, kMaxNode> bytes;
        uint16_t fill8 = 0;
        uint8_t changed8 = 0;
        const bool has = readTileRecord8(in, bytes.data(), &fill8, &changed8);
        if (has)
            for (int i = 0; i < kMaxNode; ++i)
                samples[i] = static_cast<uint16_t>(bytes[static_cast<size_t>(i)] * 257);
        *fill = fill8;
        *changed = changed8;
        return has;
    }
    if (!readBody(in, hd.method, samples, 64))
        refuse();
    *fill = hd.fill;
    *changed = hd.changed;
    return hd.method != 0;
}

namespace {

// The length of the record at data, read in full by `read` (which refuses
// a broken one) into scratch samples.
template <class Sample>
size_t checkedRecordLength(const uint8_t* data, size_t size,
                           bool (*read)(CodecSource&, Sample*, uint16_t*, uint8_t*))
{
    CodecMemorySource in(data, size);
    std::array<Sample, kMaxNode> scratch;
    uint16_t fill = 0;
    uint8_t changed = 0;
    read(in, scratch.data(), &fill, &changed);
    // The position after a full read is the record's length; bytes that follow it in data are not
    // looked at.
    return in.position();
}

} // namespace

size_t checkTileRecord16(const uint8_t* data, size_t size) { return checkedRecordLength(data, size, readTileRecord16); }

size_t checkTileRecord8(const uint8_t* data, size_t size) { return checkedRecordLength(data, size, readTileRecord8); }

// qx and qy select the half across and down and must be 0 or 1, or the copy leaves the 64 x 64
// samples.
void writeQuarter8(CodecBuffer& out, const uint8_t* pixels, uint16_t fill, int qx, int qy,
                   int splitDepth)
{
    putHeader(out, fill, pixels ? 1 : 0, 8);
    if (!pixels) {
        const uint8_t zero[4] = {};
        out.append(zero, 4);
        return;
    }
    out.put8(2);
    std::array<uint8_t, 32 * 32> quarter;
    for (int y = 0; y < 32; ++y)
        std::memcpy(&quarter[static_cast<size_t>(y * 32)], pixels + (32 * qy + y) * 64 + 32 * qx, 32);
    encodeNodeT(32, 32, quarter.data(), out, 0, splitDepth);
}

bool readQuarter8(CodecSource& in, uint8_t* samples, uint16_t* fill)
{
    return readQuarterT(in, samples, fill);
}

bool readQuarter16(CodecSource& in, uint16_t* samples, uint16_t* fill)
{
    return readQuarterT(in, samples, fill);
}

} // namespace QV

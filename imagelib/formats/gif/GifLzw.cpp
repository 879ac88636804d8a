/*
 * Converts between GIF's variable-width LZW codes and 8-bit pixel indices. Decoding pulls codes
 * from sub-blocks, expands them over a prefix table and places the indices row by row, until an
 * end code, the end of the data, a bad code or the last row stops it. For encoding, start() comes
 * first, pixels() may then be called repeatedly because the pending string carries over, and
 * finish() flushes the rest. Both sides must widen their codes at the same moment, although the
 * decoder's table runs one entry behind.
 */
#include "imagelib/formats/gif/GifLzw.h"

#include <cstring>

namespace GIF_FILE {

// ---- decoder ----------------------------------------------------------------

int LzwDecoder::readCode()
{
    // Codes are packed low bit first: at width 3, byte 0x44 yields 4, then 0, and its top two bits
    // wait for the next byte. At most 11 bits are left before a load, so 19 fit easily.
    while (nbits_ < width_) {
        if (blockPos_ >= blockLen_) {
            if (ended_)
                return -1;
            blockLen_ = src_->nextBlock(block_);
            blockPos_ = 0;
            if (blockLen_ <= 0) {
                ended_ = true;
                return -1;
            }
        }
        bits_ |= static_cast<uint32_t>(block_[blockPos_++]) << nbits_;
        nbits_ += 8;
    }
    int code = static_cast<int>(bits_ & ((1u << width_) - 1));
    bits_ >>= width_;
    nbits_ -= width_;
    return code;
}

void LzwDecoder::nextRow()
{
    ++rowsDone_;
    if (hook_)
        hook_->rowDone(rowsDone_, imgHeight_);
    x_ = 0;
    if (rowsDone_ >= imgHeight_) {
        row_ = nullptr;
        return;
    }
    if (!interlaced_) {
        ++y_;
    } else {
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        y_ += kStep[pass_];
        // A short image can skip several passes at once: at height 2, row 0 is followed by 8, 4
        // and 2, all too large, and then by row 1.
        while (y_ >= imgHeight_ && pass_ < 3) {
            ++pass_;
            y_ = kStart[pass_];
        }
    }
    row_ = pixels_ + stride_ * y_;
}

// Places one index; false once every row is complete.
inline bool LzwDecoder::put(uint8_t index)
{
    row_[x_] = index;
    if (++x_ >= imgWidth_) {
        nextRow();
        return row_ != nullptr;
    }
    return true;
}

int LzwDecoder::decode(int codeSize, int width, int height, bool interlaced, uint8_t* pixels,
                       ptrdiff_t stride, LzwSource& src, LzwRowHook* hook)
{
    if (codeSize < 1 || codeSize > 8 || width < 1 || height < 1)
        return kBadCode;
    src_ = &src;
    blockLen_ = blockPos_ = 0;
    ended_ = false;
    bits_ = 0;
    nbits_ = 0;
    pixels_ = pixels;
    stride_ = stride;
    imgWidth_ = width;
    imgHeight_ = height;
    interlaced_ = interlaced;
    x_ = y_ = pass_ = rowsDone_ = 0;
    row_ = pixels;
    hook_ = hook;

    const int clear = 1 << codeSize;
    const int endCode = clear + 1;
    width_ = codeSize + 1;
    int limit = 1 << width_;
    int next = endCode;
    std::memset(defined_, 0, sizeof defined_);
    int prev = 0;
    uint8_t prevFirst = 0;

    auto add = [&](uint8_t first, int pre, uint8_t suffix) {
        // A full table stays frozen, and codes remain 12 bits wide, until a clear code arrives.
        if (next >= kTable)
            return;
        prefix_[next] = static_cast<uint16_t>(pre);
        suffix_[next] = suffix;
        first_[next] = first;
        defined_[next] = 1;
        if (++next >= limit) {
            if (width_ < 12)
                ++width_;
            limit <<= 1;
        }
    };

    for (;;) {
        int code = readCode();
        if (code < 0 || code == endCode)
            return kDone;
        if (code == clear) {
            width_ = codeSize + 1;
            limit = 1 << width_;
            // The first code after a clear has no predecessor, so its add() fills the end code's
            // own slot, which is never looked up; real entries start at clear + 2.
            next = endCode;
            std::memset(defined_, 0, sizeof defined_);
            prev = 0;
            prevFirst = 0;
            continue;
        }
        if (code < clear) {
            uint8_t lit = static_cast<uint8_t>(code);
            if (!put(lit))
                return kDone;
            add(prevFirst, prev, lit);
            prev = code;
            prevFirst = lit;
            continue;
        }
        if (code > next)
            return kBadCode;
        uint8_t ch = (code < next && defined_[code]) ? first_[code] : prevFirst;
        if (code < next && !defined_[code])
            return kBadCode;
        // Adding comes before expanding because code may equal next, the entry being defined right
        // now. With codeSize 2, the codes 4, 1, 6 make entry 6 the string 1 1 just in time.
        add(prevFirst, prev, ch);
        // Expand: suffixes down the prefix chain, then the root literal.
        int sp = 0;
        int c = code;
        while (c >= clear) {
            if (sp >= kTable || !defined_[c])
                return kBadCode;
            stack_[sp++] = suffix_[c];
            c = prefix_[c];
        }
        stack_[sp++] = static_cast<uint8_t>(c);
        while (sp > 0) {
            if (!put(stack_[--sp]))
                return kDone;
        }
        prev = code;
        prevFirst = ch;
    }
}

// ---- encoder ----------------------------------------------------------------

void LzwEncoder::reset()
{
    n_ = initWidth_;
    nextFree_ = end_ + 1;
    outWidth_ = n_;
    maxCode_ = 1 << n_;
    for (int i = 0; i < kHash; ++i)
        codes_[i] = -1;
}

void LzwEncoder::start(int minCodeSize, LzwSink& sink)
{
    sink_ = &sink;
    initWidth_ = minCodeSize + 1;
    clear_ = 1 << minCodeSize;
    end_ = clear_ + 1;
    acc_ = 0;
    accBits_ = 0;
    count_ = 0;
    started_ = false;
    prefix_ = 0;
    reset();
    putCode(clear_);
}

int LzwEncoder::probe(int prefix, int c) const
{
    int h = (c << 4) ^ prefix;
    int step = h == 0 ? 1 : kHash - h;
    // Ends at the matching entry or at a free slot. The table size is prime, so the steps reach
    // every slot, and fewer than 4096 entries ever occupy the 5101.
    while (codes_[h] != -1 && (prefixes_[h] != prefix || chars_[h] != c)) {
        h -= step;
        if (h < 0)
            h += kHash;
    }
    return h;
}

void LzwEncoder::putCode(int code)
{
    acc_ |= static_cast<uint32_t>(code) << accBits_;
    accBits_ += outWidth_;
    while (accBits_ >= 8) {
        block_[1 + count_++] = static_cast<uint8_t>(acc_);
        acc_ >>= 8;
        accBits_ -= 8;
        if (count_ == 255) {
            block_[0] = 255;
            sink_->write(block_, 256);
            count_ = 0;
        }
    }
}

void LzwEncoder::pixels(const uint8_t* p, int n)
{
    int i = 0;
    if (n <= 0)
        return;
    if (!started_) {
        prefix_ = p[0];
        started_ = true;
        i = 1;
    }
    for (; i < n; ++i) {
        int c = p[i];
        int h = probe(prefix_, c);
        if (codes_[h] != -1) {
            prefix_ = codes_[h];
            continue;
        }
        codes_[h] = nextFree_;
        prefixes_[h] = prefix_;
        chars_[h] = c;
        putCode(prefix_);
        prefix_ = c;
        // With minCodeSize 2 the entries 6, 7 and 8 go out with three 3-bit codes, and the fourth
        // code takes 4 bits, just when the decoder's next reaches 8.
        if (++nextFree_ > maxCode_) {
            ++n_;
            if (n_ <= 12) {
                outWidth_ = n_;
                maxCode_ = n_ == 12 ? (1 << n_) - 1 : 1 << n_;
            } else {
                // The clear code must still go out at 12 bits, before reset() narrows the width;
                // prefix_ survives as the first string of the new table.
                putCode(clear_);
                reset();
            }
        }
    }
}

void LzwEncoder::finish()
{
    if (started_) {
        putCode(prefix_);
        // The decoder adds an entry for that code and widens when its next
        // code reaches the width's limit: the end code must follow it.
        if (n_ < 12 && nextFree_ == maxCode_)
            ++outWidth_;
    }
    putCode(end_);
    if (accBits_ > 0) {
        block_[1 + count_++] = static_cast<uint8_t>(acc_);
        acc_ = 0;
        accBits_ = 0;
    }
    // An empty block is never written here, since a zero length would read as the terminator.
    if (count_ > 0) {
        block_[0] = static_cast<uint8_t>(count_);
        sink_->write(block_, count_ + 1);
        count_ = 0;
    }
    uint8_t zero = 0;
    sink_->write(&zero, 1);
}

} // namespace GIF_FILE

/*
 * Reads bytes, big-endian numbers and strings from a stream through a refillable buffer, and uses
 * that reader to find a usable thumbnail among 8BIM resources. The stream runs ahead of the
 * reader: the reader's position is the stream's tell minus left_, and cursor_ points at the next
 * unread byte. Whatever moves the stream or changes the buffer has to keep these in step. A scan
 * reads each thumbnail header through the buffer, checks it against the block and file sizes, and
 * leaves the reader at a defined place.
 */
#include "imagelib/core/BufRd.h"

#include <climits>
#include <cstring>

#include "imagelib/core/ImageLIB.h"

BufRd::BufRd(iFSIO* stream) : stream_(stream), cursor_(inline_), buffer_(inline_) {}

// Unread bytes are simply dropped, and a lent block is given up for the inline buffer. The old
// stream is not moved back, unlike in lend.
void BufRd::attach(iFSIO* stream)
{
    stream_ = stream;
    reserved_[0] = reserved_[1] = 0;
    cursor_ = buffer_ = inline_;
    left_ = 0;
    size_ = kInline;
}

// Call only with left_ at 0, since it overwrites the buffer from its start. A short read is fine:
// left_ takes the count actually delivered.
void BufRd::refill()
{
    cursor_ = buffer_;
    // A minimum of 1: the end of the stream raises.
    left_ = stream_->read(buffer_, size_, 1, -1);
    // Also catches a stream that returns 0 instead of raising.
    if (left_ < 1)
        throw iFSIO::Err(kErrMaybeDamaged, xerrFormatText(kErrMaybeDamaged));
}

// Each byte is read in its own statement because C++ does not fix the order of calls inside one |
// expression. Bytes 00 00 01 02 give 258.
uint32_t BufRd::getLong()
{
    uint32_t v = static_cast<uint32_t>(getByte()) << 24;
    v |= static_cast<uint32_t>(getByte()) << 16;
    v |= static_cast<uint32_t>(getByte()) << 8;
    return v | static_cast<uint32_t>(getByte());
}

int BufRd::getWord()
{
    int hi = getByte();
    return hi << 8 | getByte();
}

// The destination needs n + 1 bytes for the terminator. With n at 0 or below, only the terminator
// is written.
void BufRd::getStr(char* dst, int32_t n)
{
    int32_t i = 0;
    for (; i < n; ++i)
        dst[i] = static_cast<char>(getByte());
    dst[i < 0 ? 0 : i] = 0;
}

// The caller owns the result and releases it with tvFree. Widening to size_t before adding 1 keeps
// the largest n from overflowing.
char* BufRd::newStr(int32_t n)
{
    if (n < 0)
        n = 0;
    char* p = static_cast<char*>(tvAlloc(static_cast<size_t>(n) + 1));
    // getStr can throw at the end of the stream, so the block is freed before the error travels
    // on.
    try {
        getStr(p, n);
    } catch (...) {
        tvFree(p);
        throw;
    }
    return p;
}

int64_t BufRd::seek(int64_t offset, int origin)
{
    if (origin == 1 && offset == 0)
        return pos();
    if (origin == 2) {
        left_ = 0;
        return stream_->seek(offset, 2);
    }
    // A forward target inside the buffered bytes only moves the cursor. With tell 1024 and left_
    // 100 the reader is at 924; a seek to 1000 steps 76 bytes and leaves 24. Backward targets, and
    // tell itself, go to the stream.
    int64_t tell = stream_->tell();
    int64_t here = tell - left_;
    int64_t target = origin == 0 ? offset : here + offset;
    if (target >= here && target < tell) {
        int64_t step = target - here;
        cursor_ += step;
        left_ -= static_cast<int32_t>(step);
        return target;
    }
    left_ = 0;
    return stream_->seek(target, 0);
}

// A negative position means reading on from the current one. The seek takes place even when n is
// below 1.
int32_t BufRd::read(void* dst, int32_t n, int64_t position)
{
    if (position >= 0)
        seek(position, 0);
    if (n < 1)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(dst);
    int32_t remaining = n;
    while (remaining > 0) {
        if (left_ > 0) {
            int32_t k = left_ < remaining ? left_ : remaining;
            std::memcpy(out, cursor_, static_cast<size_t>(k));
            cursor_ += k;
            left_ -= k;
            out += k;
            remaining -= k;
            continue;
        }
        // The buffer is empty here, so the stream stands exactly at the reader's position and a
        // large rest can go straight to the destination. Asking for the full rest as the minimum
        // makes a short read raise.
        if (remaining > size_) {
            stream_->read(out, remaining, remaining, -1);
            return n;
        }
        refill();
    }
    return n;
}

// Switches to the caller's block, or back to the inline buffer for null or an empty size. The
// block must stay alive until it is replaced. Unread bytes are handed back by moving the stream,
// or they would be skipped.
void BufRd::lend(uint8_t* block, int32_t size)
{
    if (stream_ && left_ > 0)
        stream_->seek(stream_->tell() - left_, 0);
    left_ = 0;
    if (block && size > 0) {
        buffer_ = block;
        size_ = size;
    } else {
        buffer_ = inline_;
        size_ = kInline;
    }
    cursor_ = buffer_;
}

bool ThumbInfo_t::valid(int64_t bytesAfterHeader, int64_t fileSize) const
{
    if (kind < 0 || kind > 2)
        return false;
    if (width < 1 || width > 1024 || height < 1 || height > 1024)
        return false;
    int64_t minRow = kind == 2 ? width : int64_t(3) * width;
    if (rowBytes < minRow || storedSize < 1)
        return false;
    // The last row needs only its pixels, not its padding: 100 by 50 at 304 bytes a row needs 304
    // * 49 + 300 = 15196. Kind 1 has no such minimum.
    if (kind != 1) {
        int64_t need = int64_t(rowBytes) * (height - 1) + (kind == 2 ? int64_t(width) + 768 : int64_t(3) * width);
        if (need > storedSize)
            return false;
    }
    if (storedSize > bytesAfterHeader)
        return false;
    if (dataPos < 0 || dataPos + storedSize > fileSize)
        return false;
    return true;
}

// Takes the first acceptable thumbnail and leaves the reader at the block's end; otherwise clears
// this object and returns to start. A wrong signature throws, and a negative range returns false
// without moving the reader.
bool ThumbInfo_t::scanResources(BufRd& rd, int64_t start, int64_t length)
{
    if (start < 0 || length < 0) {
        clear();
        return false;
    }
    int64_t end = start + length;
    int64_t fileSize = rd.seek(0, 2);
    if (end > fileSize)
        end = fileSize;
    rd.seek(start, 0);
    bool found = false;
    ThumbInfo_t result;
    while (!found && rd.pos() < end) {
        char sig[5];
        rd.getStr(sig, 4);
        if (std::memcmp(sig, "8BIM", 4) != 0)
            throw ImageLIB::Err(kErrDamaged);
        int id = static_cast<int16_t>(rd.getWord());
        int nameLen = rd.getByte();
        char name[256];
        rd.getStr(name, nameLen);
        if ((nameLen & 1) == 0)
            rd.getByte();   // pad: length byte and name take an even count
        uint32_t size = rd.getLong();
        int64_t dataStart = rd.pos();
        if (dataStart > end)
            break;
        // Data is padded to an even length, so 27 becomes 28. The 64-bit sum keeps the largest
        // size from wrapping to 0.
        int64_t skip = (int64_t(size) + 1) & ~int64_t(1);
        // The fixed header is six longs and two words, 28 bytes.
        if ((id == 1033 || id == 1036) && size >= 28) {
            ThumbInfo_t t;
            t.kind = static_cast<int32_t>(rd.getLong());
            t.width = static_cast<int32_t>(rd.getLong());
            t.height = static_cast<int32_t>(rd.getLong());
            t.rowBytes = static_cast<int32_t>(rd.getLong());
            t.totalSize = static_cast<int32_t>(rd.getLong());
            t.storedSize = static_cast<int32_t>(rd.getLong());
            t.bitCount = static_cast<int16_t>(rd.getWord());
            t.planes = static_cast<int16_t>(rd.getWord());
            t.dataPos = rd.pos();
            t.rgbOrder = id == 1036 ? 1 : 0;
            // A missing total is rebuilt from the rows; a product too large for 32 bits becomes 0,
            // which valid then refuses through storedSize if that was missing too.
            if (t.totalSize == 0 && t.rowBytes > 0 && t.height > 0)
                t.totalSize = static_cast<int32_t>(int64_t(t.rowBytes) * t.height <= INT32_MAX
                                                       ? int64_t(t.rowBytes) * t.height
                                                       : 0);
            if (t.storedSize == 0)
                t.storedSize = t.totalSize;
            int64_t after = int64_t(size) - 28;
            if (t.dataPos + after > end)
                after = end - t.dataPos;
            // Kind 2 passes valid but is not accepted here. A refused thumbnail does not end the
            // scan.
            if (t.kind <= 1 && t.valid(after, fileSize)) {
                result = t;
                found = true;
            }
        }
        if (found)
            break;
        // Sizes are unsigned: a corrupt one ends the scan at the block's end.
        if (dataStart + skip > end)
            break;
        // Seeks from the data's start, so it does not matter how much of the thumbnail header was
        // read.
        if (skip > 0)
            rd.seek(dataStart + skip, 0);
    }
    if (found) {
        *this = result;
        if (rd.pos() != end)
            rd.seek(end, 0);
    } else {
        clear();
        rd.seek(start, 0);
    }
    return found;
}

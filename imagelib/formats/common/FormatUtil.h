#pragma once
// Small helpers shared by the library's own format handlers: explicit
// little- and big-endian fields, the dimension rule, a forward byte reader
// over a stream, and the open-to-close lock.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "imagelib/core/Codec.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Records.h"

namespace tarv::fmt {

inline uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// The description list of one format: its row, then the null row that ends
// the list.
struct SingleDesc {
    iIMGIO::FMTDESC rows[2];
    constexpr SingleDesc(const char* name, const char* exts, const char* filter)
        : rows{{name, exts, filter}, {nullptr, nullptr, nullptr}}
    {
    }
};

// The limits a handler reports for its one image.
inline void singleImageCaps(PixCaps_t& c, int32_t maxSide, int32_t sampleBits, int32_t palette)
{
    c.maxWidth = maxSide;
    c.maxHeight = maxSide;
    c.maxSampleBits = sampleBits;
    c.maxPalette = palette;
    c.maxSubImages = 1;
    c.maxImages = 1;
}

// A format's handler: one object, made on first use.
template <class Handler>
iIMGIO* handlerOf()
{
    static Handler handler;
    return &handler;
}

// The pages a handler offers: its own page in the third slot when a list is
// asked for; the record the page edits.
inline iIMGIO::DLGINFO* offerPage(iIMGIO::DLGUI** pages, iIMGIO::DLGUI* (*page)(), iIMGIO::DLGINFO& head)
{
    if (pages)
        pages[2] = page();
    return &head;
}

[[noreturn]] inline void fail(int32_t code) { throw ImageLIB::Err(code); }

// Width or height below 1 is a damaged header; above the reader's cap an
// unsupported one, which a load tells as too large. Applied before anything is allocated.
inline void checkDimensions(int64_t width, int64_t height, int64_t cap)
{
    if (width < 1 || height < 1)
        fail(kErrDamaged);
    if (width > cap || height > cap) {
        ImageLIB::noteDeclaredSize(width, height);
        fail(kErrUnsupported);
    }
}

// Allocates rows of rowBytes in buf, taking step rows fewer each time
// memory is short; the rows obtained. Fails with kErrMemory when none fit.
inline int32_t allocRows(HeapBuf& buf, int64_t rows, int64_t rowBytes, int64_t step)
{
    for (; rows > 0; rows -= step) {
        try {
            buf.alloc(rows, rowBytes);
            break;
        } catch (const iXERR&) {
        }
    }
    if (rows <= 0 || !buf.data())
        fail(kErrMemory);
    return static_cast<int32_t>(rows);
}

// Bytes of a row padded to 32 bits.
inline int64_t dibRowBytes(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Forward-only byte reader over a stream, for run-length data.
class ByteReader {
public:
    explicit ByteReader(iFSIO* s, int64_t pos) : s_(s), pos_(pos) {}
    // -1 at the end of the file.
    int get()
    {
        if (cur_ == end_ && !refill())
            return -1;
        return *cur_++;
    }
    // Reads n bytes; false when the file ends first.
    bool get(uint8_t* dst, int64_t n)
    {
        while (n > 0) {
            if (cur_ == end_ && !refill())
                return false;
            int64_t k = std::min<int64_t>(n, end_ - cur_);
            std::memcpy(dst, cur_, size_t(k));
            cur_ += k;
            dst += k;
            n -= k;
        }
        return true;
    }
    // The buffered bytes not yet taken (refilled when empty); false at the
    // end of the file. consume() takes k of them.
    bool span(const uint8_t*& p, int64_t& n)
    {
        if (cur_ == end_ && !refill())
            return false;
        p = cur_;
        n = end_ - cur_;
        return true;
    }
    void consume(int64_t k) { cur_ += k; }
    // Skips n bytes without reading them.
    void skip(int64_t n)
    {
        int64_t inBuf = end_ - cur_;
        if (n <= inBuf) {
            cur_ += n;
            return;
        }
        pos_ += n - inBuf;
        cur_ = end_ = buf_;
    }
    void seek(int64_t pos)
    {
        pos_ = pos;
        cur_ = end_ = buf_;
    }
    int64_t pos() const { return pos_ - (end_ - cur_); }

private:
    bool refill()
    {
        int32_t got = s_->read(buf_, int32_t(sizeof buf_), 0, pos_);
        if (got <= 0)
            return false;
        pos_ += got;
        cur_ = buf_;
        end_ = buf_ + got;
        return true;
    }
    iFSIO* s_;
    int64_t pos_;
    uint8_t buf_[16384];
    uint8_t* cur_ = buf_;
    uint8_t* end_ = buf_;
};

// The sample layout of a chunky image: one plane, rows as stored, no
// layout flags. reserved7 and the rest of the record stay as they are.
inline void setSampleLayout(PixInfo_t& p, int32_t format, int32_t pixBit, int32_t sampleBits, int32_t samples,
                            int32_t palNum)
{
    p.format = format;
    p.pixBit = pixBit;
    p.sampleBits = sampleBits;
    p.samples = samples;
    p.pixPlane = 1;
    p.palNum = palNum;
    p.orientation = 0;
    p.reserved10 = 0;
}

// An image that fills its canvas: at the origin, without a transparent key,
// on white, and no palette handed over.
inline void placeWholeImage(PixInfo_t& p)
{
    p.place = Rect{0, 0, p.width, p.height};
    p.transKey = 0;
    p.background = 0xFFFFFFFFu;
    p.palette = nullptr;
}

// Moves n bytes through a codec library's I/O callback in pieces a stream
// takes (at most 1 GiB): move(done, k) for each. The first failure's error
// code goes to pending (kErrMemory for anything else thrown) and the
// answer is false; nothing may escape into the C library.
template <class Move>
bool moveInPieces(int64_t n, int& pending, Move&& move)
{
    try {
        for (int64_t done = 0; done < n;) {
            const int32_t k = static_cast<int32_t>(std::min<int64_t>(n - done, int64_t(1) << 30));
            move(done, k);
            done += k;
        }
        return true;
    } catch (const iXERR& e) {
        pending = e.xerr();
    } catch (...) {
        pending = kErrMemory;
    }
    return false;
}

// A stream that closes its file when it goes.
struct CloseStream {
    void operator()(iFSIO* s) const
    {
        s->close();
        delete s;
    }
};
using ReadStream = std::unique_ptr<iFSIO, CloseStream>;

// The named file opened for reading, closed when the stream goes; null
// when it cannot be opened.
inline ReadStream openToRead(const char* name)
{
    std::unique_ptr<iFSIO> s = tarv::newStream();
    if (!s || !s->open(name, "rb"))
        return nullptr;
    return ReadStream(s.release());
}

// Closes a handler's stream; a save that completed replaces its target
// first.
inline void closeStream(std::unique_ptr<iFSIO>& stream, bool commit)
{
    if (stream) {
        if (commit)
            stream->commit();
        stream->close();
    }
}

// Holds a handler's lock from open to close.
class OpenLock {
public:
    void acquire(std::recursive_mutex& m)
    {
        if (!held_) {
            m.lock();
            m_ = &m;
            held_ = true;
        }
    }
    void releaseLock()
    {
        if (held_) {
            held_ = false;
            m_->unlock();
        }
    }
    // A handler's open: the lock taken, then start(); when start fails the
    // stream goes and the lock is released before the error passes on.
    template <class Start>
    void open(std::recursive_mutex& m, std::unique_ptr<iFSIO>& stream, Start&& start)
    {
        acquire(m);
        try {
            start();
        } catch (...) {
            stream.reset();
            releaseLock();
            throw;
        }
    }
    // A handler's close: finish (which commits a completed save), then on
    // every way out, a throwing finish too, reset the handler's state and
    // release the lock.
    template <class Finish, class Reset>
    int close(Finish&& finish, Reset&& reset)
    {
        struct Guard {
            OpenLock& lock;
            Reset& reset;
            ~Guard()
            {
                reset();
                lock.releaseLock();
            }
        } guard{*this, reset};
        finish();
        return 1;
    }

private:
    std::recursive_mutex* m_ = nullptr;
    bool held_ = false;
};

} // namespace tarv::fmt

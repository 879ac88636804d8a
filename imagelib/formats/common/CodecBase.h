#pragma once
// The frame the single-image codec handlers share: the lock held from open
// to close, the header record of the file in hand, the open mode, and the
// plain answers that only read that record. Each handler keeps its format's
// own work (the header scan, the band set-up, the pixel traffic).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/Codec.h"
#include "imagelib/core/DIBmp.h"
#include "imagelib/core/Dither.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/common/FormatUtil.h"

namespace tarv::fmt {

// A palette a save is about to fill: no entries yet, every slot white.
inline void blankPalette(PalInfo_t& pal)
{
    pal = PalInfo_t();
    pal.count = 0;
    for (auto& e : pal.entries)
        e = RGB32_t::fromWord(0xFFFFFFFFu);
}

// The palette a save asks the dither to build: requested colours of a kind
// by a method; the transfer fills the blank entries.
inline PalInfo_t* requestPalette(PalInfo_t& pal, int32_t requested, int32_t kind, int32_t method, int32_t grey,
                                 int32_t fixed)
{
    blankPalette(pal);
    pal.requested = requested;
    pal.kind = kind;
    pal.method = method;
    pal.grey = grey;
    pal.fixed = fixed;
    pal.index1 = pal.index2 = pal.transIndex = -1;
    return &pal;
}

// The layout a save asks the sender for: 8-bit indices into pal, or, with
// no palette, 8-bit samples of full colour.
inline void setSaveLayout(PixInfo_t& p, PalInfo_t* pal, int32_t trueSamples)
{
    if (pal)
        setSampleLayout(p, kPixIndexed, 8, 8, 1, 256);
    else
        setSampleLayout(p, kPixTrue, 8 * trueSamples, 8, trueSamples, 0);
    p.palette = pal;
}

// The stored bytes of a thumbnail the header scan recorded, into buf with
// four bytes to spare; false when the record does not fit the file.
inline bool readThumbBytes(const char* name, const ThumbInfo_t& t, HeapBuf& buf)
{
    ReadStream s = openToRead(name);
    if (!s)
        throw ImageLIB::Err(kErrOpen);
    const int64_t fileSize = s->seek(0, SEEK_END);
    if (!t.valid(t.storedSize, fileSize))
        return false;
    buf.alloc(int64_t(t.storedSize) + 4);
    s->read(buf.data(), t.storedSize, t.storedSize, t.dataPos);
    return true;
}

// Rec is the handler's header record; it holds the public record as `info`.
template <class Rec>
class CodecIO : public iIMGIO, public iPIXIO {
public:
    std::recursive_mutex* handlerLock() override { return &lock_; }
    iPIXIO* pixio() override { return this; }

    int getFormat(int, int, PixInfo_t& info) override
    {
        info = rec_.info.pix;
        return 1;
    }
    int getImage(int, ImgInfo_t& info) override
    {
        info.imageCount = 1;
        info.subImages = 1;
        info.totalRows = rec_.info.pix.height;
        return 1;
    }

protected:
    static void singleImageCaps(PixCaps_t& c, int32_t maxSide, int32_t sampleBits, int32_t palette)
    {
        tarv::fmt::singleImageCaps(c, maxSide, sampleBits, palette);
    }

    // The start of every open: take the lock (kept until close, even when
    // the open fails) and note the mode; false for a mode other than load
    // (0) or save (1).
    bool beginOpen(int mode, iUI* ui)
    {
        openLock_.acquire(lock_);
        if (mode != 0 && mode != 1)
            return false;
        ui_ = ui;
        mode_ = mode;
        ended_ = false;
        return true;
    }

    // A record of no file.
    static void clearRecord(Rec& r)
    {
        r = Rec();
        r.info.clear();
    }
    void clearRecord() { clearRecord(rec_); }
    // A fresh record for a file about to be written.
    void newRecord(const FileInfo_t& file)
    {
        clearRecord();
        rec_.info.file = file;
    }

    // The stored bytes of the thumbnail the header scan recorded, for a
    // bitmap of its size; false when there is none to draw.
    bool recordedThumb(const char* name, const DIBmp& dib, ThumbInfo_t& t, HeapBuf& buf) const
    {
        t = rec_.thumb;
        if (t.width < 1 || t.height < 1 || dib.width() != t.width || dib.height() != t.height)
            return false;
        return readThumbBytes(name, t, buf);
    }

    // The end of a save that completed: close commits the file.
    bool committing() const { return mode_ == 1 && ended_; }

    std::recursive_mutex lock_;
    OpenLock openLock_;
    iUI* ui_ = nullptr;
    Rec rec_;
    int mode_ = -1;
    bool ended_ = false;
};

// A handler that reads and writes through one library stream.
template <class Rec>
class StreamCodecIO : public CodecIO<Rec> {
protected:
    // The header of a named file into the record: scan(stream, record,
    // file) reports whether the file is readable. The record is kept only
    // when it is; a handler that forgets its record on a failed scan says
    // so. An error while opening the file reads as "not this format".
    template <class Scan>
    int readHeaderWith(const char* name, ImgFileInfo_t& info, Scan&& scan, bool forgetOnFailure = false)
    {
        std::lock_guard<std::recursive_mutex> g(this->lock_);
        try {
            std::unique_ptr<iFSIO> s = tarv::newStream();
            if (!s || !s->open(name, "rb"))
                return 0;
            Rec r;
            bool ok = scan(*s, r, info.file);
            s->close();
            if (!ok) {
                if (forgetOnFailure)
                    this->clearRecord();
                return 0;
            }
            this->rec_ = r;
            info = this->rec_.info;
            return 1;
        } catch (const iXERR&) {
            return 0;
        }
    }

    // Opens a new stream_ on the file to load; the record of the last
    // readHeader serves when info is that record, else scan reads it again.
    template <class Scan>
    void openForRead(const ImgFileInfo_t& info, Scan&& scan)
    {
        stream_ = tarv::newStream();
        if (!stream_->open(info.file.name, "rb"))
            throw ImageLIB::Err(kErrOpen);
        if (info != this->rec_.info && !scan(*stream_, this->rec_, info.file))
            throw ImageLIB::Err(kErrNoFormat);
    }

    // Opens a new stream_ for writing the file and starts a fresh record
    // for it; the stream's own error code, or an I/O error, when it cannot.
    void openForWrite(const FileInfo_t& file)
    {
        stream_ = tarv::newStream();
        if (!stream_->open(file.name, "wb")) {
            int code = stream_->error(0);
            throw iFSIO::Err(code ? code : kErrIO);
        }
        this->newRecord(file);
    }

    // close(): the worker goes, and a completed save commits; every way
    // out forgets the image, its buffer and what forget() clears.
    template <class Worker, class Forget>
    int closeWorker(std::unique_ptr<Worker>& worker, HeapBuf& buf, Forget&& forget)
    {
        return this->openLock_.close(
            [&] {
                worker.reset();
                tarv::fmt::closeStream(stream_, this->committing());
            },
            [&] {
                worker.reset();
                stream_.reset();
                buf.free();
                this->clearRecord();
                forget();
                this->mode_ = -1;
            });
    }

    std::unique_ptr<iFSIO> stream_;
};

} // namespace tarv::fmt

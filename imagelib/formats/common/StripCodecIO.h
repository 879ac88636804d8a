#pragma once
// A stream handler whose worker moves the image through a strip of rows:
// the strip and its window, the caps agreed at open, the option records,
// and the open, close and row traffic every such handler does alike. The
// handler keeps its worker (load and save workers of one base) and its
// format's own pixel conversions.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "imagelib/core/Codec.h"
#include "imagelib/formats/common/CodecBase.h"

namespace tarv::fmt {

template <class Rec, class SaveInfo>
class StripCodecIO : public StreamCodecIO<Rec> {
protected:
    // open(): the stream and a Rd or Wr worker over it. A load asks for
    // strips of read rows (smallRead under PixCaps_t::kSmallBuffers), a
    // save for 1024.
    template <class Rd, class Wr, class Worker, class Scan>
    int openStrips(std::unique_ptr<Worker>& worker, ImgFileInfo_t& info, const PixCaps_t& caps, int mode, iUI* ui,
                   Scan&& scan, int32_t smallRead, int32_t read)
    {
        if (!this->beginOpen(mode, ui))
            return 0;
        if (mode == 0) {
            this->openForRead(info, scan);
            worker = std::make_unique<Rd>(this->rec_, saveInfo_, *this->stream_, this->ui_);
            caps_ = caps;
            stripRequest_ = (caps.flags & PixCaps_t::kSmallBuffers) ? smallRead : read;
            return std::min(this->rec_.info.fileImages, caps.maxImages);
        }
        this->openForWrite(info.file);
        worker = std::make_unique<Wr>(this->rec_, saveInfo_, *this->stream_, this->ui_);
        caps_ = caps;
        stripRequest_ = 1024;
        return 1;
    }

    // close(): a completed save commits; every way out forgets the image.
    template <class Worker>
    int closeStrips(std::unique_ptr<Worker>& worker)
    {
        return this->closeWorker(worker, strip_, [&] { caps_ = PixCaps_t(); });
    }

    // The start of begin(): the image's frame and an empty window.
    void frameImage()
    {
        canvas_ = this->rec_.info.img.canvas;
        place_ = this->rec_.info.pix.place;
    }
    void emptyWindow() { window_ = Rect{place_.left, 0, place_.right, 0}; }

    // Rows of the strip that hold pixels, from the window's top.
    int32_t stripRows() const { return std::min(stripHeight_, this->rec_.info.pix.height - window_.top); }

    // The strip row for y in a save, rows of rowBytes; rows arrive top to
    // bottom, and a row past the strip has send() write the strip out
    // first. Null when y lies before the rows already written or outside.
    template <class Send>
    uint8_t* writableRow(int y, int64_t rowBytes, Send&& send)
    {
        if (this->mode_ != 1 || !strip_.data() || y < window_.top || y >= this->rec_.info.pix.height)
            return nullptr;
        while (y >= window_.top + stripHeight_) {
            send();
            strip_.fill(0);
            window_.top += stripHeight_;
            window_.bottom = window_.top;
        }
        if (y + 1 > window_.bottom)
            window_.bottom = y + 1;
        return strip_.data() + static_cast<int64_t>(y - window_.top) * rowBytes;
    }

    // The end of a save: the last strip goes out whole through send(), so
    // the file always holds every row.
    template <class Send>
    void sendLastStrip(Send&& send)
    {
        if (window_.top < this->rec_.info.pix.height)
            send();
        window_.top = window_.bottom = this->rec_.info.pix.height;
    }

    PixCaps_t caps_;
    // The strip: rows [window_.top, window_.bottom) of the image.
    HeapBuf strip_;
    int32_t stripHeight_ = 0;
    int32_t stripRequest_ = 0;
    Rect canvas_;
    Rect place_;
    Rect window_;
    iIMGIO::DLGINFO loadInfo_;
    SaveInfo saveInfo_;
};

} // namespace tarv::fmt

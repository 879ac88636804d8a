#pragma once
// The program's pixel parties for Tarvlib: a document read out as 8-bit
// colour with alpha, and rows written into the last layer of "Data".
// FileIO builds a document from an image file, TwainIO one document per
// scanned image. Only ImageLIB::Err leaves a sink.
#include <cstdint>
#include <vector>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Pixio.h"

namespace QV {
class FBitmap;
class FBitmapRoot;
}

class DocIO : public iPIXIO, public iUI {
public:
    explicit DocIO(QV::FBitmapRoot** rootVariable) : root_(rootVariable) {}

    int negotiate(const PixCaps_t&, const PixCaps_t&) override { return 1; }
    int caps(PixCaps_t& caps) override;
    int getFormat(int image, int subImage, PixInfo_t& info) override;
    int getImage(int, ImgInfo_t&) override { return 1; }
    int setFormat(int, const ImgInfo_t&, PixInfo_t&, const PixInfo_t&, int) override { return 0; }
    int discard(int) override { return 1; }
    int begin(int) override { return 1; }
    int end(int) override;
    int abort(int, const iXERR&) override;
    int getPix(int, int, int, int, uint16_t*, int&) override { return -1; }
    int getPix(int, int, int, int, uint8_t*, int&) override { return -1; }
    int getPix(int, int, int, RGB64_t*, int&) override { return -1; }
    int getPix(int x, int y, int count, RGB32_t* out, int& flags) override;
    int putPix(int, int, int, int, const uint16_t*, int) override { return -1; }
    int putPix(int x, int y, int plane, int count, const uint8_t* bytes, int flags) override;
    int putPix(int x, int y, int count, const RGB64_t* pixels, int flags) override;
    int putPix(int x, int y, int count, const RGB32_t* pixels, int flags) override;
    int prepare() override;
    int release() override;
    int setSrcRect(int, const ImgInfo_t&, Rect&, Rect&) override { return 1; }
    int setDstRect(int, const ImgInfo_t&, Rect&, Rect&) override { return 1; }
    iUI* ui() override { return this; }

    int progress(int) override { return 1; }

protected:
    // The last layer of "Data", or null.
    QV::FBitmap* lastLayer() const;
    // Creates a colour layer as the own format asks; appended to "Data".
    QV::FBitmap* appendLayer(const ImgInfo_t* img, PixInfo_t& own, const PixInfo_t& source);

    // Stores the gathered rows; called before anything else reads or
    // changes the document.
    void flushBand();
    // Forgets the gathered rows of a document being thrown away.
    void dropBand() { band_.rows = 0; }
    // The document being built thrown away, gathered rows and all.
    int discardDocument();
    // The reader's progress on the status bar.
    static int showProgress(int percent);

    QV::FBitmapRoot** root_;

private:
    int putRun(int x, int y, int count, int flags, bool sixteen, const void* pixels);
    std::vector<uint16_t> planes_;

    // The colour runs of one tile band of a layer, gathered so that each
    // tile is stored once rather than once per row.
    struct Band {
        QV::FBitmap* layer = nullptr;
        int x = 0;
        int count = 0;
        int top = 0;          // first row of the band, a multiple of 64
        uint64_t rows = 0;    // bit r: row top + r is gathered
        std::vector<uint16_t> samples;   // red, green, blue, alpha; 64 rows of count each
    };
    Band band_;
};

class FileIO : public DocIO {
public:
    FileIO(void* owner, QV::FBitmapRoot** rootVariable) : DocIO(rootVariable), owner_(owner) {}
    int setFormat(int image, const ImgInfo_t& img, PixInfo_t& own, const PixInfo_t& source, int noAlpha) override;
    int discard(int image) override;
    int progress(int percent) override;
    int noteLostData(int image) override;
    // Whether a reader filled in rows the file lacked.
    bool lostData() const { return lostData_; }

private:
    void* owner_;
    bool lostData_ = false;
};

// Scanned images: each finished root waits in a queue the caller drains.
class TwainIO : public DocIO {
public:
    TwainIO(void* owner, QV::FBitmapRoot** rootVariable) : DocIO(rootVariable), owner_(owner) {}
    ~TwainIO() override;
    int setFormat(int image, const ImgInfo_t& img, PixInfo_t& own, const PixInfo_t& source, int noAlpha) override;
    int discard(int image) override;
    int progress(int percent) override;
    // The oldest finished root, or null; the caller owns it.
    QV::FBitmapRoot* takeFinished();

private:
    void* owner_;
    std::vector<QV::FBitmapRoot*> finished_;
};

// The blend mode of a library blend code (0..17); -1 keeps the default.
int blendModeFromLibrary(int code);

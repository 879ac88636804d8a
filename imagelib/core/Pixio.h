#pragma once
// The row-streaming pixel interface of every pixel party, the caller's
// progress and cancel callback, and the base of the pipeline stages.
#include <climits>
#include <cstdint>
#include <vector>

#include "imagelib/core/Records.h"
#include "imagelib/core/XErr.h"

// Run flags of a get or put.
enum RunFlags : int32_t {
    kRunOpaque = 1,        // every pixel is opaque
    kRunTransparent = 2,   // every pixel is fully transparent
};

class iUI;

class TARVLIB_API iPIXIO {
public:
    iPIXIO();
    virtual ~iPIXIO();
    virtual int negotiate(const PixCaps_t& receiver, const PixCaps_t& sender);
    virtual int caps(PixCaps_t& caps);
    virtual int getFormat(int image, int subImage, PixInfo_t& info);
    virtual int getImage(int image, ImgInfo_t& info);
    virtual int setFormat(int image, const ImgInfo_t& img, PixInfo_t& proposed,
                          const PixInfo_t& sender, int noAlpha);
    virtual int discard(int image);
    virtual int begin(int image);
    virtual int end(int image);
    virtual int abort(int image, const iXERR& err);
    // Runs answer the count moved; -1 when the element type is unsupported.
    // A count below 1 is answered with the count and touches nothing.
    virtual int getPix(int x, int y, int plane, int count, uint16_t* buf, int& flags);
    virtual int getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags);
    virtual int getPix(int x, int y, int count, RGB64_t* buf, int& flags);
    virtual int getPix(int x, int y, int count, RGB32_t* buf, int& flags);
    virtual int putPix(int x, int y, int plane, int count, const uint16_t* buf, int flags);
    virtual int putPix(int x, int y, int plane, int count, const uint8_t* buf, int flags);
    virtual int putPix(int x, int y, int count, const RGB64_t* buf, int flags);
    virtual int putPix(int x, int y, int count, const RGB32_t* buf, int flags);
    virtual int prepare();
    virtual int release();
    virtual int setSrcRect(int image, const ImgInfo_t& img, Rect& dst, Rect& src);
    virtual int setDstRect(int image, const ImgInfo_t& img, Rect& dst, Rect& src);
    // The party's progress callback, or null (replaces a run-time cast).
    virtual iUI* ui();
    // A reader, after the image's end: nonzero when the file ended or broke
    // before the picture did and the rest was filled in.
    virtual int lostData(int image);
    // A sink: told after the image's last row that the reader filled in
    // what the file lacked.
    virtual int noteLostData(int image);
};

class TARVLIB_API iUI {
public:
    iUI();
    virtual ~iUI();
    virtual int reserved1(int, int, int);
    virtual int reserved2(int, int, int);
    virtual int reserved3(int);
    // Percent 0 to 100; 0 means stop.
    virtual int progress(int percent);
    // Between rows of long work; 0 means stop.
    virtual int poll();
};

// Raises ImageLIB::Err 1002 when ui is set and its poll answers stop.
TARVLIB_API void pollOrStop(iUI* ui);

// How a stage sees one party.
struct PixPort {
    PixInfo_t info;
    iPIXIO* io = nullptr;
};

// Progress of one transfer, shared by its stages.
struct TARVLIB_API Progress {
    iUI* ui = nullptr;
    int32_t low = 0;
    int32_t high = 100;
    int64_t done = 0;
    int64_t total = 0;
    int32_t last = INT32_MIN;   // none reported yet

    // Stores n as done (and a new total when >= 1), reports a changed
    // percentage; a stop answer raises ImageLIB::Err 1002.
    void report(int64_t n, int64_t newTotal = 0);
};

// Transfer modes.
enum TransferMode : int {
    kModeRGB32 = 0,
    kModeRGB64 = 1,
    kModeChannel8 = 2,
    kModeIndex8 = 3,
};

// Base of every stage: pulls from an upstream party, pushes to a target.
class TARVLIB_API iFLT : public iPIXIO {
public:
    iFLT(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress);
    ~iFLT() override;
    // The four gets forward to the source.
    int getPix(int x, int y, int plane, int count, uint16_t* buf, int& flags) override;
    int getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB64_t* buf, int& flags) override;
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override;
    // Pull every output row from the source and push it into the target.
    virtual int run(PixPort& target, int mode) = 0;

    const Rect& srcRect() const { return srcRect_; }
    const Rect& dstRect() const { return dstRect_; }
    const PixInfo_t& srcInfo() const { return srcInfo_; }
    const PixInfo_t& dstInfo() const { return dstInfo_; }

protected:
    Progress* progress_;
    PixPort* source_;
    Rect srcRect_;
    Rect dstRect_;
    PixInfo_t srcInfo_;
    PixInfo_t dstInfo_;
    PixCaps_t caps_;
};

// Picks the transfer mode between two ports for the negotiated caps.
TARVLIB_API int chooseMode(PixPort& target, PixPort& source, const PixCaps_t& caps);

// Composition onto a background (alpha 0 gives the background, 255 keeps).
TARVLIB_API RGB32_t composeOver(RGB32_t p, RGB32_t bg);
TARVLIB_API RGB64_t composeOver(RGB64_t p, RGB32_t bg);
TARVLIB_API int composeValue(int v, int bg, int alpha);

// The last stage of every chain: converts runs, honours orientation and
// flattens transparency.
class TARVLIB_API QViFltCopy : public iFLT {
public:
    enum : uint32_t {
        kUpsideDown = 1u << 0,
        kMirror = 1u << 1,
        kFlipSource = 1u << 14,
        kFlipTarget = 1u << 15,
    };
    QViFltCopy(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress);
    ~QViFltCopy() override;
    int setup(uint32_t copyFlags, const uint32_t* background);
    int run(PixPort& target, int mode) override;

private:
    template <class Pixel>
    void copyColourRow(iPIXIO& src, int sy, int W, iPIXIO& dst, int ty, int V, std::vector<Pixel>& b, int& flags,
                       bool flatten, RGB32_t bg);

    uint32_t copyFlags_ = 0;
    uint32_t background_ = 0xFFFFFFFFu;
};

#pragma once
// Plain value records passed across every interface of the library and to
// the program. Only files are byte-exact; these are ordinary structs.
#include <cstddef>
#include <cstdint>

#include "imagelib/core/Export.h"

#if defined(_WIN32)
#include <windef.h>
#endif

// The library's own rectangle and point; identical to the system's on Windows.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

#if defined(_WIN32)
static_assert(sizeof(Rect) == sizeof(RECT) && offsetof(RECT, bottom) == offsetof(Rect, bottom));
static_assert(sizeof(Point) == sizeof(POINT) && offsetof(POINT, y) == offsetof(Point, y));
#endif

// One pixel: blue, green, red, alpha (255 opaque); blue in the low byte of
// the little-endian word.
struct RGB32_t {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 0;

    static RGB32_t fromWord(uint32_t w)
    {
        return RGB32_t{uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
    }
    uint32_t word() const { return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24; }
    bool operator==(const RGB32_t&) const = default;
};

struct RGB64_t {
    uint16_t b = 0;
    uint16_t g = 0;
    uint16_t r = 0;
    uint16_t a = 0;
    bool operator==(const RGB64_t&) const = default;
};

struct PalInfo_t;

// What a pixel party can handle; the dispatcher intersects two of them.
struct TARVLIB_API PixCaps_t {
    // Bits of flags.
    enum : uint32_t {
        kFmtMask = 0x3FFF,        // bit n-1: pixel format n accepted
        kScanner = 1u << 14,
        kFlatten = 1u << 15,      // compose transparency onto the background
        kPreview = 1u << 16,      // reader hints (the file preview sets both)
        kSmallBuffers = 1u << 17,
        kClipCanvas = 1u << 18,
        kWholeRange = 1u << 19,   // each image reports progress over 0..100
    };

    int32_t maxWidth;
    int32_t maxHeight;
    int32_t maxSampleBits;
    int32_t maxPalette;
    int32_t maxSubImages;
    int32_t maxImages;
    uint32_t flags;

    // flags: bits 0-3 and 18 set, 4-17 and 19 clear, 20-31 as they were
    // (zero for a fresh object).
    PixCaps_t();
    PixCaps_t(const PixCaps_t&) = default;
    PixCaps_t& operator=(const PixCaps_t&) = default;
    PixCaps_t operator&(const PixCaps_t& other) const;
    int fmtCaps(int format) const;
};

// Pixel format codes.
enum PixFormat : int32_t {
    kPixBilevel = 1,
    kPixGrey = 2,
    kPixTrue = 3,
    kPixIndexed = 4,
    kPixMask = 11,
};

struct TARVLIB_API PixInfo_t {
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    int32_t pixBit = 0;
    int32_t sampleBits = 0;
    int32_t samples = 0;
    int32_t pixPlane = 1;
    int32_t reserved7 = 255;
    int32_t palNum = 0;
    int32_t orientation = 0;   // 0 as is, 1 mirrored rows, 2 bottom-up, 3 both
    int32_t reserved10 = 0;
    int32_t xDpi = 0;
    int32_t yDpi = 0;
    int32_t hasAlpha = 0;
    int32_t reserved14 = 0;
    Rect place;
    int32_t transKey = 0;
    uint32_t background = 0xFFFFFFFFu;   // RGB32_t word, white opaque
    PalInfo_t* palette = nullptr;

    PixInfo_t() = default;
    PixInfo_t(const PixInfo_t&) = default;
    PixInfo_t& operator=(const PixInfo_t&) = default;
    // Words 0 to 18 only.
    bool operator==(const PixInfo_t& o) const;
    bool operator!=(const PixInfo_t& o) const { return !(*this == o); }
};

// Blend codes of an image as a layer.
enum BlendCode : int32_t {
    kBlendNone = 0, kBlendNormal, kBlendDarken, kBlendLighten, kBlendHue, kBlendSaturation,
    kBlendColor, kBlendLuminosity, kBlendMultiply, kBlendScreen, kBlendDissolve, kBlendOverlay,
    kBlendHardLight, kBlendSoftLight, kBlendDifference, kBlendExclusion, kBlendColorDodge,
    kBlendColorBurn,
};

struct TARVLIB_API ImgInfo_t {
    const char* name;
    int32_t imageCount = 1;
    int32_t subImages = 1;
    int32_t totalRows;
    int32_t blend = 1;
    int32_t opacity = 255;
    int32_t current = 1;
    int32_t visible = 1;
    int32_t layerFlags = 0;
    Rect canvas;

    ImgInfo_t(int32_t width = 0, int32_t height = 0);
    ImgInfo_t(const ImgInfo_t&) = default;
    ImgInfo_t& operator=(const ImgInfo_t&) = default;
    // Words 1, 2 and the canvas only.
    bool operator==(const ImgInfo_t& o) const;
    bool operator!=(const ImgInfo_t& o) const { return !(*this == o); }
};

struct TARVLIB_API FileInfo_t {
    int64_t size;
    int32_t attrib;
    int64_t created;   // seconds since 1970
    int64_t accessed;
    int64_t written;
    char name[260];

    FileInfo_t();
    FileInfo_t(const FileInfo_t&) = default;
    FileInfo_t& operator=(const FileInfo_t&) = default;
    // Path (exact bytes), size, attributes and write time.
    bool operator==(const FileInfo_t& o) const;
    bool operator!=(const FileInfo_t& o) const { return !(*this == o); }
};

struct TARVLIB_API ImgFileInfo_t {
    PixInfo_t pix;
    ImgInfo_t img;
    FileInfo_t file;
    int32_t fmtValue1 = 0;    // quick preview width, 0 when none
    int32_t fmtValue2 = 0;    // quick preview height
    int32_t fileImages = 1;
    int32_t passes = 1;       // 2: the transfer reports 51..100 %
    int64_t fmtValue3 = 0;    // reader's own file position
    int64_t dataBytes = 0;    // decoded image size

    ImgFileInfo_t();
    ImgFileInfo_t(const ImgFileInfo_t&) = default;
    ImgFileInfo_t& operator=(const ImgFileInfo_t&) = default;
    bool operator==(const ImgFileInfo_t& o) const;
    bool operator!=(const ImgFileInfo_t& o) const { return !(*this == o); }
    // Clears the whole record to zero (the header-only load starts so).
    void clear();
};

// Four corners: top-left, top-right, bottom-left, bottom-right.
struct TARVLIB_API layout_t {
    Point pt[4];

    layout_t();
    layout_t(int32_t w, int32_t h);
    explicit layout_t(const Point& size);   // cx, cy
    explicit layout_t(const Rect& r);
    layout_t(const layout_t&) = default;
    layout_t& operator=(const layout_t&) = default;
    int32_t width() const;
    int32_t height() const;
};

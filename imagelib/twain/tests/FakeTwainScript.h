#pragma once
// What the tests' scripted source manager plays and what it records: one
// source, its images and events, triplets made to fail, and every triplet
// it was sent. Shared by the manager and the tests (one process).
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "imagelib/twain/TwainRecords.h"

namespace faketwain {

// Posted to the parent window when the source has something to say.
constexpr UINT kEventMessage = WM_APP + 0x22;

constexpr int kMaxImages = 8;
constexpr int kMaxEvents = 8;
constexpr int kMaxFails = 4;
constexpr int kMaxLog = 1024;

struct Image {
    twain::TW_IMAGEINFO info;
    uint16_t bitDepth;        // the ICAP_BITDEPTH answer
    const uint8_t* rows;      // memory transfers: top-down rows as sent
    uint32_t rowStride;
    const uint8_t* dib;       // native transfers: a packed DIB
    uint32_t dibSize;
    uint16_t result;          // TWRC_XFERDONE, TWRC_CANCEL or TWRC_FAILURE
};

// MSG_XFERREADY with that many pending images, or MSG_CLOSEDSREQ.
struct Event {
    uint16_t message;
    uint16_t pending;
};

struct Fail {
    uint32_t group;
    uint16_t dat;
    uint16_t msg;
    uint16_t rc;
};

enum Field : int { kNoField, kBytesPerRow, kColumns, kRows, kXOffset, kYOffset, kBytesWritten };

struct Triplet {
    uint32_t group;
    uint16_t dat;
    uint16_t msg;
    bool toSource;
    uint16_t rc;
    uint16_t pending;   // images pending after it
    uint32_t detail;    // capability << 16 | value set, or the event's message
};

struct Script {
    // The source.
    char manufacturer[34];
    char family[34];
    char product[34];
    uint32_t mechanisms;   // 1 << TWSX_...
    uint16_t units;
    twain::TW_FIX32 xres;
    twain::TW_FIX32 yres;
    bool resolutionAsEnumeration;
    uint16_t pixelFlavor;
    bool paletteFails;
    twain::TW_PALETTE8 palette;
    uint32_t preferred;
    Image images[kMaxImages];
    int imageCount;
    Event events[kMaxEvents];
    int eventCount;
    Fail fails[kMaxFails];
    int failCount;
    int tamperBuffer;      // buffer index within an image, -1 none
    int tamperField;
    uint32_t tamperValue;

    // Played state.
    HWND parent;
    bool enabled;
    int nextImage;
    int nextEvent;
    int pending;
    int rowsSent;
    int buffers;
    uint16_t mechanism;
    uint16_t condition;

    Triplet log[kMaxLog];
    int logCount;
};

using ScriptFn = Script* (*)();

// The tests' flatbed: native and memory transfers, inches, 300 dpi each
// way, buffers of 4096 bytes left as sent; nothing played yet.
inline void resetToFlatbed(Script& s)
{
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    std::strcpy(s.manufacturer, "Tarve Test");
    std::strcpy(s.family, "Flatbed");
    std::strcpy(s.product, "Scripted Source");
    s.mechanisms = 1u << twain::TWSX_NATIVE | 1u << twain::TWSX_MEMORY;
    s.units = twain::TWUN_INCHES;
    s.xres = twain::TW_FIX32{300, 0};
    s.yres = twain::TW_FIX32{300, 0};
    s.preferred = 4096;
    s.tamperBuffer = -1;
}

// A 24-bit RGB image of 300 dpi sent as memory rows (top-down, 3 bytes a
// pixel, no padding).
inline Image rgbImage(int w, int h, const uint8_t* rows, uint16_t result = twain::TWRC_XFERDONE)
{
    Image im{};
    im.info.XResolution = twain::TW_FIX32{300, 0};
    im.info.YResolution = twain::TW_FIX32{300, 0};
    im.info.ImageWidth = w;
    im.info.ImageLength = h;
    im.info.SamplesPerPixel = 3;
    for (int i = 0; i < 3; ++i)
        im.info.BitsPerSample[i] = 8;
    im.info.BitsPerPixel = 24;
    im.info.PixelType = twain::TWPT_RGB;
    im.bitDepth = 8;
    im.rows = rows;
    im.rowStride = uint32_t(w * 3);
    im.result = result;
    return im;
}

}  // namespace faketwain

/*
 * Turns fuzz input into a picture, saves it through ImageLIB to a file in memory, loads it back
 * and traps when the result is wrong. runSave takes size, alpha and options from the first four
 * bytes and the pixels from the rest. SavePicture then serves these pixels to the save, and
 * BackSink collects what the load delivers. The size must match each time, the pixels only when
 * the options are lossless.
 */
#pragma once
// Save harness of the codec fuzzers: the input picks a size up to 256 x 256,
// alpha and the format's option rows; the picture is saved to memory, read
// back and, where the format keeps every pixel, compared.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/fuzz/FuzzLoad.h"

namespace codecfuzz {

// The size, alpha and px have no defaults: they must be set, with px holding w * h pixels, before
// a save starts.
struct SavePicture : iPIXIO {
    int w, h;
    bool alpha;
    std::vector<RGB32_t> px;
    int caps(PixCaps_t& c) override
    {
        c.maxWidth = c.maxHeight = 1024;
        return 1;
    }
    int getImage(int, ImgInfo_t& i) override
    {
        i.imageCount = i.subImages = 1;
        i.totalRows = h;
        return 1;
    }
    int getFormat(int, int, PixInfo_t& p) override
    {
        p.width = w;
        p.height = h;
        p.format = kPixTrue;
        p.sampleBits = 8;
        p.samples = alpha ? 4 : 3;
        p.pixBit = 8 * p.samples;
        p.hasAlpha = alpha;
        p.xDpi = p.yDpi = 96;
        p.place = Rect{0, 0, w, h};
        return 1;
    }
    int getPix(int x, int y, int n, RGB32_t* b, int& flags) override
    {
        if (n < 1)
            return n;
        // A run outside the picture is a fault of the caller, so it traps here before the copy can
        // read past px.
        if (y < 0 || y >= h || x < 0 || x + n > w)
            __builtin_trap();
        std::memcpy(b, &px[size_t(y) * size_t(w) + size_t(x)], size_t(n) * 4);
        flags = alpha ? 0 : kRunOpaque;
        return n;
    }
};

struct BackSink : iPIXIO {
    int w = 0, h = 0;
    std::vector<RGB32_t> px;
    int caps(PixCaps_t& c) override
    {
        c.maxWidth = c.maxHeight = 1024;
        return 1;
    }
    // Sizes px, so it has to come before the first putPix; until then h is 0 and each non-empty
    // run traps.
    int setFormat(int, const ImgInfo_t&, PixInfo_t& p, const PixInfo_t&, int) override
    {
        w = p.width;
        h = p.height;
        px.assign(size_t(w) * size_t(h), RGB32_t{});
        p.format = kPixTrue;
        p.sampleBits = 8;
        p.samples = 4;
        p.pixBit = 32;
        return 1;
    }
    int putPix(int x, int y, int n, const RGB32_t* b, int) override
    {
        if (n < 1)
            return n;
        if (y < 0 || y >= h || x < 0 || x + n > w)
            __builtin_trap();
        std::memcpy(&px[size_t(y) * size_t(w) + size_t(x)], b, size_t(n) * 4);
        return n;
    }
};

// options(byte) sets the handler's option record; answers whether the
// chosen rows keep every pixel.
template <class Options> void runSave(iIMGIO& handler, const char* ext, const uint8_t* d, size_t n, Options options)
{
    if (n < 4)
        return;
    tvfuzz::MemWorld world;
    SavePicture pic;
    // Adding 1 maps a byte to 1 to 256, so the picture is never empty.
    pic.w = 1 + d[0];
    pic.h = 1 + d[1];
    pic.alpha = (d[2] & 1) != 0;
    const bool lossless = options(d[3]);
    pic.px.resize(size_t(pic.w) * size_t(pic.h));
    const uint8_t* body = d + 4;
    const size_t bodyLen = n - 4;
    for (size_t i = 0; i < pic.px.size(); ++i) {
        uint8_t v[4];
        // A short body is repeated: with 6 bytes, pixel 1 takes bytes 4, 5, 0 and 1. Without a
        // body, a pattern made from the position is used.
        for (size_t k = 0; k < 4; ++k)
            v[k] = bodyLen ? body[(4 * i + k) % bodyLen] : uint8_t(i * 37 + k);
        pic.px[i] = RGB32_t{v[0], v[1], v[2], pic.alpha ? v[3] : uint8_t(255)};
    }
    const std::string name = std::string("save.") + ext;
    iIMGIO* list[] = {&handler};
    ImageLIB::FileIO io{1, list};
    ImageLIB lib;
    try {
        lib.save(name.c_str(), pic, io, 0);
    } catch (const iXERR&) {
        __builtin_trap();   // a picture of this size always saves
    }
    BackSink back;
    try {
        lib.load(name.c_str(), back, io, 0);
    } catch (const iXERR&) {
        __builtin_trap();   // what was written must read back
    }
    if (back.w != pic.w || back.h != pic.h)
        __builtin_trap();
    if (!lossless)
        return;
    for (size_t i = 0; i < pic.px.size(); ++i) {
        RGB32_t a = pic.px[i], b = back.px[i];
        // Fully transparent pixels come back as white, so their original colour is left out of the
        // comparison.
        if (a.a == 0)
            a = RGB32_t{255, 255, 255, 0};
        if (!pic.alpha)
            a.a = 255;
        if (!(a == b))
            __builtin_trap();
    }
}

} // namespace codecfuzz

/*
 * MemPicture stands at the reading end of a pipeline and MemSink at the writing end, while StopUI
 * records progress and can refuse to go on. A sink must be given its format before pixels reach
 * it, since that call sizes its buffers and fixes its row width. Both ends refuse the 8-bit runs,
 * and the sink the 64-bit ones, until a test switches them on. Counters and per-row records let
 * tests check the calls made as well as the pixels.
 */
#pragma once
// Small pixel parties for the pipeline tests: a picture in memory that
// sends its rows, and a sink that keeps what it receives.
#include <cstring>
#include <vector>

#include "imagelib/core/Dither.h"
#include "imagelib/core/Pixio.h"

namespace tvtest {

// The record of a w x h full-colour picture of 8-bit samples, with alpha
// when asked.
inline PixInfo_t trueColourInfo(int w, int h, bool alpha)
{
    PixInfo_t info;
    info.width = w;
    info.height = h;
    info.format = kPixTrue;
    info.pixBit = alpha ? 32 : 24;
    info.sampleBits = 8;
    info.samples = alpha ? 4 : 3;
    info.hasAlpha = alpha ? 1 : 0;
    return info;
}

struct MemPicture : iPIXIO {
    PixInfo_t info;
    std::vector<RGB32_t> px;
    std::vector<uint8_t> idx;   // indexed pictures
    bool indexed8 = false;      // supports the 8-bit runs
    int gets = 0;
    std::vector<int> rowsRead;

    MemPicture(int w, int h, bool alpha = false)
    {
        info = trueColourInfo(w, h, alpha);
        // Pixels start as opaque black, so a test with alpha has to set only the ones that should
        // be transparent.
        px.assign(size_t(w) * size_t(h), RGB32_t{0, 0, 0, 255});
        idx.assign(size_t(w) * size_t(h), 0);
    }
    // There is no range check here. The width comes from the record, so changing info.width later
    // shifts the rows.
    RGB32_t& at(int x, int y) { return px[size_t(y) * size_t(info.width) + size_t(x)]; }
    int getFormat(int, int, PixInfo_t& p) override
    {
        p = info;
        return 1;
    }
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override
    {
        if (count < 1)
            return count;
        // Only calls that ask for pixels are counted, so a call with a zero count leaves gets and
        // rowsRead alone.
        ++gets;
        rowsRead.push_back(y);
        for (int i = 0; i < count; ++i) {
            int cx = x + i;
            // Positions outside the picture read as transparent white instead of touching memory
            // beyond the vector.
            buf[i] = (cx >= 0 && cx < info.width && y >= 0 && y < info.height) ? at(cx, y)
                                                                              : RGB32_t::fromWord(0x00FFFFFF);
        }
        // The picture makes no claim about opacity, even when its pixels are opaque. A mark that
        // reaches the sink was added on the way.
        flags = 0;
        return count;
    }
    int getPix(int x, int y, int, int count, uint8_t* buf, int& flags) override
    {
        // The refusal comes before the count check, so even a call with a zero count tells whether
        // 8-bit runs are supported.
        if (!indexed8)
            return -1;
        if (count < 1)
            return count;
        // Unlike the 32-bit form, this one does not check positions, so the run must lie inside
        // the picture.
        for (int i = 0; i < count; ++i)
            buf[i] = idx[size_t(y) * size_t(info.width) + size_t(x + i)];
        flags = 0;
        return count;
    }
};

struct MemSink : iPIXIO {
    PixCaps_t myCaps;
    PixInfo_t got;
    std::vector<RGB32_t> px;
    std::vector<uint8_t> idx;
    std::vector<int> flagsByRow;
    bool accept8 = false;
    bool accept64 = false;
    std::vector<RGB64_t> px64;
    int setFormats = 0, discards = 0, begins = 0, ends = 0, aborts = 0, prepares = 0, releases = 0;
    PalInfo_t* palette = nullptr;
    int wantFormat = 0;   // rewrites the proposed format when set
    Rect wantSize;        // setDstRect answer when not empty
    iUI* myUi = nullptr;

    int caps(PixCaps_t& c) override
    {
        c = myCaps;
        return 1;
    }
    int setFormat(int, const ImgInfo_t&, PixInfo_t& p, const PixInfo_t&, int) override
    {
        ++setFormats;
        // The caller's record is changed in place, which is how a sink asks for another format
        // than the one proposed.
        if (wantFormat) {
            p.format = wantFormat;
            if (wantFormat == kPixIndexed) {
                p.pixBit = 8;
                p.sampleBits = 8;
                p.samples = 1;
                // The pointer is handed on without a copy, so the palette must outlive the users
                // of this record.
                p.palette = palette;
            }
        }
        // The record is kept after the changes above, so got holds what was finally agreed.
        got = p;
        px.assign(size_t(p.width) * size_t(p.height), RGB32_t{});
        px64.assign(size_t(p.width) * size_t(p.height), RGB64_t{});
        idx.assign(size_t(p.width) * size_t(p.height), 0);
        // A row that no run has reached keeps -1, which tells it apart from a row sent with flags
        // of 0.
        flagsByRow.assign(size_t(p.height), -1);
        return 1;
    }
    int setDstRect(int, const ImgInfo_t&, Rect& dst, Rect&) override
    {
        // The right edge alone decides whether an answer was set. Otherwise the proposed rectangle
        // stays.
        if (wantSize.right > 0)
            dst = wantSize;
        return 1;
    }
    // Each of these calls returns its new count, which is at least 1.
    int discard(int) override { return ++discards; }
    int begin(int) override { return ++begins; }
    int end(int) override { return ++ends; }
    int abort(int, const iXERR&) override { return ++aborts; }
    int prepare() override { return ++prepares; }
    int release() override { return ++releases; }
    int putPix(int x, int y, int count, const RGB32_t* buf, int flags) override
    {
        if (count < 1)
            return count;
        // The run must lie inside the agreed size, since nothing is checked. A later run in the
        // same row adds its pixels but replaces the row's flags.
        std::memcpy(&px[size_t(y) * size_t(got.width) + size_t(x)], buf, size_t(count) * 4);
        flagsByRow[size_t(y)] = flags;
        return count;
    }
    int putPix(int x, int y, int, int count, const uint8_t* buf, int flags) override
    {
        if (!accept8)
            return -1;
        if (count < 1)
            return count;
        std::memcpy(&idx[size_t(y) * size_t(got.width) + size_t(x)], buf, size_t(count));
        flagsByRow[size_t(y)] = flags;
        return count;
    }
    int putPix(int x, int y, int count, const RGB64_t* buf, int flags) override
    {
        if (!accept64)
            return -1;
        if (count < 1)
            return count;
        // A wide pixel takes 8 bytes and goes into its own vector, so the at() below does not show
        // it.
        std::memcpy(&px64[size_t(y) * size_t(got.width) + size_t(x)], buf, size_t(count) * 8);
        flagsByRow[size_t(y)] = flags;
        return count;
    }
    iUI* ui() override { return myUi; }
    RGB32_t at(int x, int y) const { return px[size_t(y) * size_t(got.width) + size_t(x)]; }
};

struct StopUI : iUI {
    int stopAt = 0;   // answer 0 at this call (1-based), 0 never
    int calls = 0;
    std::vector<int> seen;
    int progress(int p) override
    {
        seen.push_back(p);
        // Calls are counted only while stopAt is set. From that call on, each answer is 0, and the
        // refused value is still recorded in seen.
        return (stopAt && ++calls >= stopAt) ? 0 : 1;
    }
};

} // namespace tvtest

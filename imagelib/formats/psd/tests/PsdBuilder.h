/*
 * Assembles complete Photoshop files in memory from plain descriptions, with multi-byte numbers
 * written big-endian. A PsdSpec gives the header, resources and merged data and holds the
 * LayerSpec records; makePsd writes them in file order and computes the section lengths from the
 * finished parts. The channel helpers put the compression word in front of the rows, so their
 * results go straight into a layer's channel list. Values are written as given, without checks,
 * which lets tests make damaged files.
 */
#pragma once
// Byte builders of layered PSD files, shared by the reader's tests and the
// program's image-load tests.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "imagelib/core/Records.h"
#include "imagelib/formats/common/tests/FormatTestUtil.h"

namespace tvtest {

// A channel's data as stored in a layer: compression word and rows.
inline std::vector<uint8_t> rawChannel(const std::vector<uint8_t>& rows)
{
    Bytes b;
    b.big = true;
    b.u16(0).raw(rows);
    return b.v;
}

// PackBits rows: each row as one literal run.
inline std::vector<uint8_t> packedChannel(const std::vector<std::vector<uint8_t>>& rows)
{
    Bytes b;
    b.big = true;
    b.u16(1);
    // The table of packed row lengths comes before the first row. Row {1, 2} counts 3 bytes: the
    // header 1, then 1 and 2. The header holds the length minus one, so a row must have 1 to 128
    // bytes.
    for (const auto& r : rows)
        b.u16(uint16_t(r.size() + 1));
    for (const auto& r : rows) {
        b.u8(uint8_t(r.size() - 1));
        b.raw(r);
    }
    return b.v;
}

struct LayerSpec {
    int32_t top = 0, left = 0, bottom = 2, right = 2;
    std::vector<std::pair<int16_t, std::vector<uint8_t>>> channels;
    std::string blend = "norm";
    int opacity = 255;
    int flags = 0;
    bool mask = false;
    Rect maskRect;
    int maskDefault = 0;
    int maskLen = 20;
    std::string name = "L";
    std::vector<std::pair<std::string, uint32_t>> blocks;   // key, length
    std::string blockSig = "8BIM";
};

struct PsdSpec {
    int mode = 3;
    int depth = 8;
    int32_t width = 2, height = 2;
    int channels = 3;
    std::vector<uint8_t> colourData{};
    std::vector<std::pair<int, std::vector<uint8_t>>> resources{};
    std::vector<LayerSpec> layers{};
    bool negativeCount = false;
    int compression = 0;
    std::vector<uint8_t> merged{};   // after the compression word
    int version = 1;
    const char* sig = "8BPS";
};

inline std::vector<uint8_t> makePsd(const PsdSpec& s)
{
    Bytes b;
    b.big = true;
    b.str(s.sig).u16(s.version).fill(6).u16(s.channels).u32(s.height).u32(s.width).u16(s.depth).u16(s.mode);
    b.u32(uint32_t(s.colourData.size())).raw(s.colourData);
    Bytes res;
    res.big = true;
    for (const auto& r : s.resources) {
        res.str("8BIM").u16(uint16_t(r.first)).u8(0).u8(0).u32(uint32_t(r.second.size())).raw(r.second);
        // The stored length leaves out the pad byte that brings odd data to an even size.
        if (r.second.size() & 1)
            res.u8(0);
    }
    b.u32(uint32_t(res.size())).raw(res.v);
    if (s.layers.empty()) {
        b.u32(0);
    } else {
        Bytes info;
        info.big = true;
        int n = int(s.layers.size());
        // A negative count is written in two's complement: -1 goes out as 0xFFFF.
        info.u16(uint16_t(s.negativeCount ? -n : n));
        for (const LayerSpec& l : s.layers) {
            info.u32(uint32_t(l.top)).u32(uint32_t(l.left)).u32(uint32_t(l.bottom)).u32(uint32_t(l.right));
            info.u16(uint16_t(l.channels.size()));
            for (const auto& c : l.channels)
                info.u16(uint16_t(c.first)).u32(uint32_t(c.second.size()));
            info.str("8BIM").str(l.blend.c_str()).u8(l.opacity).u8(0).u8(l.flags).u8(0);
            Bytes extra;
            extra.big = true;
            // The fixed part is 20 bytes: a 16-byte rectangle, the default value and 3 fillers. A
            // shorter length gets filler bytes in place of the rectangle.
            if (l.mask && l.maskLen < 20) {
                extra.u32(uint32_t(l.maskLen)).fill(size_t(l.maskLen), 0xEE);
            } else if (l.mask) {
                extra.u32(uint32_t(l.maskLen));
                extra.u32(uint32_t(l.maskRect.top)).u32(uint32_t(l.maskRect.left));
                extra.u32(uint32_t(l.maskRect.bottom)).u32(uint32_t(l.maskRect.right));
                extra.u8(l.maskDefault).fill(3).fill(size_t(l.maskLen - 20));
            } else {
                extra.u32(0);
            }
            extra.u32(0);
            extra.u8(uint8_t(l.name.size())).str(l.name.c_str());
            // Length byte and name are padded to a multiple of 4: "L" takes 2 + 2 bytes, "abc"
            // needs no padding.
            extra.fill((4 - (1 + l.name.size()) % 4) % 4);
            for (const auto& k : l.blocks)
                extra.str(l.blockSig.c_str()).str(k.first.c_str()).u32(k.second).fill(k.second);
            info.u32(uint32_t(extra.size())).raw(extra.v);
        }
        // Channel data follows the last record and keeps the records' order, since only the
        // lengths stored there tell where a channel starts.
        for (const LayerSpec& l : s.layers)
            for (const auto& c : l.channels)
                info.raw(c.second);
        if (info.size() & 1)
            info.u8(0);
        // The outer length adds 4 for the inner length word and 4 for the closing zero.
        b.u32(uint32_t(info.size() + 4 + 4)).u32(uint32_t(info.size())).raw(info.v).u32(0);
    }
    b.u16(s.compression).raw(s.merged);
    return b.v;
}

// An RGB layer of one value per channel at (t, l)..(b, r), alpha 200
// when it has one.
inline LayerSpec rgbLayer(int t, int l, int b, int r, uint8_t base, bool alpha)
{
    LayerSpec ls;
    ls.top = t;
    ls.left = l;
    ls.bottom = b;
    ls.right = r;
    size_t n = size_t((b - t) * (r - l));
    // Transparency goes first, so with alpha red is at index 1 and green at index 2; tests edit
    // channels by index.
    if (alpha)
        ls.channels.push_back({-1, rawChannel(std::vector<uint8_t>(n, 200))});
    for (int c = 0; c < 3; ++c)
        ls.channels.push_back({int16_t(c), rawChannel(std::vector<uint8_t>(n, uint8_t(base + c)))});
    return ls;
}

} // namespace tvtest

#pragma once
// Shared driver of the format fuzzers: runs the dispatcher's load flow for
// one handler over in-memory bytes into a sink that takes every format and
// checks every run it is given. The input's first byte picks the sink's
// size (equal, 120 x 96, enlarged) and request flags 16 to 18.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/FSIO.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/host.h"

namespace tvfuzz {

// A host whose file facts come from a MemFS and which never shows a box.
struct MemHost : tarv::Host {
    MemFS& fs;
    explicit MemHost(MemFS& f) : fs(f) {}
    void messageBox(const char*, const char*, int) override {}
    bool fileFacts(const char* path, FileInfo_t& info) override { return fs.facts(path, info); }
};

// MemFS streams, the MemHost and a 64 MB block limit while it lives.
struct MemWorld {
    MemFS fs;
    MemHost host{fs};
    tarv::StreamFactory oldFactory;
    tarv::Host* oldHost;
    MemWorld()
    {
        tarv::setMaxBlock(64 << 20);
        oldFactory = tarv::setStreamFactory([this] { return std::make_unique<MemIO>(fs); });
        oldHost = tarv::setHost(&host);
    }
    ~MemWorld()
    {
        tarv::setStreamFactory(oldFactory);
        tarv::setHost(oldHost);
    }
};

// Takes every format; checks each run against the size it agreed to.
struct AnySink : iPIXIO {
    uint8_t choice = 0;
    int maxImages = 1;
    int maxSubImages = 2;
    bool acceptMask = true;
    PixInfo_t got;
    bool formatSet = false;

    int caps(PixCaps_t& c) override
    {
        c.maxSampleBits = 16;
        c.maxImages = maxImages;
        c.maxSubImages = maxSubImages;
        c.flags |= 0x3FFF;
        if (!acceptMask)
            c.flags &= ~(1u << 10);
        c.flags &= ~(7u << 16);
        c.flags |= uint32_t((choice >> 2) & 7) << 16;
        return 1;
    }
    int setDstRect(int, const ImgInfo_t&, Rect& dst, Rect&) override
    {
        switch (choice & 3) {
        case 1: dst = Rect{0, 0, 120, 96}; break;
        case 2: dst = Rect{0, 0, dst.width() < 200 ? dst.width() * 2 + 1 : 401, dst.height() < 200 ? dst.height() * 2 + 1 : 401}; break;
        default: break;
        }
        return 1;
    }
    int setFormat(int, const ImgInfo_t&, PixInfo_t& p, const PixInfo_t&, int) override
    {
        got = p;
        formatSet = true;
        return 1;
    }
    void check(int x, int y, int count) const
    {
        if (!formatSet || x < 0 || y < 0 || y >= got.height || count > got.width || x > got.width - count)
            __builtin_trap();
    }
    int putPix(int x, int y, int, int count, const uint16_t* b, int) override { return run(x, y, count, b, 2); }
    int putPix(int x, int y, int, int count, const uint8_t* b, int) override { return run(x, y, count, b, 1); }
    int putPix(int x, int y, int count, const RGB64_t* b, int) override { return run(x, y, count, b, 8); }
    int putPix(int x, int y, int count, const RGB32_t* b, int) override { return run(x, y, count, b, 4); }

private:
    int run(int x, int y, int count, const void* buf, int unit)
    {
        if (count < 1)
            return count;
        check(x, y, count);
        // Touch every byte so that the sanitizers see short buffers.
        const volatile uint8_t* p = static_cast<const uint8_t*>(buf);
        uint8_t acc = 0;
        for (int64_t i = 0; i < int64_t(count) * unit; ++i)
            acc ^= p[i];
        (void)acc;
        return count;
    }
};

// Loads the bytes (after the choice byte) as "fuzz.<ext>" through handler.
inline void runLoad(iIMGIO& handler, const char* ext, const uint8_t* data, size_t size, int maxImages = 1)
{
    if (size < 1)
        return;
    MemWorld world;
    std::string name = std::string("fuzz.") + ext;
    world.fs.put(name, std::vector<uint8_t>(data + 1, data + size));
    AnySink sink;
    sink.choice = data[0];
    sink.maxImages = maxImages;
    iIMGIO* list[] = {&handler};
    ImageLIB::FileIO io{1, list};
    ImageLIB lib;
    try {
        lib.load(name.c_str(), sink, io, 0);
    } catch (const iXERR&) {
    }
    ImgFileInfo_t info;
    lib.load(name.c_str(), info, io, 0);
}

} // namespace tvfuzz

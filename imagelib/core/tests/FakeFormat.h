/*
 * Gives dispatcher tests a world without a disk: a handler that serves as its own pixel reader and
 * writer, a maker of matching file bytes, and a host and stream factory over one MemFS. On load,
 * open reads the whole file into memory and getFormat and getPix answer from there. On save, open
 * only makes the stream, setFormat sizes the pixel store, putPix fills it, end writes the file and
 * close commits it. Public switches steer the handler, and its counters show what the dispatcher
 * did.
 */
#pragma once
// A tiny format for dispatcher tests: "TVRW", width, height (little-endian
// 32-bit), then width x height RGBA pixels. Reads and writes through the
// stream factory, so tests run it over MemFS.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Dither.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/host.h"

namespace tvtest {

// The descriptor table points into the strings of the same object. A copy would point into the
// original, so pass instances by pointer or reference.
struct FakeFormat : iIMGIO, iPIXIO {
    std::string name = "RAW";
    // Zero-terminated words closed by an empty one. The length must be given because of the inner
    // zeros: two words of 4 bytes and the closing zero make 9.
    std::string exts = std::string("raw\0rw2\0", 9);
    std::string filter = std::string("Raw\0*.raw\0", 11);
    FMTDESC desc[2] = {};
    bool writable = true;
    // Makes setFormat ask for 8-bit palette indices, which then arrive through the second putPix.
    bool indexedOutput = false;
    PalInfo_t pal;
    DLGINFO loadInfo;
    DLGINFO saveInfo;
    std::unique_ptr<iFSIO> stream;
    int32_t w = 0, h = 0;
    std::vector<RGB32_t> px;
    std::vector<uint8_t> indices;
    int mode = 0;
    // Set once end has written the file. Without it close commits nothing, so a save that breaks
    // off leaves no file.
    bool ended = false;
    // Tests compare the two to see that failed loads and saves close the handler as well.
    int opens = 0, closes = 0;
    std::vector<int> dpiSeen;
    int images = 1;
    int orientation = 0;   // delivered rows as stored
    bool zeroWidth = false;
    bool alpha = true;

    FakeFormat()
    {
        desc[0] = FMTDESC{name.c_str(), exts.c_str(), filter.c_str()};
        desc[1] = FMTDESC{nullptr, nullptr, nullptr};
    }
    // Assigning can move the characters, so the descriptor is rebuilt from the new pointers. The
    // added zero ends the extension and the one behind c_str() ends the list; the filter stays as
    // it was.
    void rename(const std::string& n, const std::string& e)
    {
        name = n;
        exts = e + std::string("\0", 1);
        desc[0] = FMTDESC{name.c_str(), exts.c_str(), filter.c_str()};
    }
    const FMTDESC* loadDesc() override { return desc; }
    // A null descriptor tells the dispatcher that the format cannot be saved.
    const FMTDESC* saveDesc() override { return writable ? desc : nullptr; }
    DLGINFO* loadPages(DLGUI**, int) override { return &loadInfo; }
    DLGINFO* savePages(DLGUI**, int) override { return &saveInfo; }
    iPIXIO* pixio() override { return this; }

    bool readHead(iFSIO& s)
    {
        uint8_t head[12];
        // A minimum of 0 makes a file shorter than the header come back as a small count, and so
        // as false, instead of raising.
        if (s.read(head, 12, 0, 0) != 12 || std::memcmp(head, "TVRW", 4) != 0)
            return false;
        std::memcpy(&w, head + 4, 4);
        std::memcpy(&h, head + 8, 4);
        // The format's own limit, as real readers have one.
        if (w >= 1 && h >= 1 && (w > 30000 || h > 30000)) {
            // Noted before refusing, so that the dispatcher can still report an image that is too
            // large: a file of 40000 x 1 ends in 6000.
            ImageLIB::noteDeclaredSize(w, h);
            return false;
        }
        return w >= 1 && h >= 1;
    }

    // Answers failures with 0, where open raises 2000 or 4002 for them. It uses a stream of its
    // own but does overwrite w and h.
    int readHeader(const char* file, ImgFileInfo_t& info, int) override
    {
        auto s = tarv::newStream();
        if (!s->open(file, "rb"))
            return 0;
        if (!readHead(*s))
            return 0;
        info.pix.width = w;
        info.pix.height = h;
        info.pix.format = kPixTrue;
        info.pix.pixBit = 32;
        info.pix.sampleBits = 8;
        info.pix.samples = 4;
        info.pix.hasAlpha = 1;
        return 1;
    }

    int open(ImgFileInfo_t& info, const PixCaps_t&, DLGINFO*, int m, iUI*) override
    {
        ++opens;
        mode = m;
        ended = false;
        stream = tarv::newStream();
        if (!stream->open(info.file.name, m ? "wb" : "rb"))
            throw ImageLIB::Err(m ? 2004 : 2000);
        if (m == 0) {
            if (!readHead(*stream))
                throw ImageLIB::Err(4002);
            px.resize(size_t(w) * size_t(h));
            // The pixels start at byte 12, behind the header. Minimum and maximum are equal, so a
            // file cut short raises instead of loading in part.
            stream->read(px.data(), int32_t(px.size() * 4), int32_t(px.size() * 4), 12);
        }
        return images;
    }
    int close() override
    {
        ++closes;
        if (stream && mode == 1 && ended)
            stream->commit();
        // Dropping a stream that was not committed abandons what was written to it.
        stream.reset();
        return 1;
    }
    int getFormat(int, int, PixInfo_t& p) override
    {
        p.orientation = orientation;
        // The zero appears only here, after readHead has accepted the file, so it is the
        // dispatcher's check of the format that gets tested.
        p.width = zeroWidth ? 0 : w;
        p.height = h;
        p.format = kPixTrue;
        p.pixBit = 32;
        p.sampleBits = 8;
        p.samples = 4;
        p.hasAlpha = alpha ? 1 : 0;
        return 1;
    }
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override
    {
        if (count < 1)
            return count;
        for (int i = 0; i < count; ++i)
            buf[i] = (y >= 0 && y < h && x + i < w) ? px[size_t(y) * size_t(w) + size_t(x + i)]
                                                     : RGB32_t::fromWord(0x00FFFFFF);
        flags = 0;
        return count;
    }
    // Writer side.
    int setFormat(int, const ImgInfo_t&, PixInfo_t& p, const PixInfo_t&, int) override
    {
        w = p.width;
        h = p.height;
        dpiSeen.push_back(p.xDpi);
        if (indexedOutput) {
            p.format = kPixIndexed;
            p.pixBit = 8;
            // The palette stays a member of the handler; the dispatcher works on it through this
            // pointer, and tests read the result from pal.
            p.palette = &pal;
            indices.assign(size_t(w) * size_t(h), 0);
        }
        // Sized in full beforehand, so putPix can place spans in whatever order they come.
        px.assign(size_t(w) * size_t(h), RGB32_t{});
        return 1;
    }
    int putPix(int x, int y, int count, const RGB32_t* buf, int) override
    {
        if (count < 1)
            return count;
        // The span must lie inside the w x h area given to setFormat; no bounds are checked here.
        std::memcpy(&px[size_t(y) * size_t(w) + size_t(x)], buf, size_t(count) * 4);
        return count;
    }
    int putPix(int x, int y, int, int count, const uint8_t* buf, int) override
    {
        if (count < 1)
            return count;
        if (!indexedOutput)
            return -1;
        std::memcpy(&indices[size_t(y) * size_t(w) + size_t(x)], buf, size_t(count));
        return count;
    }
    int end(int) override
    {
        if (mode == 1) {
            uint8_t head[12] = {'T', 'V', 'R', 'W'};
            std::memcpy(head + 4, &w, 4);
            std::memcpy(head + 8, &h, 4);
            stream->write(head, 12, 12, -1);
            if (indexedOutput)
                for (uint8_t i : indices)
                    px.push_back(pal.entries[i]);
            stream->write(px.data(), int32_t(size_t(w) * size_t(h) * 4), int32_t(size_t(w) * size_t(h) * 4), -1);
            ended = true;
        }
        return 1;
    }
};

// Builds a file of the fake format.
inline std::vector<uint8_t> fakeFile(int32_t w, int32_t h, RGB32_t fill)
{
    size_t n = size_t(w) * size_t(h);
    // A 3 x 2 file takes 12 + 6 * 4 = 36 bytes.
    std::vector<uint8_t> v(12 + n * 4);
    std::memcpy(v.data(), "TVRW", 4);
    std::memcpy(v.data() + 4, &w, 4);
    std::memcpy(v.data() + 8, &h, 4);
    uint32_t word = fill.word();
    for (size_t i = 0; i < n; ++i)
        std::memcpy(v.data() + 12 + i * 4, &word, 4);
    return v;
}

// A host over MemFS that records its message boxes.
struct TestHost : tarv::Host {
    // Only a reference, so the MemFS must outlive the host.
    MemFS& fs;
    std::vector<std::string> boxes;
    std::vector<std::string> captions;
    explicit TestHost(MemFS& f) : fs(f) {}
    void messageBox(const char* text, const char* caption, int) override
    {
        boxes.push_back(text);
        captions.push_back(caption);
    }
    // Answers from the same files as the streams, so looking a file up and opening it agree.
    bool fileFacts(const char* path, FileInfo_t& info) override { return fs.facts(path, info); }
    const char* modulePath() override { return "C:\\Tarvlib.dll"; }
};

// Installs MemFS streams and the test host for one test.
struct MemWorld {
    // Declared before host, which is bound to it.
    MemFS fs;
    TestHost host{fs};
    tarv::StreamFactory oldFactory;
    tarv::Host* oldHost;
    MemWorld()
    {
        // The lambda holds this object's address, so a MemWorld must stay where it was built.
        oldFactory = tarv::setStreamFactory([this] { return std::make_unique<MemIO>(fs); });
        oldHost = tarv::setHost(&host);
    }
    ~MemWorld()
    {
        // The destructor body runs before the members are destroyed, so the global settings no
        // longer refer to fs and host when these go.
        tarv::setStreamFactory(oldFactory);
        tarv::setHost(oldHost);
    }
};

} // namespace tvtest

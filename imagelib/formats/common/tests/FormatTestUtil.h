#pragma once
// Test helpers of the format handlers: an in-memory file system behind the
// stream factory, byte builders, and a plain load and save driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/core/tests/ErrorOf.h"
#include "imagelib/formats/testing/SaveStart.h"

namespace tvtest {

// Little- or big-endian byte builder.
struct Bytes {
    std::vector<uint8_t> v;
    bool big = false;
    Bytes& u8(unsigned x)
    {
        v.push_back(uint8_t(x));
        return *this;
    }
    Bytes& u16(unsigned x)
    {
        if (big)
            return u8(x >> 8).u8(x);
        return u8(x).u8(x >> 8);
    }
    Bytes& u32(uint32_t x)
    {
        if (big)
            return u16(x >> 16).u16(x & 0xFFFF);
        return u16(x & 0xFFFF).u16(x >> 16);
    }
    Bytes& str(const char* s)
    {
        v.insert(v.end(), s, s + std::strlen(s));
        return *this;
    }
    Bytes& raw(const std::vector<uint8_t>& b)
    {
        v.insert(v.end(), b.begin(), b.end());
        return *this;
    }
    Bytes& fill(size_t n, uint8_t x = 0)
    {
        v.insert(v.end(), n, x);
        return *this;
    }
    size_t size() const { return v.size(); }
};

// Installs a MemIO stream factory for the test's lifetime.
class MemFiles {
public:
    MemFiles()
    {
        prev_ = tarv::setStreamFactory([this] { return std::unique_ptr<iFSIO>(new MemIO(fs)); });
    }
    ~MemFiles() { tarv::setStreamFactory(prev_); }
    MemFiles(const MemFiles&) = delete;
    MemFiles& operator=(const MemFiles&) = delete;
    void put(const std::string& name, const std::vector<uint8_t>& b) { fs.put(name, b); }
    std::vector<uint8_t> get(const std::string& name)
    {
        std::vector<uint8_t> out;
        fs.get(name, out);
        return out;
    }
    MemFS fs;

private:
    tarv::StreamFactory prev_;
};

struct Loaded {
    PixInfo_t pix;
    ImgFileInfo_t info;
    std::vector<RGB32_t> px;   // rows top-down
    RGB32_t at(int x, int y) const { return px[size_t(y) * size_t(pix.width) + size_t(x)]; }
};

// A save to the named file started (see SaveStart.h).
inline iPIXIO* startSave(iIMGIO& h, const std::string& name, PixInfo_t& proposed)
{
    ImgFileInfo_t info = infoFor(name);
    return startSave(h, info, proposed);
}
inline iPIXIO* startSave(iIMGIO& h, const std::string& name, int width, int height)
{
    PixInfo_t proposed;
    proposed.width = width;
    proposed.height = height;
    return startSave(h, name, proposed);
}

// Open, negotiate, read every row as RGB32, close. Errors propagate.
inline Loaded loadRGB(iIMGIO& h, const std::string& name, iUI* ui = nullptr, int image = 0)
{
    Loaded out;
    out.info = infoFor(name);
    PixCaps_t caps;
    iPIXIO* p = h.pixio();
    p->caps(caps);
    struct Closer {
        iIMGIO& h;
        ~Closer() { h.close(); }
    } closer{h};
    h.open(out.info, caps, nullptr, 0, ui);
    p->prepare();
    try {
        p->getImage(image, out.info.img);
        p->getFormat(image, 0, out.pix);
        p->begin(image);
        out.px.resize(size_t(out.pix.width) * size_t(out.pix.height));
        for (int y = 0; y < out.pix.height; ++y) {
            int flags = 0;
            int n = p->getPix(0, y, out.pix.width, out.px.data() + size_t(y) * size_t(out.pix.width), flags);
            EXPECT_EQ(n, out.pix.width);
        }
        p->end(image);
    } catch (const iXERR& e) {
        p->abort(image, e);
        p->release();
        throw;
    }
    p->release();
    return out;
}

using tarvtest::errorOf;

inline RGB32_t rgb(int r, int g, int b, int a = 255) { return RGB32_t{uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(a)}; }

// A progress callback that says stop after n polls.
struct StopAfter : iUI {
    int left;
    explicit StopAfter(int n) : left(n) {}
    int poll() override { return --left > 0 ? 1 : 0; }
};

} // namespace tvtest

inline std::ostream& operator<<(std::ostream& os, const RGB32_t& c)
{
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

namespace tvtest {
// With TV_SEED_DIR set, tests drop their crafted files there as fuzzing
// seeds (fuzz/corpus/<harness>/).
inline void seed(const char* harness, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const char* dir = std::getenv("TV_SEED_DIR");
    if (!dir || !*dir)
        return;
    std::string path = std::string(dir) + "/" + harness;
    std::string mk = "mkdir -p '" + path + "'";
    if (std::system(mk.c_str()) != 0)
        return;
    FILE* f = std::fopen((path + "/" + name).c_str(), "wb");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
} // namespace tvtest

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/host.h"

namespace tvtest {
// A host whose file facts come from the in-memory files, so that the
// dispatcher finds them.
struct MemFilesHost : tarv::Host {
    MemFS& fs;
    tarv::Host* old;
    explicit MemFilesHost(MemFS& f) : fs(f), old(tarv::setHost(this)) {}
    ~MemFilesHost() override { tarv::setHost(old); }
    void messageBox(const char*, const char*, int) override {}
    bool fileFacts(const char* path, FileInfo_t& info) override { return fs.facts(path, info); }
};
} // namespace tvtest

namespace tvtest {
// A handler's fixture over in-memory files: put() stores the file under the
// fixture's name and drops it as a seed named after the test; load() reads
// it back as RGB32.
class FormatTest : public ::testing::Test {
protected:
    FormatTest(iIMGIO& handler, const char* harness, const char* file) : h_(handler), harness_(harness), file_(file) {}
    void put(const std::vector<uint8_t>& f)
    {
        seed(harness_, ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::to_string(++seeds_), f);
        files.put(file_, f);
    }
    Loaded loadBytes(const std::vector<uint8_t>& f, iUI* ui = nullptr)
    {
        put(f);
        return loadRGB(h_, file_, ui);
    }
    MemFiles files;

private:
    iIMGIO& h_;
    const char* harness_;
    const char* file_;
    int seeds_ = 0;
};

// A spec edit that makes a file the handler refuses.
template <class Spec>
struct Refusal {
    const char* what;
    std::function<void(Spec&)> edit;
    int code;
};

// Each case edits base: the header read finds no picture in the file and
// load(file), which stores and reads it, fails with the case's code.
template <class Spec, class Make, class Load>
void expectRefusals(iIMGIO& h, MemFiles& files, const char* name, const Spec& base, Make make,
                    std::initializer_list<Refusal<Spec>> cases, Load load)
{
    for (const Refusal<Spec>& c : cases) {
        Spec s = base;
        c.edit(s);
        std::vector<uint8_t> f = make(s);
        files.put(name, f);
        ImgFileInfo_t info = infoFor(name);
        EXPECT_EQ(h.readHeader(name, info, 0), 0) << c.what;
        EXPECT_EQ(errorOf([&] { load(f); }), c.code) << c.what;
    }
}
} // namespace tvtest

// Loading and saving large files with the library's own format handlers,
// beside a plain read of the same file's bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/bmp/BmpIO.h"
#include "imagelib/formats/testing/SaveStart.h"

namespace {

// Makes five uncompressed or lightly packed test images byte by byte, writes them to the temporary
// directory, and times loading them through the format handlers against reading their bytes with
// fread. Saving a BMP is timed in the same way against one fwrite of a buffer of that size. The
// files are written when files() is first called, which the benchmarks do through pathOf before
// their timed loop. One index from 0 to 4 selects the path, the handler and the label, so pathOf,
// handlerOf and kNames have to keep the same order.
constexpr int kSide = 4096;

// Low byte first, as BMP, TGA and PCX store numbers: 4096 is written as 00 10. The big-endian pair
// below, for PSD, writes 10 00.
void put16le(std::vector<uint8_t>& v, unsigned x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void put32le(std::vector<uint8_t>& v, uint32_t x)
{
    put16le(v, x & 0xFFFF);
    put16le(v, x >> 16);
}
void put16be(std::vector<uint8_t>& v, unsigned x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
void put32be(std::vector<uint8_t>& v, uint32_t x)
{
    put16be(v, x >> 16);
    put16be(v, x & 0xFFFF);
}
// A different slope for each channel, wrapped to 8 bits: at x = 100, y = 50 channel 0 is 100 + 150
// = 250, and channel 2 is 300 + 50 = 350, stored as 94.
uint8_t sample(int x, int y, int c) { return uint8_t(x * (c + 1) + y * (3 - c)); }

std::string dir()
{
    // An empty TMPDIR counts as unset and falls back to /tmp.
    const char* t = std::getenv("TMPDIR");
    return std::string(t && *t ? t : "/tmp") + "/";
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::vector<uint8_t> bmpFile(int w, int h)
{
    std::vector<uint8_t> v = {'B', 'M'};
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    // At 4096 the 12288 bytes need no padding.
    const uint32_t row = uint32_t((w * 3 + 3) & ~3);
    // 54 is the 14-byte file header plus the 40-byte info header, and therefore also the offset of
    // the pixels written two fields later.
    put32le(v, 54 + row * h);
    put32le(v, 0);
    put32le(v, 54);
    put32le(v, 40);
    put32le(v, uint32_t(w));
    put32le(v, uint32_t(h));
    put16le(v, 1);
    put16le(v, 24);
    // The last six fields of the info header; only the second, the size of the pixel data, is not
    // zero.
    for (int i = 0; i < 6; ++i)
        put32le(v, i == 1 ? row * h : 0);
    // A positive height means the bottom row is stored first, hence the loop downwards.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                v.push_back(sample(x, y, c));
        v.resize(v.size() + (row - w * 3), 0);
    }
    return v;
}

std::vector<uint8_t> tgaFile(int w, int h)
{
    std::vector<uint8_t> v = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16le(v, unsigned(w));
    put16le(v, unsigned(h));
    v.push_back(24);
    // This bit puts the origin at the top left, which is why the rows can be written from the top
    // down.
    v.push_back(0x20);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                v.push_back(sample(x, y, c));
    return v;
}

std::vector<uint8_t> pcxFile(int w, int h)
{
    std::vector<uint8_t> v(128, 0);
    v[0] = 10;
    v[1] = 5;
    v[2] = 1;
    v[3] = 8;
    // The header holds the last column and row, not the size: 4096 is stored as 4095.
    v[8] = uint8_t(w - 1);
    v[9] = uint8_t((w - 1) >> 8);
    v[10] = uint8_t(h - 1);
    v[11] = uint8_t((h - 1) >> 8);
    v[65] = 3;
    v[66] = uint8_t(w);
    v[67] = uint8_t(w >> 8);
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < 3; ++c)
            for (int x = 0; x < w; ++x) {
                // A byte with both top bits set is a run count in PCX, so a sample from 0xC0 up
                // must follow a count of one: 0xC8 becomes C1 C8, while 0x50 is stored as it is.
                // Longer runs are not formed.
                uint8_t s = sample(x, y, c);
                if (s >= 0xC0)
                    v.push_back(0xC1);
                v.push_back(s);
            }
    return v;
}

std::vector<uint8_t> psdFile(int w, int h)
{
    std::vector<uint8_t> v = {'8', 'B', 'P', 'S'};
    put16be(v, 1);
    v.resize(v.size() + 6, 0);
    put16be(v, 3);
    put32be(v, uint32_t(h));
    put32be(v, uint32_t(w));
    put16be(v, 8);
    put16be(v, 3);
    // Three empty sections, each just a length of zero, then compression 0 for raw samples. The
    // channels follow as whole planes, one after another.
    put32be(v, 0);
    put32be(v, 0);
    put32be(v, 0);
    put16be(v, 0);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                v.push_back(sample(x, y, c));
    return v;
}

std::vector<uint8_t> pcdFile()
{
    // A picture of 768 by 512 at one and a half bytes a pixel takes 589824 bytes; after the first
    // 196608 that makes 786432 in all.
    std::vector<uint8_t> v(196608 + 768 * 512 * 3 / 2, 0);
    v[0] = v[1] = 0xFF;
    std::memcpy(&v[2048], "PCD_IPI", 7);
    for (size_t i = 196608; i < v.size(); ++i)
        v[i] = uint8_t(i * 7);
    return v;
}

struct Files {
    std::string bmp = dir() + "tv_bench.bmp";
    std::string tga = dir() + "tv_bench.tga";
    std::string pcx = dir() + "tv_bench.pcx";
    std::string psd = dir() + "tv_bench.psd";
    std::string pcd = dir() + "tv_bench.pcd";
    Files()
    {
        writeFile(bmp, bmpFile(kSide, kSide));
        writeFile(tga, tgaFile(kSide, kSide));
        writeFile(pcx, pcxFile(kSide, kSide));
        writeFile(psd, psdFile(kSide, kSide));
        writeFile(pcd, pcdFile());
    }
    ~Files()
    {
        for (const std::string* p : {&bmp, &tga, &pcx, &psd, &pcd})
            std::remove(p->c_str());
        std::remove((dir() + "tv_bench_out.bmp").c_str());
    }
};

Files& files()
{
    // Built on the first call and destroyed at normal program exit, which is when the files are
    // removed.
    static Files f;
    return f;
}

// Every row of the file's first image as RGB32 runs.
int64_t loadAll(iIMGIO& h, const std::string& path)
{
    ImgFileInfo_t info = tvtest::infoFor(path);
    iPIXIO* p = h.pixio();
    PixCaps_t caps;
    p->caps(caps);
    caps.maxImages = 1;
    h.open(info, caps, nullptr, 0, nullptr);
    p->prepare();
    ImgInfo_t img;
    PixInfo_t pix;
    p->getImage(0, img);
    p->getFormat(0, 0, pix);
    // Source and destination are both the image's full area, so nothing is cropped or scaled.
    Rect dst = pix.place, src = pix.place;
    p->setSrcRect(0, img, dst, src);
    p->begin(0);
    std::vector<RGB32_t> row(size_t(src.width()));
    int64_t sum = 0;
    for (int y = 0; y < src.height(); ++y) {
        int flags = 0;
        p->getPix(0, y, src.width(), row.data(), flags);
        // One sample from each row, moving a column further each time, goes into the result, so
        // the loaded pixels are really used.
        sum += row[size_t(y) % row.size()].g;
    }
    p->end(0);
    p->release();
    h.close();
    return sum;
}

int64_t readBytes(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::vector<uint8_t> buf(1 << 20);
    int64_t total = 0;
    size_t n;
    // Adding the first byte of each block makes the result depend on the data, so it is more than
    // a plain byte count.
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
        total += int64_t(n) + buf[0];
    std::fclose(f);
    return total;
}

const std::string& pathOf(int fmt)
{
    Files& f = files();
    switch (fmt) {
    case 0: return f.bmp;
    case 1: return f.tga;
    case 2: return f.pcx;
    case 3: return f.psd;
    default: return f.pcd;
    }
}

iIMGIO& handlerOf(int fmt)
{
    switch (fmt) {
    case 0: return *tarv::bmpFormat();
    case 1: return *tarv::tgaFormat();
    case 2: return *tarv::pcxFormat();
    case 3: return *tarv::psdFormat();
    default: return *tarv::pcdFormat();
    }
}

const char* const kNames[] = {"bmp24_4096", "tga24_4096", "pcx24rle_4096", "psd_rgb_4096", "pcd_base"};

void BM_ReadBytes(benchmark::State& st)
{
    // Looked up before the loop, so that creating the test files stays off the clock.
    const std::string& path = pathOf(int(st.range(0)));
    st.SetLabel(kNames[st.range(0)]);
    for (auto _ : st)
        benchmark::DoNotOptimize(readBytes(path));
}

void BM_Load(benchmark::State& st)
{
    const std::string& path = pathOf(int(st.range(0)));
    iIMGIO& h = handlerOf(int(st.range(0)));
    st.SetLabel(kNames[st.range(0)]);
    for (auto _ : st)
        benchmark::DoNotOptimize(loadAll(h, path));
}

void BM_SaveBmp(benchmark::State& st)
{
    iIMGIO& h = *tarv::bmpFormat();
    const std::string out = dir() + "tv_bench_out.bmp";
    std::vector<RGB32_t> row(kSide);
    // One row is prepared outside the loop and saved for every y, which keeps making pixels out of
    // the measurement.
    for (int x = 0; x < kSide; ++x)
        row[size_t(x)] = RGB32_t{sample(x, 0, 0), sample(x, 0, 1), sample(x, 0, 2), 255};
    for (auto _ : st) {
        ImgFileInfo_t info = tvtest::infoFor(out);
        PixInfo_t proposed;
        proposed.width = kSide;
        proposed.height = kSide;
        iPIXIO* p = tvtest::startSave(h, info, proposed);
        p->begin(0);
        for (int y = 0; y < kSide; ++y)
            p->putPix(0, y, kSide, row.data(), 0);
        p->end(0);
        p->release();
        h.close();
    }
}

void BM_WriteBytes(benchmark::State& st)
{
    const std::string out = dir() + "tv_bench_out.bmp";
    // 54 + 4096 * 4096 * 3 = 50331702 bytes, the size of a 24-bit BMP with this side, whose rows
    // need no padding.
    std::vector<uint8_t> buf(size_t(54 + kSide * kSide * 3), 7);
    for (auto _ : st) {
        FILE* f = std::fopen(out.c_str(), "wb");
        if (!f)
            break;
        std::fwrite(buf.data(), 1, buf.size(), f);
        std::fclose(f);
    }
}

BENCHMARK(BM_ReadBytes)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBmp)->Unit(benchmark::kMillisecond);

} // namespace

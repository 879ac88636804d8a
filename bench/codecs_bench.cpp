// Loads and saves 4096 x 4096 images through the library's PNG, JPEG and
// TIFF handlers, each beside the codec library called directly on the same
// file; GIF has no library to compare with and runs alone.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}
#include <png.h>
#include <tiffio.h>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/tiff/TifIO.h"

namespace {

// The side of every test picture, 16,777,216 pixels in all. The buffers and row offsets below are
// computed from it without bounds checks.
constexpr int kSide = 4096;

// The folder is created on the first call and its name kept for later ones. create_directories
// accepts a folder that already exists, so a second run of the program writes over the earlier
// files.
std::string dir()
{
    static std::string d = [] {
        auto p = std::filesystem::temp_directory_path() / "tv_codecs_bench";
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return d;
}
std::string path(const char* name) { return dir() + "/" + name; }

// A photo-like picture: smooth gradients with noise, 16 bits a sample.
const std::vector<uint16_t>& picture()
{
    // Built on first use and then shared: 4096 x 4096 x 3 samples of 2 bytes, about 100 MB. The
    // fixed seed makes the picture the same on every run.
    static std::vector<uint16_t> px = [] {
        std::vector<uint16_t> v(size_t(kSide) * kSide * 3);
        std::mt19937 rng(1);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                uint16_t* p = &v[(size_t(y) * kSide + x) * 3];
                // One noise value from 0 to 1,023 is shared by the three samples of a pixel, so
                // the noise changes brightness rather than each channel separately.
                int n = int(rng() % 1024);
                // The clamp matters at the far edge: x = 4095 gives 65,520, and with n = 1,023 the
                // sum is 66,543, which would wrap to 1,007 in 16 bits.
                p[0] = uint16_t(std::min(65535, x * 16 + n));
                p[1] = uint16_t(std::min(65535, y * 16 + n));
                p[2] = uint16_t(std::min(65535, (x + y) * 8 + n));
            }
        return v;
    }();
    return px;
}

// Reduces a row to 8 bits by keeping each sample's high byte, so 0x1234 becomes 0x12. It returns a
// new vector per call, a cost that falls within the timing of the bare 8-bit writers.
std::vector<uint8_t> row8(int y)
{
    std::vector<uint8_t> r(size_t(kSide) * 3);
    const uint16_t* s = &picture()[size_t(y) * kSide * 3];
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = uint8_t(s[i] >> 8);
    return r;
}

// ---- the library's parties -------------------------------------------------------

// Decoded images land in buffers made once, for the library and the bare
// decoders alike, so that no run pays for fresh pages.
std::vector<RGB32_t>& image32()
{
    static std::vector<RGB32_t> v(size_t(kSide) * kSide);
    return v;
}
std::vector<RGB64_t>& image64()
{
    static std::vector<RGB64_t> v(size_t(kSide) * kSide);
    return v;
}
// Returns the place of row y, or of strip y for TIFF, when each takes rowBytes. The buffer is
// sized for the deepest case, 6 bytes a pixel; 8-bit RGB and 32-bit pixels use only its front
// part. The next load overwrites it.
uint8_t* bareImage(size_t rowBytes, int y)
{
    static std::vector<uint8_t> v(size_t(kSide) * kSide * 6);
    return v.data() + rowBytes * size_t(y);
}

// The receiving end of a library load. setFormat fixes the pixel layout and records the depth,
// which the 64-bit putPix then depends on. Both pixel members are references to the shared images,
// so making a Sink allocates no picture, and two Sinks write to the same memory.
struct Sink : iPIXIO {
    std::vector<RGB32_t>& px = image32();
    std::vector<RGB64_t>& px64 = image64();
    bool deep = false;
    bool keep = true;   // false: the receiver only looks at each row
    int caps(PixCaps_t& c) override
    {
        c.maxWidth = c.maxHeight = 65536;
        c.maxSampleBits = 16;
        return 1;
    }
    // Keeps the depth offered in p but asks for four samples a pixel. That makes pixBit 32 for
    // 8-bit samples and 64 for 16-bit ones, matching the 4 and 8 bytes a pixel that the putPix
    // overloads copy.
    int setFormat(int, const ImgInfo_t&, PixInfo_t& p, const PixInfo_t&, int) override
    {
        deep = p.sampleBits == 16;
        p.format = kPixTrue;
        p.samples = 4;
        p.pixBit = p.sampleBits * 4;
        return 1;
    }
    // Copies n pixels to offset y * 4096 + x, so a run must lie within the picture. It returns n
    // even when nothing is kept, so the caller sees the run as taken in both modes.
    int putPix(int x, int y, int n, const RGB32_t* b, int) override
    {
        if (!keep)
            benchmark::DoNotOptimize(b);
        else if (n > 0)
            std::memcpy(&px[size_t(y) * kSide + size_t(x)], b, size_t(n) * 4);
        return n;
    }
    int putPix(int x, int y, int n, const RGB64_t* b, int) override
    {
        // Runs of 64-bit pixels are refused unless setFormat has seen 16-bit samples.
        if (!deep)
            return -1;
        if (!keep)
            benchmark::DoNotOptimize(b);
        else if (n > 0)
            std::memcpy(&px64[size_t(y) * kSide + size_t(x)], b, size_t(n) * 8);
        return n;
    }
};

// The sending end of a library save: it describes one picture of kSide x kSide and serves runs
// from picture(). deep is fixed at construction and decides the depth announced in caps and
// getFormat, and whether the 64-bit getPix answers.
struct Source : iPIXIO {
    bool deep;
    explicit Source(bool d) : deep(d) {}
    int caps(PixCaps_t& c) override
    {
        c.maxWidth = c.maxHeight = 65536;
        c.maxSampleBits = deep ? 16 : 8;
        return 1;
    }
    int getImage(int, ImgInfo_t& i) override
    {
        i.imageCount = i.subImages = 1;
        i.totalRows = kSide;
        return 1;
    }
    int getFormat(int, int, PixInfo_t& p) override
    {
        p.width = p.height = kSide;
        p.format = kPixTrue;
        p.sampleBits = deep ? 16 : 8;
        // Three samples are announced, giving 24 or 48 bits a pixel, although getPix fills
        // four-field pixels; the fourth field is the constant opaque alpha.
        p.samples = 3;
        p.pixBit = p.sampleBits * 3;
        p.xDpi = p.yDpi = 72;
        p.place = Rect{0, 0, kSide, kSide};
        return 1;
    }
    int getPix(int x, int y, int n, RGB32_t* b, int& flags) override
    {
        // The picture holds red, green, blue. The pixel's fields are filled in the reverse order,
        // blue first, each from the high byte of its 16-bit sample.
        const uint16_t* s = &picture()[(size_t(y) * kSide + size_t(x)) * 3];
        for (int i = 0; i < n; ++i)
            b[i] = RGB32_t{uint8_t(s[3 * i + 2] >> 8), uint8_t(s[3 * i + 1] >> 8), uint8_t(s[3 * i] >> 8), 255};
        // Agrees with the alpha of 255 written to each pixel of the run.
        flags = kRunOpaque;
        return n;
    }
    int getPix(int x, int y, int n, RGB64_t* b, int& flags) override
    {
        // A shallow source has no 64-bit runs to give, in line with the 8 bits it announces.
        if (!deep)
            return -1;
        const uint16_t* s = &picture()[(size_t(y) * kSide + size_t(x)) * 3];
        for (int i = 0; i < n; ++i)
            b[i] = RGB64_t{s[3 * i + 2], s[3 * i + 1], s[3 * i], 65535};
        flags = kRunOpaque;
        return n;
    }
};

// Loads p with a list holding only h, so the run measures that one handler. The Sink and the
// ImageLIB are new for each call, and their set-up is part of the measured time. h is not released
// here.
void libLoad(iIMGIO* h, const std::string& p, bool keep = true)
{
    Sink sink;
    sink.keep = keep;
    ImageLIB lib;
    iIMGIO* list[] = {h};
    lib.load(p.c_str(), sink, ImageLIB::FileIO{1, list}, 0);
    benchmark::DoNotOptimize(sink.px.data());
}

// The counterpart of libLoad: the handler pulls its pixels from a Source, so the conversion in
// getPix counts in the save time, as row8 does for the bare writers.
void libSave(iIMGIO* h, const std::string& p, bool deep)
{
    Source src(deep);
    ImageLIB lib;
    iIMGIO* list[] = {h};
    lib.save(p.c_str(), src, ImageLIB::FileIO{1, list}, 0);
}

// A TIFF save with the first compression row, "none".
void libSaveTiffRaw(const std::string& p, bool deep)
{
    // The unchecked cast relies on tiffFormat() returning a TifIO. The compression is then changed
    // on the handler object itself, not on a copy.
    auto& io = *static_cast<TIF_FILE::TifIO*>(tarv::tiffFormat());
    const int32_t old = io.saveInfo().compression;
    io.saveInfo().compression = 0;
    libSave(&io, p, deep);
    // Puts the setting back, so that TIFF saves run after this one keep their own compression.
    io.saveInfo().compression = old;
}

// ---- bare libpng -------------------------------------------------------------------

void barePngWrite(const std::string& p, int depth)
{
    FILE* f = std::fopen(p.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports a fatal error by jumping back to this point.
    // Aborting stops the program rather than letting it time a broken file.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_init_io(png, f);
    png_set_IHDR(png, info, kSide, kSide, depth, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // 2,835 pixels a metre are 72 dpi, the resolution that Source announces.
    png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // Fixes one filter for all rows, so libpng does not try several and choose one for each row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    std::vector<uint8_t> row(size_t(kSide) * 3 * (depth / 8));
    for (int y = 0; y < kSide; ++y) {
        if (depth == 8) {
            row = row8(y);
        } else {
            const uint16_t* s = &picture()[size_t(y) * kSide * 3];
            for (size_t i = 0; i < size_t(kSide) * 3; ++i) {
                // PNG stores 16-bit samples high byte first, so 0x1234 is written as 0x12, 0x34
                // whatever the byte order of the machine.
                row[2 * i] = uint8_t(s[i] >> 8);
                row[2 * i + 1] = uint8_t(s[i]);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void barePngRead(const std::string& p)
{
    FILE* f = std::fopen(p.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_init_io(png, f);
    png_read_info(png, info);
    // Known only once the header has been read: 12,288 bytes for 8-bit RGB, 24,576 for 16-bit. No
    // transformation is requested, so 16-bit samples stay in the file's byte order.
    const size_t rowBytes = png_get_rowbytes(png, info);
    for (int y = 0; y < kSide; ++y)
        png_read_row(png, bareImage(rowBytes, y), nullptr);
    // Reads on to the end of the file's chunks, so the whole file is part of the load.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
}

// ---- bare libjpeg-turbo ---------------------------------------------------------------

void bareJpegWrite(const std::string& p)
{
    FILE* f = std::fopen(p.c_str(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so there is no setjmp here.
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = c.image_height = kSide;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and resets the other parameters. The sampling,
    // quality and coding choices must therefore follow it.
    jpeg_set_defaults(&c);
    // Factors of 1 for every component store the colour at full resolution instead of the default
    // halved chroma.
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_set_quality(&c, 75, TRUE);
    // Huffman tables fitted to the image need its statistics first, so libjpeg makes an extra pass
    // and finishes the coding in jpeg_finish_compress.
    c.optimize_coding = TRUE;
    c.dct_method = JDCT_IFAST;
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < kSide; ++y) {
        auto r = row8(y);
        JSAMPROW rp = r.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

// With bgrx set, libjpeg-turbo writes four bytes a pixel, blue first, instead of three. The row
// size then grows from 12,288 to 16,384 bytes.
void bareJpegRead(const std::string& p, bool bgrx = false)
{
    FILE* f = std::fopen(p.c_str(), "rb");
    jpeg_decompress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    // Decoding choices belong between jpeg_read_header, which sets the defaults, and
    // jpeg_start_decompress, which acts on them.
    c.dct_method = JDCT_IFAST;
    if (bgrx)
        c.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&c);
    // The output size and component count are settled by jpeg_start_decompress, so the row size
    // cannot be worked out earlier.
    const size_t rowBytes = size_t(c.output_width) * c.output_components;
    // jpeg_read_scanlines advances output_scanline, which serves as both loop counter and row
    // index.
    while (c.output_scanline < c.output_height) {
        JSAMPROW rp = bareImage(rowBytes, int(c.output_scanline));
        jpeg_read_scanlines(&c, &rp, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::fclose(f);
}

// ---- bare libtiff ------------------------------------------------------------------------

void bareTiffWrite(const std::string& p, int bits, uint16_t compression = COMPRESSION_LZW)
{
    // The l asks for a little-endian file on any machine.
    TIFF* t = TIFFOpen(p.c_str(), "wl");
    // Aims at strips of about 8 KB, but a row takes 12,288 bytes, so the division gives 0. The max
    // further down raises it to one row a strip.
    const int rps = 8192 / (kSide * 3);
    // TIFFSetField takes variable arguments, so each value is cast to the exact type its tag
    // expects; the compiler cannot convert it.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(kSide));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(kSide));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    // Must come before the predictor: that tag belongs to the LZW codec and is unknown to libtiff
    // until the compression is chosen.
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_LZW)
        TIFFSetField(t, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(std::max(rps, 1)));
    std::vector<uint8_t> row(size_t(kSide) * 3 * (bits / 8));
    for (int y = 0; y < kSide; ++y) {
        // 16-bit rows are handed over in the machine's byte order, and libtiff swaps them where
        // the file's order differs.
        if (bits == 8)
            row = row8(y);
        else
            std::memcpy(row.data(), &picture()[size_t(y) * kSide * 3], row.size());
        TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
    }
    TIFFClose(t);
}

void bareTiffRead(const std::string& p)
{
    TIFF* t = TIFFOpen(p.c_str(), "r");
    // The decoded size of a strip: with one row a strip, 12,288 bytes for in24.tif and 24,576 for
    // in48.tif. Strip s therefore lands exactly at row s of the image. The -1 in the read asks for
    // the whole strip.
    const size_t stripBytes = size_t(TIFFStripSize(t));
    for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s)
        TIFFReadEncodedStrip(t, s, bareImage(stripBytes, int(s)), -1);
    TIFFClose(t);
}

// ---- fixtures: the files each load reads, made once --------------------------------------

void files()
{
    // The static makes the files on the first call only. Each benchmark calls files() before its
    // loop, so neither this work nor the building of picture() is timed. The PNG, JPEG and TIFF
    // inputs come from the bare writers, so both sides decode the same bytes.
    static bool made = [] {
        barePngWrite(path("in24.png"), 8);
        barePngWrite(path("in48.png"), 16);
        bareJpegWrite(path("in24.jpg"));
        bareTiffWrite(path("in24.tif"), 8);
        bareTiffWrite(path("in48.tif"), 16);
        // Written through the library's own handler, as there is no bare GIF writer here.
        libSave(tarv::gifFormat(), path("in8.gif"), false);
        return true;
    }();
    (void)made;
}

// keep false: the library's own share, with a receiver that copies no rows
// into an image.
#define LOAD_KEEP(name, handler, file, keep)                                                                        \
    void name(benchmark::State& s)                                                                                  \
    {                                                                                                               \
        files();                                                                                                    \
        for (auto _ : s)                                                                                            \
            libLoad(handler, path(file), keep);                                                                     \
    }                                                                                                               \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(3);
// The handler and file expressions are pasted into the loop, so looking up the format and building
// the path happen on every iteration.
#define LOAD(name, handler, file) LOAD_KEEP(name, handler, file, true)
#define LOAD_ROWS(name, handler, file) LOAD_KEEP(name, handler, file, false)

// call is pasted as text and runs anew on each pass. It also serves the library's saves, not only
// the bare codecs. The macro ends with its own semicolon, so its uses need none.
#define BARE(name, call)                                                                                            \
    void name(benchmark::State& s)                                                                                  \
    {                                                                                                               \
        files();                                                                                                    \
        for (auto _ : s)                                                                                            \
            call;                                                                                                   \
    }                                                                                                               \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each run makes three iterations. Saves write to names starting with out or bare, never to the in
// files, so no save can change what a later load reads.
LOAD(PNG_load24_library, tarv::pngFormat(), "in24.png")
LOAD_ROWS(PNG_load24_library_rows, tarv::pngFormat(), "in24.png")
BARE(PNG_load24_bare, barePngRead(path("in24.png")))
LOAD(PNG_load48_library, tarv::pngFormat(), "in48.png")
BARE(PNG_load48_bare, barePngRead(path("in48.png")))
BARE(PNG_save24_library, libSave(tarv::pngFormat(), path("out24.png"), false))
BARE(PNG_save24_bare, barePngWrite(path("bare24.png"), 8))
// A 48-bit document is saved as an 8-bit PNG.
BARE(PNG_save48_library, libSave(tarv::pngFormat(), path("out48.png"), true))
BARE(PNG_save48_bare, barePngWrite(path("bare48.png"), 8))

LOAD(JPEG_load24_library, tarv::jpegFormat(), "in24.jpg")
LOAD_ROWS(JPEG_load24_library_rows, tarv::jpegFormat(), "in24.jpg")
BARE(JPEG_load24_bare, bareJpegRead(path("in24.jpg")))
// The same image the library's receiver ends with: 32-bit pixels.
BARE(JPEG_load24_bare_bgrx, bareJpegRead(path("in24.jpg"), true))
BARE(JPEG_save24_library, libSave(tarv::jpegFormat(), path("out24.jpg"), false))
BARE(JPEG_save24_bare, bareJpegWrite(path("bare24.jpg")))
BARE(JPEG_save48_library, libSave(tarv::jpegFormat(), path("out48.jpg"), true))
BARE(JPEG_save48_bare, bareJpegWrite(path("bare48.jpg")))

LOAD(TIFF_load24_library, tarv::tiffFormat(), "in24.tif")
LOAD_ROWS(TIFF_load24_library_rows, tarv::tiffFormat(), "in24.tif")
BARE(TIFF_load24_bare, bareTiffRead(path("in24.tif")))
LOAD(TIFF_load48_library, tarv::tiffFormat(), "in48.tif")
BARE(TIFF_load48_bare, bareTiffRead(path("in48.tif")))
BARE(TIFF_save24_library, libSave(tarv::tiffFormat(), path("out24.tif"), false))
BARE(TIFF_save24_bare, bareTiffWrite(path("bare24.tif"), 8))
// A 48-bit document is saved as a 24-bit TIFF.
BARE(TIFF_save48_library, libSave(tarv::tiffFormat(), path("out48.tif"), true))
BARE(TIFF_save48_bare, bareTiffWrite(path("bare48.tif"), 8))
// Uncompressed: the file's own writes dominate, and the stream's share shows.
BARE(TIFF_save24_raw_library, libSaveTiffRaw(path("out24raw.tif"), false))
BARE(TIFF_save24_raw_bare, bareTiffWrite(path("bare24raw.tif"), 8, COMPRESSION_NONE))
BARE(TIFF_save48_raw_library, libSaveTiffRaw(path("out48raw.tif"), true))
BARE(TIFF_save48_raw_bare, bareTiffWrite(path("bare48raw.tif"), 8, COMPRESSION_NONE))

LOAD(GIF_load8_library, tarv::gifFormat(), "in8.gif")
BARE(GIF_save24_library, libSave(tarv::gifFormat(), path("out24.gif"), false))

} // namespace

// The codec libraries link in both builds, are the versions the formats are
// written against, and round-trip small images, including their error exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <zlib.h>
#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>
#include <tiffio.h>

namespace {

// A deterministic smooth ramp with a little noise, so lossy coding stays close.
std::vector<uint8_t> pattern(int width, int height, int channels) {
    // Fits a byte without wrapping for up to four channels: at most 32 + 127 + 63 + 24 + 7 = 253.
    // A wrap would put a sharp edge into the ramp and upset the lossy comparisons.
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * channels);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Unsigned arithmetic wraps the same way everywhere and the seed is fixed, so each
                // call with the same sizes gives the same bytes. The fixed hashes in the tests
                // below depend on that.
                seed = seed * 1103515245u + 12345u;
                size_t i = (static_cast<size_t>(y) * width + x) * channels + c;
                px[i] = static_cast<uint8_t>(32 + x * 128 / width + y * 64 / height + c * 8 +
                                             ((seed >> 16) & 7));
            }
    return px;
}

long long processId() {
#ifdef _WIN32
    return _getpid();
#else
    return getpid();
#endif
}

// 32-bit FNV-1a. It lets a test pin a whole encoded stream with one number; a changed byte or a
// changed order shows as another hash.
uint32_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 16777619u;
    }
    return h;
}

// ---------------------------------------------------------------- versions

TEST(Deps, Versions) {
    // The macro comes from the header at compile time, the function from the library that was
    // linked. Checking both catches headers and library of different versions.
    EXPECT_STREQ(ZLIB_VERSION, "1.2.13");
    EXPECT_STREQ(zlibVersion(), "1.2.13");
    EXPECT_EQ(JPEG_LIB_VERSION, 62);
    EXPECT_EQ(LIBJPEG_TURBO_VERSION_NUMBER, 2001005);
    EXPECT_STREQ(PNG_LIBPNG_VER_STRING, "1.6.39");
    EXPECT_STREQ(png_get_libpng_ver(nullptr), "1.6.39");
    // The library returns a longer text around the number, hence the search instead of a
    // comparison.
    EXPECT_NE(std::string(TIFFGetVersion()).find("4.5.0"), std::string::npos)
        << TIFFGetVersion();
    EXPECT_EQ(TIFFLIB_VERSION, 20221213);
}

// -------------------------------------------------------------------- zlib

TEST(Deps, ZlibRoundTrip) {
    std::vector<uint8_t> src = pattern(64, 64, 3);
    // The worst case for this input size, so compress2 cannot run out of room. packedSize goes in
    // as the capacity and comes back as the length used.
    uLongf packedSize = compressBound(static_cast<uLong>(src.size()));
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, src.data(),
                        static_cast<uLong>(src.size()), 9),
              Z_OK);
    // Cuts off the unused tail; otherwise the size check and the hash would take in bytes that are
    // not part of the stream.
    packed.resize(packedSize);
    EXPECT_LT(packed.size(), src.size());

    std::vector<uint8_t> out(src.size());
    uLongf outSize = static_cast<uLongf>(out.size());
    ASSERT_EQ(uncompress(out.data(), &outSize, packed.data(),
                         static_cast<uLong>(packed.size())),
              Z_OK);
    EXPECT_EQ(outSize, src.size());
    EXPECT_EQ(out, src);

    // Same bytes from the same level in both builds.
    EXPECT_EQ(fnv1a(packed), 0xdad90c07u) << std::hex << fnv1a(packed);

    // A damaged stream is refused, never read past.
    packed[packed.size() / 2] ^= 0x55;
    // The variable held the length of the last output, so it is set back to the capacity. The
    // flipped byte lies in the middle, which leaves the zlib header whole: the refusal has to come
    // from the deflate data or the checksum at the end.
    outSize = static_cast<uLongf>(out.size());
    EXPECT_NE(uncompress(out.data(), &outSize, packed.data(),
                         static_cast<uLong>(packed.size())),
              Z_OK);
}

// --------------------------------------------------------------------- PNG

struct PngMem {
    // The encoded stream: pngWrite appends to it and pngRead takes from it.
    std::vector<uint8_t> bytes;
    // Read offset, advanced by pngRead alone and never past the size. It is not rewound, so a
    // second decode of the same object would start where the first stopped.
    size_t pos = 0;
};

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* m = static_cast<PngMem*>(png_get_io_ptr(png));
    m->bytes.insert(m->bytes.end(), data, data + n);
}

// Passed because libpng, given no flush function, falls back on one that treats the io pointer as
// a FILE*.
void pngFlush(png_structp) {}

void pngRead(png_structp png, png_bytep data, png_size_t n) {
    auto* m = static_cast<PngMem*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding n to pos, so nothing can wrap. png_error does
    // not return: it jumps to the setjmp in pngDecode, and the copy is not reached.
    if (n > m->bytes.size() - m->pos)
        png_error(png, "read past the end");
    std::memcpy(data, m->bytes.data() + m->pos, n);
    m->pos += n;
}

// Serves as both error and warning handler and keeps libpng's messages off stderr. After an error
// it may simply return, since libpng then does the longjmp itself.
void pngQuiet(png_structp, png_const_charp) {}

// Only trivially destructible locals between setjmp and longjmp.
bool pngEncode(PngMem* mem, const uint8_t* px, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                              pngQuiet, pngQuiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Errors in the calls below come back here a second time, with setjmp returning non-zero. png
    // and info are set before it and not changed until they are destroyed, so their values are
    // still good for the cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, mem, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, px + static_cast<size_t>(y) * width * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Returns 0 on success, 1 when libpng reported an error.
int pngDecode(PngMem* mem, uint8_t* out, size_t outSize, png_uint_32* width,
              png_uint_32* height, int* colorType) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                             pngQuiet, pngQuiet);
    // 2 means that no read struct could be created, as opposed to 1 for a stream that libpng
    // refused.
    if (!png) return 2;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 1;
    }
    png_set_read_fn(png, mem, pngRead);
    // Has to come before png_read_info, which checks the header against it: a wider or taller
    // image fails there, before any row is read.
    png_set_user_limits(png, 30000, 30000);
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    *colorType = png_get_color_type(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    // Raised by hand, but it takes the same way out as libpng's own errors, cleanup included. It
    // must stay ahead of the row loop, which writes to out without further checks.
    if (rowBytes * *height > outSize) png_error(png, "image too large");
    for (png_uint_32 y = 0; y < *height; ++y)
        png_read_row(png, out + y * rowBytes, nullptr);
    // Reads on to the end chunk, so damage after the last row is still reported as an error.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
}

TEST(Deps, PngRoundTripInMemory) {
    const int w = 13, h = 7;
    std::vector<uint8_t> src = pattern(w, h, 4);
    PngMem mem;
    ASSERT_TRUE(pngEncode(&mem, src.data(), w, h));
    // Stops the test here on a short stream, since the signature check reads 8 bytes.
    ASSERT_GT(mem.bytes.size(), 8u);
    EXPECT_EQ(png_sig_cmp(mem.bytes.data(), 0, 8), 0);
    EXPECT_EQ(fnv1a(mem.bytes), 0x088b95c9u) << std::hex << fnv1a(mem.bytes);

    std::vector<uint8_t> out(src.size());
    png_uint_32 rw = 0, rh = 0;
    int type = -1;
    ASSERT_EQ(pngDecode(&mem, out.data(), out.size(), &rw, &rh, &type), 0);
    EXPECT_EQ(rw, static_cast<png_uint_32>(w));
    EXPECT_EQ(rh, static_cast<png_uint_32>(h));
    EXPECT_EQ(type, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(out, src);
}

TEST(Deps, PngErrorsComeBackThroughLongjmp) {
    const int w = 13, h = 7;
    std::vector<uint8_t> src = pattern(w, h, 4);
    PngMem good;
    ASSERT_TRUE(pngEncode(&good, src.data(), w, h));
    std::vector<uint8_t> out(src.size());
    png_uint_32 rw, rh;
    int type;

    PngMem truncated;
    // The half that is left ends inside the image, so the error is the one pngRead raises when
    // asked for more than remains.
    truncated.bytes.assign(good.bytes.begin(), good.bytes.begin() + good.bytes.size() / 2);
    EXPECT_EQ(pngDecode(&truncated, out.data(), out.size(), &rw, &rh, &type), 1);

    PngMem badCrc = good;
    // Offset 20 is the first byte of the height: 8 bytes of signature, 8 of chunk length and type
    // and 4 of width precede it.
    badCrc.bytes[20] ^= 0x01;  // inside IHDR: its CRC no longer matches
    EXPECT_EQ(pngDecode(&badCrc, out.data(), out.size(), &rw, &rh, &type), 1);

    PngMem notPng;
    notPng.bytes.assign(64, 0x42);
    EXPECT_EQ(pngDecode(&notPng, out.data(), out.size(), &rw, &rh, &type), 1);
}

// -------------------------------------------------------------------- JPEG

void jpegErrorExit(j_common_ptr cinfo);
// Takes the place of emit_message, so a warning about damaged data is neither printed nor counted,
// and decoding goes on.
void jpegQuiet(j_common_ptr, int) {}

struct JpegErr {
    // Must stay the first member: libjpeg knows only this part, and jpegErrorExit casts its
    // address back to the whole JpegErr.
    jpeg_error_mgr pub;
    // Has to be filled by setjmp before the first libjpeg call that can fail, as jpegErrorExit
    // jumps to it unconditionally.
    std::jmp_buf jump;
    int code;
    // libjpeg's error manager: errors jump back, warnings are dropped.
    jpeg_error_mgr* manager() {
        // Fills in the whole table, so the two replacements have to follow it. The returned
        // pointer leads into this object, which must therefore outlive the codec struct that uses
        // it.
        jpeg_std_error(&pub);
        pub.error_exit = jpegErrorExit;
        pub.emit_message = jpegQuiet;
        code = 0;
        return &pub;
    }
};

// libjpeg expects this handler not to return, and its default one ends the process. The code is
// saved first because the jump itself carries only a 1.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegErr*>(cinfo->err);
    e->code = e->pub.msg_code;
    std::longjmp(e->jump, 1);
}

// Returns false when libjpeg reported an error.
bool jpegEncode(const uint8_t* px, int width, int height, unsigned char** data,
                unsigned long* size) {
    jpeg_compress_struct cinfo;
    JpegErr err;
    cinfo.err = err.manager();
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With a null pointer and size 0 libjpeg allocates the output buffer itself and stores its
    // address and length through these arguments. The caller has to free it.
    jpeg_mem_dest(&cinfo, data, size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Derives the stored colour space and the tables from in_color_space, so that must be set
    // before. The quality comes after, because this call sets a default of its own.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg advances next_scanline with each row it takes; the loop only has to find the row's
    // address.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(px) + cinfo.next_scanline * width * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Returns 0 on success, else libjpeg's message code.
int jpegDecode(const unsigned char* data, unsigned long size, uint8_t* out,
               size_t outSize, int* width, int* height, int* components) {
    jpeg_decompress_struct cinfo;
    JpegErr err;
    cinfo.err = err.manager();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        // A message code of 0 would read as success, so it is turned into -1.
        return err.code ? err.code : -1;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    // The output size and component count read below are settled only by this call.
    jpeg_start_decompress(&cinfo);
    *width = static_cast<int>(cinfo.output_width);
    *height = static_cast<int>(cinfo.output_height);
    *components = cinfo.output_components;
    size_t rowBytes = static_cast<size_t>(*width) * *components;
    // Goes through the error manager like libjpeg's own errors: cleanup at the setjmp, then
    // JERR_BUFFER_SIZE as the result. It precedes the first write to out.
    if (rowBytes * *height > outSize) ERREXIT(&cinfo, JERR_BUFFER_SIZE);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out + cinfo.output_scanline * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

std::vector<uint8_t> jpegBytes(const std::vector<uint8_t>& px, int width, int height) {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> bytes;
    if (jpegEncode(px.data(), width, height, &data, &size))
        bytes.assign(data, data + size);
    // Runs on failure too, when a buffer may already have been allocated; freeing null does
    // nothing. A failed encode gives the caller an empty vector.
    std::free(data);
    return bytes;
}

TEST(Deps, JpegRoundTripInMemory) {
    const int w = 24, h = 16;
    std::vector<uint8_t> src = pattern(w, h, 3);
    std::vector<uint8_t> jpg = jpegBytes(src, w, h);
    ASSERT_GT(jpg.size(), 2u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    // Same encoder, same SIMD paths: the same bytes in both builds.
    EXPECT_EQ(fnv1a(jpg), 0x167b793du) << std::hex << fnv1a(jpg);

    std::vector<uint8_t> out(src.size());
    int rw = 0, rh = 0, comps = 0;
    ASSERT_EQ(jpegDecode(jpg.data(), jpg.size(), out.data(), out.size(), &rw, &rh, &comps), 0);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(comps, 3);
    // JPEG is lossy, so the source is matched only within 16 per byte. The hash after it then pins
    // the exact decoded bytes.
    int worst = 0;
    for (size_t i = 0; i < src.size(); ++i)
        worst = std::max(worst, std::abs(int(out[i]) - int(src[i])));
    EXPECT_LE(worst, 16);
    EXPECT_EQ(fnv1a(out), 0xf13e4d01u) << std::hex << fnv1a(out);
}

TEST(Deps, JpegErrorsComeBackThroughLongjmp) {
    // 12288 bytes, fewer than the 19200 that the 80 x 80 image at the end decodes to.
    std::vector<uint8_t> out(64 * 64 * 3);
    int rw, rh, comps;

    std::vector<uint8_t> notJpeg(100, 0x42);
    EXPECT_EQ(jpegDecode(notJpeg.data(), notJpeg.size(), out.data(), out.size(), &rw, &rh, &comps),
              JERR_NO_SOI);

    // Only the SOI marker: the memory source ends the data early.
    const unsigned char soiOnly[] = {0xFF, 0xD8};
    // The source supplies an end marker of its own, and jpeg_read_header, told to require an
    // image, reports an error. Only failure is checked, not which code.
    EXPECT_NE(jpegDecode(soiOnly, sizeof soiOnly, out.data(), out.size(), &rw, &rh, &comps), 0);

    // A well-formed file larger than the buffer takes the caller's own exit.
    std::vector<uint8_t> big = jpegBytes(pattern(80, 80, 3), 80, 80);
    EXPECT_EQ(jpegDecode(big.data(), big.size(), out.data(), out.size(), &rw, &rh, &comps),
              JERR_BUFFER_SIZE);
}

// -------------------------------------------------------------------- TIFF

class DepsTiff : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Unique per process: build trees may run this test side by side.
        std::string leaf = std::string("tv_deps_") + std::to_string(processId()) + "_" +
                           info->test_suite_name() + "_" + info->name() + ".tif";
        // Parameterised tests have slashes in both names, as in Codecs/DepsTiffCodec, which would
        // otherwise be taken for folders that do not exist.
        std::replace(leaf.begin(), leaf.end(), '/', '_');
        path_ = std::filesystem::temp_directory_path() / leaf;
        name_ = path_.string();
    }
    void TearDown() override {
        // With an error code remove does not throw, and a file that was never created is no error.
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    std::filesystem::path path_;
    std::string name_;
};

struct TiffCase {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    uint16_t compression;
    uint16_t predictor;  // 0: none set
    uint16_t samples;    // 1 with 1 bit per sample: bilevel
    // Largest difference allowed per byte; 0 demands an exact copy.
    int tolerance;
};

// googletest finds this by overload and prints the name where it would otherwise dump the struct's
// bytes.
void PrintTo(const TiffCase& c, std::ostream* os) { *os << c.name; }

class DepsTiffCodec : public DepsTiff, public ::testing::WithParamInterface<TiffCase> {};

TEST_P(DepsTiffCodec, RoundTripThroughFile) {
    const TiffCase& tc = GetParam();
    const uint32_t w = 21, h = 11;
    const bool bilevel = tc.samples == 1;
    const uint16_t bits = bilevel ? 1 : 8;
    // 21 pixels take 3 bytes as bilevel, 63 with three samples and 84 with four.
    const size_t rowBytes = bilevel ? (w + 7) / 8 : w * tc.samples;
    std::vector<uint8_t> src = pattern(static_cast<int>(rowBytes), static_cast<int>(h), 1);
    // 21 pixels leave 5 in the third byte, so 0xF8 keeps the top five bits and clears the three of
    // padding.
    if (bilevel)  // padding bits past the last pixel are not kept
        for (uint32_t y = 0; y < h; ++y) src[y * rowBytes + rowBytes - 1] &= 0xF8;

    TIFF* t = TIFFOpen(name_.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, tc.samples);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                 bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
    ASSERT_EQ(TIFFSetField(t, TIFFTAG_COMPRESSION, tc.compression), 1)
        << "codec not configured";
    // The predictor and the JPEG quality are tags of the codec, known to libtiff only once the
    // compression is set.
    if (tc.predictor) TIFFSetField(t, TIFFTAG_PREDICTOR, tc.predictor);
    if (tc.compression == COMPRESSION_JPEG) TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
    // JPEG strips must be a multiple of the block height, which 16 is, and all 11 rows fit into
    // one. The other codecs get strips of 4, 4 and 3 rows, so they also restart in mid-image.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, tc.compression == COMPRESSION_JPEG ? 16u : 4u);
    // The predictor differences the row in place: hand libtiff a copy.
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < h; ++y) {
        std::memcpy(row.data(), src.data() + y * rowBytes, rowBytes);
        ASSERT_EQ(TIFFWriteScanline(t, row.data(), y, 0), 1) << y;
    }
    // Closing writes out the last strip and the directory; the file can be read back only after
    // it.
    TIFFClose(t);

    t = TIFFOpen(name_.c_str(), "r");
    ASSERT_NE(t, nullptr);
    // TIFFGetField is variadic and writes through untyped pointers, so these widths must match the
    // tags: 32 bits for the sizes, 16 for the compression.
    uint32_t rw = 0, rh = 0;
    uint16_t rc = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &rw);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &rh);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &rc);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(rc, tc.compression);
    // Fatal on purpose: each read below fills one scanline of this size, and a larger one would
    // run past the end of out.
    ASSERT_EQ(static_cast<size_t>(TIFFScanlineSize(t)), rowBytes);
    std::vector<uint8_t> out(src.size());
    for (uint32_t y = 0; y < h; ++y)
        ASSERT_EQ(TIFFReadScanline(t, out.data() + y * rowBytes, y, 0), 1) << y;
    TIFFClose(t);

    int worst = 0;
    for (size_t i = 0; i < src.size(); ++i)
        worst = std::max(worst, std::abs(int(out[i]) - int(src[i])));
    EXPECT_LE(worst, tc.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, DepsTiffCodec,
    ::testing::Values(TiffCase{"None", COMPRESSION_NONE, 0, 3, 0},
                      TiffCase{"PackBits", COMPRESSION_PACKBITS, 0, 3, 0},
                      TiffCase{"Lzw", COMPRESSION_LZW, 1, 3, 0},
                      TiffCase{"LzwPredictor", COMPRESSION_LZW, 2, 4, 0},
                      TiffCase{"Zip", COMPRESSION_ADOBE_DEFLATE, 2, 3, 0},
                      TiffCase{"Jpeg", COMPRESSION_JPEG, 0, 3, 16},
                      TiffCase{"FaxG3", COMPRESSION_CCITTFAX3, 0, 1, 0},
                      TiffCase{"FaxG4", COMPRESSION_CCITTFAX4, 0, 1, 0}),
    [](const ::testing::TestParamInfo<TiffCase>& i) { return std::string(i.param.name); });

#ifdef _WIN32
// The cross-built library carries only the codecs the formats need (the
// native package has more).
TEST(Deps, TiffCodecsLeftOutAreAbsent) {
    // The header defines these constants whether or not the codec is built in, so the library has
    // to be asked at run time.
    for (uint16_t c : {COMPRESSION_WEBP, COMPRESSION_ZSTD, COMPRESSION_LZMA,
                       COMPRESSION_JBIG, COMPRESSION_LERC})
        EXPECT_FALSE(TIFFIsCODECConfigured(c)) << c;
}
#endif

TEST_F(DepsTiff, NotATiffIsRefused) {
    {
        std::FILE* f = std::fopen(name_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is not a TIFF file at all", f);
        std::fclose(f);
    }
    // A TIFF starts with II or MM for its byte order. This text starts with "th", so the open
    // fails and there is no handle to close.
    EXPECT_EQ(TIFFOpen(name_.c_str(), "r"), nullptr);
}

}  // namespace

/*
 * Checks the Photoshop reader end to end: files built in memory are opened through the format
 * handler, and their pixels, layer records, header values and error codes are compared with
 * hand-computed ones. The fixture makes the call sequence of a load: capabilities, open, then
 * getImage, getFormat, begin, getPix and end for an image, and close at last. The handler keeps
 * state between calls, so a test that opens by hand must end and close, and one that changes a
 * load option must set it back. The last test goes through ImageLIB instead.
 */
#include "imagelib/formats/psd/PsdIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/common/tests/FormatTestUtil.h"
#include "imagelib/formats/psd/tests/PsdBuilder.h"

using namespace tvtest;

namespace {

// Merged data of planar raw 8-bit channels.
std::vector<uint8_t> planes8(const std::vector<std::vector<uint8_t>>& ch)
{
    std::vector<uint8_t> out;
    for (const auto& c : ch)
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

// What one loaded image gave, copied out so that it can be checked after the handler is closed.
// The vectors pix, px and flagsOfRow0 run in step, with one entry per sub-image.
struct Image {
    ImgInfo_t img;
    std::string name;
    std::vector<PixInfo_t> pix;
    std::vector<std::vector<RGB32_t>> px;   // per sub-image, canvas rows
    std::vector<int> flagsOfRow0;
};

// A file of the given colour mode, depth, channel count and size.
PsdSpec psdOf(int mode, int depth, int channels, int32_t width = 2, int32_t height = 2)
{
    return PsdSpec{.mode = mode, .depth = depth, .width = width, .height = height, .channels = channels};
}

class PsdTest : public FormatTest {
protected:
    PsdTest() : FormatTest(*tarv::psdFormat(), "psd", "a.psd") {}
    PSD_FILE::PsdIO& psd = static_cast<PSD_FILE::PsdIO&>(*tarv::psdFormat());

    std::vector<Image> loadAll(const std::vector<uint8_t>& f, const std::function<void(PixCaps_t&)>& edit = {})
    {
        put(f);
        PixCaps_t caps;
        psd.caps(caps);
        // The edit runs after the handler has filled in the capabilities, so a test can take some
        // away to play a more limited sink.
        if (edit)
            edit(caps);
        ImgFileInfo_t info = infoFor("a.psd");
        std::vector<Image> out;
        // Closes on the way out, also when open or a pixel call raises, so a refused file does not
        // leave the handler open for the next load.
        struct Closer {
            iIMGIO& h;
            ~Closer() { h.close(); }
        } closer{psd};
        int n = psd.open(info, caps, nullptr, 0, nullptr);
        for (int i = 0; i < n; ++i) {
            Image im;
            psd.getImage(i, im.img);
            im.name = psd.fileRec().info.img.name ? psd.fileRec().info.img.name : "";
            for (int s = 0; s < im.img.subImages; ++s) {
                PixInfo_t pix;
                psd.getFormat(i, s, pix);
                // begin gets no sub-image number: the getFormat call before it is the one place
                // where s is passed, so the two must stay in this order.
                psd.begin(i);
                std::vector<RGB32_t> px(size_t(pix.width) * size_t(pix.height));
                for (int y = 0; y < pix.height; ++y) {
                    int flags = -1;
                    psd.getPix(0, y, pix.width, px.data() + size_t(y) * size_t(pix.width), flags);
                    if (y == 0)
                        im.flagsOfRow0.push_back(flags);
                }
                psd.end(i);
                im.pix.push_back(pix);
                im.px.push_back(px);
            }
            out.push_back(im);
        }
        return out;
    }

    // Opens the file by hand and begins its first image, whose format goes
    // into pix; false when the open fails.
    bool beginFirst(const PsdSpec& s, PixInfo_t& pix, int maxImages = 0)
    {
        files.put("a.psd", makePsd(s));
        PixCaps_t caps;
        psd.caps(caps);
        if (maxImages)
            caps.maxImages = maxImages;
        ImgFileInfo_t info = infoFor("a.psd");
        // Exactly one image counts as success. The caller must then call end and close, since
        // nothing here does it.
        if (psd.open(info, caps, nullptr, 0, nullptr) != 1)
            return false;
        ImgInfo_t img;
        psd.getImage(0, img);
        psd.getFormat(0, 0, pix);
        psd.begin(0);
        return true;
    }
};

PsdSpec rgbFile()
{
    PsdSpec s;
    s.merged = planes8({{10, 11, 12, 13}, {20, 21, 22, 23}, {30, 31, 32, 33}});
    return s;
}

// The 4 x 4 RGB file under the layer tests: its merged image all 9.
PsdSpec layeredCanvas()
{
    PsdSpec s = psdOf(3, 8, 3, 4, 4);
    s.merged.assign(48, 9);
    return s;
}

TEST_F(PsdTest, MergedRgbRawAndPackBits)
{
    PsdSpec s = rgbFile();
    auto imgs = loadAll(makePsd(s));
    ASSERT_EQ(imgs.size(), 1u);
    EXPECT_EQ(psd.fileRec().version, 0);   // cleared at close
    EXPECT_EQ(imgs[0].px[0][3], rgb(13, 23, 33));
    EXPECT_EQ(imgs[0].px[0][0], rgb(10, 20, 30));

    ImgFileInfo_t info = infoFor("a.psd");
    ASSERT_EQ(psd.readHeader("a.psd", info, 0), 1);
    EXPECT_EQ(info.fileImages, 1);
    EXPECT_EQ(info.pix.format, kPixTrue);
    EXPECT_EQ(info.pix.xDpi, 72);
    // Two rows of 2 x 3 = 6 bytes, each rounded up to 8.
    EXPECT_EQ(info.dataBytes, 2 * 8);

    s.compression = 1;
    Bytes m;
    m.big = true;
    for (int i = 0; i < 6; ++i)
        m.u16(3);
    // Each row: literal of 2 bytes; one row also holds a -128 no-op byte
    // in place of nothing (the count stays 3 by using a repeat of 1).
    const uint8_t rows[6][3] = {{1, 10, 11}, {0xFF, 12, 0x80}, {1, 20, 21}, {1, 22, 23}, {1, 30, 31}, {1, 32, 33}};
    for (auto& r : rows)
        m.u8(r[0]).u8(r[1]).u8(r[2]);
    s.merged = m.v;
    auto packed = loadAll(makePsd(s));
    // 0xFF is -1 and repeats the next byte twice, so the second red row is 12, 12; pixel 3 now has
    // red 12 where the raw file had 13.
    EXPECT_EQ(packed[0].px[0][2], rgb(12, 22, 32));
    EXPECT_EQ(packed[0].px[0][3], rgb(12, 23, 33));
}

TEST_F(PsdTest, SixteenBitGreyAndRgb)
{
    PsdSpec g = psdOf(1, 16, 1);
    g.merged = {0x12, 0x34, 0xAB, 0xCD, 0, 0, 0xFF, 0xFF};
    auto imgs = loadAll(makePsd(g));
    // An 8-bit read keeps the high byte of a big-endian sample: 0x1234 gives 0x12.
    EXPECT_EQ(imgs[0].px[0][0], rgb(0x12, 0x12, 0x12));
    EXPECT_EQ(imgs[0].px[0][1], rgb(0xAB, 0xAB, 0xAB));

    PsdSpec c = psdOf(3, 16, 3, 1, 1);
    c.merged = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    PixInfo_t pix;
    ASSERT_TRUE(beginFirst(c, pix));
    EXPECT_EQ(pix.sampleBits, 16);
    RGB64_t p64;
    int flags = 0;
    EXPECT_EQ(psd.getPix(0, 0, 1, &p64, flags), 1);
    // RGB64_t lists blue first: the third plane, 0x5566, leads, and the first, 0x1122, is red.
    // Without a transparency channel alpha is full.
    EXPECT_EQ(p64, (RGB64_t{0x5566, 0x3344, 0x1122, 65535}));
    RGB32_t p32;
    psd.getPix(0, 0, 1, &p32, flags);
    EXPECT_EQ(p32, rgb(0x11, 0x33, 0x55));
    psd.end(0);
    psd.close();
}

TEST_F(PsdTest, IndexedAndBitmapModes)
{
    PsdSpec s = psdOf(2, 8, 1);
    s.colourData.assign(768, 0);
    // The palette is planar, 256 reds, then 256 greens, then 256 blues, so entry 1 lies at 1, 257
    // and 513.
    s.colourData[1] = 10;
    s.colourData[256 + 1] = 20;
    s.colourData[512 + 1] = 30;
    s.merged = {1, 0, 0, 1};
    auto imgs = loadAll(makePsd(s));
    EXPECT_EQ(imgs[0].px[0][0], rgb(10, 20, 30));
    EXPECT_EQ(imgs[0].px[0][1], rgb(0, 0, 0));

    PsdSpec b = psdOf(0, 1, 1, 10, 2);
    // A set bit is black. Ten pixels need two bytes: 0x80 blackens pixel 0 and 0x40 in the second
    // byte pixel 9. In the second row 0xC0 blackens pixels 8 and 9, at 18 and 19 in the result.
    b.merged = {0x80, 0x40, 0x00, 0xC0};   // rows of two bytes
    auto bi = loadAll(makePsd(b));
    EXPECT_EQ(bi[0].px[0][0], rgb(0, 0, 0));
    EXPECT_EQ(bi[0].px[0][1], rgb(255, 255, 255));
    EXPECT_EQ(bi[0].px[0][9], rgb(0, 0, 0));
    EXPECT_EQ(bi[0].px[0][10], rgb(255, 255, 255));   // second row
    EXPECT_EQ(bi[0].px[0][18], rgb(0, 0, 0));
}

TEST_F(PsdTest, RefusedHeaders)
{
    // Three outcomes are kept apart: not this format for the signature or version, unsupported for
    // a mode, depth or size beyond the reader, damaged for values that contradict the format. The
    // limit is kMaxSide, so 30001 is the first height over it.
    expectRefusals(psd, files, "a.psd", rgbFile(), makePsd, {
        {"signature", [](PsdSpec& s) { s.sig = "8BPX"; }, kErrNoFormat},
        {"version 2", [](PsdSpec& s) { s.version = 2; }, kErrNoFormat},
        {"colour data in RGB", [](PsdSpec& s) { s.colourData.assign(768, 0); }, kErrDamaged},
        {"CMYK", [](PsdSpec& s) { s.mode = 4; s.channels = 4; }, kErrUnsupported},
        {"duotone", [](PsdSpec& s) { s.mode = 8; s.colourData.assign(10, 0); }, kErrUnsupported},
        {"depth 32", [](PsdSpec& s) { s.depth = 32; }, kErrUnsupported},
        {"no channels", [](PsdSpec& s) { s.channels = 0; }, kErrDamaged},
        {"31 channels", [](PsdSpec& s) { s.channels = 31; }, kErrDamaged},
        {"width 0", [](PsdSpec& s) { s.width = 0; }, kErrDamaged},
        {"height 30001", [](PsdSpec& s) { s.height = 30001; }, kErrUnsupported},
        {"height 2^30", [](PsdSpec& s) { s.height = 1 << 30; }, kErrUnsupported},
        {"compression 2", [](PsdSpec& s) { s.compression = 2; }, kErrDamaged},
    }, [&](const std::vector<uint8_t>& f) { loadAll(f); });
    PsdSpec t = rgbFile();
    // 12 bytes are needed and 5 remain, so the data ends inside the green plane. Truncated pixels
    // give a code of their own.
    t.merged.resize(5);
    EXPECT_EQ(errorOf([&] { loadAll(makePsd(t)); }), kErrMaybeDamaged);
    PsdSpec few = rgbFile();
    few.channels = 2;
    EXPECT_EQ(errorOf([&] { loadAll(makePsd(few)); }), kErrDamaged);
}

TEST_F(PsdTest, LayersInFileOrder)
{
    PsdSpec s = layeredCanvas();
    // Colours 100, 101, 102 on rows and columns 1 and 2 of the 4 x 4 canvas; right and bottom are
    // exclusive.
    LayerSpec a = rgbLayer(1, 1, 3, 3, 100, true);
    a.name = "abc";
    a.blend = "mul ";
    a.opacity = 128;
    LayerSpec b = rgbLayer(0, 0, 4, 4, 50, false);
    b.name = "four";
    // The value 2 hides the layer, which gives visible 0, and the value 1 protects its
    // transparency, which gives layerFlags 1.
    b.flags = 2 | 1;
    // An unknown blend key is read as code 0 rather than refused.
    b.blend = "what";
    LayerSpec c = rgbLayer(0, 0, 1, 1, 10, false);
    // The levl key makes this an adjustment layer, reported below as format 13.
    c.blocks = {{"levl", 6}, {"luni", 8}};
    s.layers = {a, b, c};
    // Big-endian 1: the layer at index 1 is the current one.
    s.resources = {{1024, {0, 1}}};
    auto imgs = loadAll(makePsd(s));
    ASSERT_EQ(imgs.size(), 3u);
    EXPECT_EQ(imgs[0].name, "abc");
    EXPECT_EQ(imgs[0].img.blend, kBlendMultiply);
    EXPECT_EQ(imgs[0].img.opacity, 128);
    EXPECT_EQ(imgs[0].img.current, 0);
    EXPECT_EQ(imgs[1].img.current, 1);
    EXPECT_EQ(imgs[0].pix[0].samples, 4);
    EXPECT_EQ(imgs[0].pix[0].reserved7, 0);
    EXPECT_EQ(imgs[0].pix[0].hasAlpha, 1);
    EXPECT_EQ(imgs[0].flagsOfRow0[0], 0x102);   // row above the place
    EXPECT_EQ(imgs[0].px[0][0].word(), 0u);
    EXPECT_EQ(imgs[0].px[0][4 + 1], rgb(100, 101, 102, 200));
    EXPECT_EQ(imgs[0].px[0][4 + 3].word(), 0u);   // right of the place
    EXPECT_EQ(imgs[1].name, "four");
    EXPECT_EQ(imgs[1].img.blend, 0);
    EXPECT_EQ(imgs[1].img.visible, 0);
    EXPECT_EQ(imgs[1].img.layerFlags, 1);
    EXPECT_EQ(imgs[1].pix[0].reserved7, 255);
    EXPECT_EQ(imgs[1].px[0][15], rgb(50, 51, 52));
    EXPECT_EQ(imgs[2].pix[0].format, 13);
    EXPECT_EQ(imgs[2].img.imageCount, 3);

    // One-image sinks get the composite; the preview hint with a blank
    // composite (version 30) gets the first layer.
    auto one = loadAll(makePsd(s), [](PixCaps_t& c) { c.maxImages = 1; });
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].px[0][0], rgb(9, 9, 9));
    s.compression = 1;
    Bytes m;
    m.big = true;
    // 12 rows, 4 in each of 3 planes, are packed into 2 bytes: 0xFD is -3 and repeats the 7 four
    // times. The composite becomes all 7, which tells it apart from the 9 of the loads before.
    for (int i = 0; i < 12; ++i)
        m.u16(2);
    for (int i = 0; i < 12; ++i)
        m.u8(0xFD).u8(7);
    s.merged = m.v;
    auto hint = loadAll(makePsd(s), [](PixCaps_t& c) {
        c.maxImages = 1;
        c.flags |= PixCaps_t::kPreview;
    });
    EXPECT_EQ(hint[0].px[0][5], rgb(100, 101, 102, 200));
    // Compatible loading: the composite only.
    psd.loadInfo().compatible = 1;
    auto compat = loadAll(makePsd(s));
    // Set back at once, since the option stays in the handler and would make later loads pass over
    // the layers.
    psd.loadInfo().compatible = 0;
    ASSERT_EQ(compat.size(), 1u);
    EXPECT_EQ(compat[0].px[0][0], rgb(7, 7, 7));
    // A sink without format 13 skips the adjustment layer.
    auto no13 = loadAll(makePsd(s), [](PixCaps_t& c) { c.flags &= ~(1u << 12); });
    // Bit n - 1 of the flags stands for format n, so clearing bit 12 removes format 13 and leaves
    // two of the three layers.
    EXPECT_EQ(no13.size(), 2u);
}

TEST_F(PsdTest, MaskIsSecondSubImageWhenAccepted)
{
    PsdSpec s = layeredCanvas();
    LayerSpec a = rgbLayer(0, 0, 2, 2, 100, false);
    a.mask = true;
    // The 16 bytes beyond the fixed 20 must be skipped for the name to be found.
    a.maskLen = 36;
    a.maskRect = Rect{1, 1, 3, 3};
    a.maskDefault = 255;
    // The mask is PackBits while the colours are raw: the compression word counts per channel.
    a.channels.push_back({-2, packedChannel({{1, 2}, {3, 4}})});
    a.name = "m";
    s.layers = {a};
    s.negativeCount = true;
    auto imgs = loadAll(makePsd(s));
    ASSERT_EQ(imgs.size(), 1u);
    ASSERT_EQ(imgs[0].img.subImages, 2);
    EXPECT_EQ(imgs[0].pix[1].format, kPixMask);
    // Pixel 0 is outside the mask rectangle and takes the default 255. Index 5 is row 1, column 1,
    // the first mask value, and index 10 is row 2, column 2, the last.
    EXPECT_EQ(imgs[0].px[1][0], rgb(255, 255, 255, 255));
    EXPECT_EQ(imgs[0].px[1][5], rgb(1, 1, 1));
    EXPECT_EQ(imgs[0].px[1][10], rgb(4, 4, 4));
    EXPECT_EQ(imgs[0].name, "m");
    auto no11 = loadAll(makePsd(s), [](PixCaps_t& c) { c.flags &= ~(1u << 10); });
    // Bit 10 belongs to the mask format; without it the layer still loads, with its colours only.
    EXPECT_EQ(no11[0].img.subImages, 1);
    // Mask data shorter than its fixed part is no mask; the name after it
    // is still found.
    s.layers[0].maskLen = 10;
    auto shortMask = loadAll(makePsd(s));
    EXPECT_EQ(shortMask[0].img.subImages, 1);
    EXPECT_EQ(shortMask[0].name, "m");
    // The composite of a negative count is a real one.
    EXPECT_EQ(imgs[0].px[0][0], rgb(100, 101, 102));
}

TEST_F(PsdTest, MalformedLayersAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(LayerSpec&)> edit;
    };
    // The edits start from a good layer whose channels are -1, 0, 1, 2 in that order, so index 2
    // is green and the last one blue.
    const Case cases[] = {
        {"inverted rectangle", [](LayerSpec& l) { l.bottom = -1; }},
        {"side over 30000", [](LayerSpec& l) { l.left = -20000; l.right = 20000; }},
        {"far off the canvas", [](LayerSpec& l) { l.top = 40000; l.bottom = 40001; }},
        {"duplicate red", [](LayerSpec& l) { l.channels[2].first = 0; }},
        {"missing blue", [](LayerSpec& l) { l.channels.pop_back(); }},
        {"id 3 in RGB", [](LayerSpec& l) { l.channels.push_back({3, rawChannel({})}); }},
        {"two transparencies", [](LayerSpec& l) { l.channels.push_back({-1, rawChannel({})}); }},
        {"bad block signature", [](LayerSpec& l) { l.blocks = {{"levl", 4}}; l.blockSig = "XXXX"; }},
    };
    for (const Case& c : cases) {
        PsdSpec s = rgbFile();
        LayerSpec l = rgbLayer(0, 0, 2, 2, 1, true);
        c.edit(l);
        s.layers = {l};
        EXPECT_EQ(errorOf([&] { loadAll(makePsd(s)); }), kErrDamaged) << c.what;
    }
    // An additional-information length beyond the record, and a layer count
    // of zero.
    PsdSpec s = rgbFile();
    LayerSpec l = rgbLayer(0, 0, 2, 2, 1, false);
    l.blocks = {{"levl", 4}};
    s.layers = {l};
    std::vector<uint8_t> f = makePsd(s);
    // The search pattern stops before the literal's closing zero; 4 more bytes step over the key
    // to its length word.
    size_t lenAt = size_t(std::search(f.begin(), f.end(), std::begin("levl"), std::end("levl") - 1) - f.begin()) + 4;
    ASSERT_EQ(tarv::fmt::be32(&f[lenAt]), 4u);
    // The length becomes 0xFF000004, far past the end of the record.
    f[lenAt] = 0xFF;
    EXPECT_EQ(errorOf([&] { loadAll(f); }), kErrDamaged);
    std::vector<uint8_t> z = makePsd(s);
    // 26 header bytes, the length words of the two empty sections, then the outer and inner
    // lengths of the layer section: the count is at 42 and 43.
    z[26 + 4 + 4 + 4 + 4] = 0;   // the layer count
    z[26 + 4 + 4 + 4 + 4 + 1] = 0;
    EXPECT_EQ(errorOf([&] { loadAll(z); }), kErrDamaged);
}

TEST_F(PsdTest, TransparencyOfTheComposite)
{
    for (const char* name : {"Transparency", "TRANSPARENCY", "透明部分"}) {
        PsdSpec s = rgbFile();
        s.channels = 4;
        s.merged.insert(s.merged.end(), {0, 255, 128, 1});
        std::vector<uint8_t> r;
        // One length byte and then the name. strlen counts bytes, not characters, which is what
        // the length must hold for the multi-byte name.
        r.push_back(uint8_t(std::strlen(name)));
        r.insert(r.end(), name, name + std::strlen(name));
        s.resources = {{1006, r}};
        auto imgs = loadAll(makePsd(s));
        EXPECT_EQ(imgs[0].px[0][0], rgb(10, 20, 30, 0)) << name;
        EXPECT_EQ(imgs[0].px[0][2], rgb(12, 22, 32, 128)) << name;
    }
    // Greyscale: the second channel is transparency, not green.
    PsdSpec g = psdOf(1, 8, 2);
    g.merged = {10, 20, 30, 40, 0, 255, 7, 8};
    g.resources = {{1006, {12, 'T', 'r', 'a', 'n', 's', 'p', 'a', 'r', 'e', 'n', 'c', 'y'}}};
    auto gi = loadAll(makePsd(g));
    EXPECT_EQ(gi[0].px[0][1], rgb(20, 20, 20, 255));
    EXPECT_EQ(gi[0].px[0][2], rgb(30, 30, 30, 7));
    // Named so but without the channel: damaged.
    PsdSpec bad = rgbFile();
    bad.resources = g.resources;
    EXPECT_EQ(errorOf([&] { loadAll(makePsd(bad)); }), kErrDamaged);
}

// A negative layer count makes the composite's first extra channel its
// transparency; a positive one leaves extra channels (spot colours, saved
// selections) alone unless resource 1006 names the first one so.
TEST_F(PsdTest, NegativeLayerCountGivesTheCompositeTransparency)
{
    const std::vector<uint8_t> named = {12, 'T', 'r', 'a', 'n', 's', 'p', 'a', 'r', 'e', 'n', 'c', 'y'};
    const std::vector<uint8_t> other = {7, 'A', 'l', 'p', 'h', 'a', ' ', '1'};
    struct Case {
        const char* what;
        bool negative;
        int channels;
        std::vector<uint8_t> names;   // resource 1006, none when empty
        bool alpha;
    };
    const Case cases[] = {
        {"negative count", true, 4, {}, true},
        {"negative count and a named transparency", true, 4, named, true},
        {"negative count and another name", true, 5, other, true},
        {"negative count without an extra channel", true, 3, {}, false},
        {"positive count with a spot channel", false, 4, {}, false},
        {"positive count with another name", false, 4, other, false},
        {"positive count and a named transparency", false, 4, named, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PsdSpec s = rgbFile();
        s.channels = c.channels;
        // The last value of an extra plane is its channel number, so an alpha of 3 at pixel 3
        // proves that the first extra channel was taken, also in the file with five.
        for (int extra = 3; extra < c.channels; ++extra)
            s.merged.insert(s.merged.end(), {0, 255, 128, uint8_t(extra)});
        if (!c.names.empty())
            s.resources = {{1006, c.names}};
        // A layer is needed for its count to carry a sign; maxImages 1 below then asks for the
        // composite instead of the layer.
        s.layers = {rgbLayer(0, 0, 1, 1, 1, true)};
        s.negativeCount = c.negative;
        std::vector<Image> imgs;
        ASSERT_EQ(0, errorOf([&] { imgs = loadAll(makePsd(s), [](PixCaps_t& caps) { caps.maxImages = 1; }); }));
        ASSERT_EQ(1u, imgs.size());
        EXPECT_EQ(c.alpha ? 1 : 0, imgs[0].pix[0].hasAlpha ? 1 : 0);
        EXPECT_EQ(imgs[0].px[0][0], rgb(10, 20, 30, c.alpha ? 0 : 255));
        EXPECT_EQ(imgs[0].px[0][2], rgb(12, 22, 32, c.alpha ? 128 : 255));
        EXPECT_EQ(imgs[0].px[0][3], rgb(13, 23, 33, c.alpha ? 3 : 255));
    }
    // Greyscale: the second channel.
    PsdSpec g = psdOf(1, 8, 2);
    g.merged = {10, 20, 30, 40, 0, 255, 7, 8};
    LayerSpec grey;
    grey.bottom = grey.right = 1;
    grey.channels = {{-1, rawChannel({200})}, {0, rawChannel({5})}};
    g.layers = {grey};
    g.negativeCount = true;
    auto gi = loadAll(makePsd(g), [](PixCaps_t& caps) { caps.maxImages = 1; });
    EXPECT_EQ(gi[0].px[0][0], rgb(10, 10, 10, 0));
    EXPECT_EQ(gi[0].px[0][2], rgb(30, 30, 30, 7));
}

std::vector<uint8_t> resolution(uint32_t fixed)
{
    Bytes b;
    b.big = true;
    b.u32(fixed).u16(1).u16(1).u32(fixed).u16(1).u16(1);
    return b.v;
}

std::vector<uint8_t> thumb(int w, int h, const std::vector<uint8_t>& rgbBytes)
{
    Bytes b;
    b.big = true;
    // Rows are rounded up to 4 bytes: 2 pixels make 48 bits, 6 bytes, stored as 8. The leading 0
    // marks raw pixels, where the JPEG test writes 1.
    int rowBytes = ((w * 24 + 31) / 32) * 4;
    b.u32(0).u32(w).u32(h).u32(rowBytes).u32(rowBytes * h).u32(uint32_t(rgbBytes.size())).u16(24).u16(1);
    b.raw(rgbBytes);
    return b.v;
}

TEST_F(PsdTest, ResolutionAndThumbnails)
{
    // The 16.16 value is rounded to the nearest whole number: 72.5 gives 73 and 72.4 gives 72.
    const struct {
        uint32_t fixed;
        int dpi;
    } res[] = {{72u << 16 | 0x8000, 73}, {(72u << 16) + 0x6666, 72}, {300u << 16, 300}};
    for (const auto& r : res) {
        PsdSpec s = rgbFile();
        s.resources = {{1005, resolution(r.fixed)}};
        put(makePsd(s));
        ImgFileInfo_t info = infoFor("a.psd");
        ASSERT_EQ(psd.readHeader("a.psd", info, 0), 1);
        EXPECT_EQ(info.pix.xDpi, r.dpi);
    }
    PsdSpec z = rgbFile();
    z.resources = {{1005, resolution(0)}};
    put(makePsd(z));
    ImgFileInfo_t zi = infoFor("a.psd");
    ASSERT_EQ(psd.readHeader("a.psd", zi, 0), 1);
    EXPECT_EQ(zi.pix.xDpi, tarv::host().screenDpi());

    // 1036 alone draws R, G, B; with 1033 present that one wins (B, G, R).
    std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6, 0, 0};
    PsdSpec t = rgbFile();
    t.resources = {{1036, thumb(2, 1, px)}};
    put(makePsd(t));
    ImgFileInfo_t ti = infoFor("a.psd");
    ASSERT_EQ(psd.readHeader("a.psd", ti, 0), 1);
    EXPECT_EQ(ti.fmtValue1, 2);
    EXPECT_EQ(ti.fmtValue2, 1);
    DIBmp dib;
    ASSERT_EQ(dib.create(2, 1, 24, 1), 1);
    EXPECT_EQ(psd.loadDIB("a.psd", 0, dib, 0), 1);
    RGB32_t p[2];
    dib.getPix(0, 0, 2, p);
    EXPECT_EQ(p[0], rgb(1, 2, 3));
    // 1036 comes first in the file, so it is the resource number and not the order that decides.
    t.resources = {{1036, thumb(2, 1, px)}, {1033, thumb(2, 1, px)}};
    put(makePsd(t));
    ASSERT_EQ(psd.readHeader("a.psd", ti, 0), 1);
    psd.loadDIB("a.psd", 0, dib, 0);
    dib.getPix(0, 0, 2, p);
    EXPECT_EQ(p[0], rgb(3, 2, 1));
    // Another size draws nothing.
    DIBmp other;
    ASSERT_EQ(other.create(3, 1, 24, 1), 1);
    // The call still returns 1; that nothing was drawn shows only in the pixel, left at 0.
    EXPECT_EQ(psd.loadDIB("a.psd", 0, other, 0), 1);
    other.getPix(0, 0, 1, p);
    EXPECT_EQ(p[0], rgb(0, 0, 0));
    // A thumbnail claiming more data than its resource holds is none.
    std::vector<uint8_t> lie = thumb(2, 1, px);
    // Byte 23 is the low byte of the sixth header word: the size grows from 8 to 200 while 8 bytes
    // follow.
    lie[23] = 200;   // stored size
    t.resources = {{1033, lie}};
    put(makePsd(t));
    ASSERT_EQ(psd.readHeader("a.psd", ti, 0), 1);
    // The record is reused and held the width 2 from an earlier read, so 0 shows that the field is
    // really reset.
    EXPECT_EQ(ti.fmtValue1, 0);
}

// A hand-made baseline JPEG of 8 x 8 grey pixels at level 128: one DC
// code for "no difference" and one AC code for end of block.
std::vector<uint8_t> flatJpeg()
{
    Bytes b;
    b.big = true;
    b.u16(0xFFD8);
    b.u16(0xFFDB).u16(67).u8(0).fill(64, 1);
    b.u16(0xFFC0).u16(11).u8(8).u16(8).u16(8).u8(1).u8(1).u8(0x11).u8(0);
    b.u16(0xFFC4).u16(20).u8(0x00).u8(1).fill(15).u8(0);
    b.u16(0xFFC4).u16(20).u8(0x10).u8(1).fill(15).u8(0);
    b.u16(0xFFDA).u16(8).u8(1).u8(1).u8(0).u8(0).u8(63).u8(0);
    // The bits are 0 for the DC code, 0 for end of block and six 1s as padding; with no difference
    // the block stays at the middle level, 128.
    b.u8(0x3F);
    b.u16(0xFFD9);
    return b.v;
}

TEST_F(PsdTest, JpegThumbnail)
{
    std::vector<uint8_t> jpg = flatJpeg();
    Bytes t;
    t.big = true;
    // The row and total sizes are those of the unpacked 24-bit image, 24 and 192; the sixth word
    // is the size of the JPEG data itself.
    t.u32(1).u32(8).u32(8).u32(24).u32(24 * 8).u32(uint32_t(jpg.size())).u16(24).u16(1).raw(jpg);
    PsdSpec s = rgbFile();
    s.resources = {{1036, t.v}};
    put(makePsd(s));
    ImgFileInfo_t info = infoFor("a.psd");
    ASSERT_EQ(psd.readHeader("a.psd", info, 0), 1);
    ASSERT_EQ(info.fmtValue1, 8);
    for (int bits : {24, 32}) {
        DIBmp dib;
        ASSERT_EQ(dib.create(8, 8, bits, 1), 1);
        EXPECT_EQ(psd.loadDIB("a.psd", 0, dib, 0), 1);
        RGB32_t p;
        dib.getPix(7, 7, 1, &p);
        EXPECT_EQ(p.r, 128) << bits;
        EXPECT_EQ(p.g, 128) << bits;
    }
}

// The band moves to any row asked for, backwards too.
TEST_F(PsdTest, BandFollowsRequestsInAnyOrder)
{
    PsdSpec s;
    s.width = 400;
    s.height = 400;   // 1,200-byte rows: bands of 54 rows
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                s.merged.push_back(uint8_t(c == 0 ? y : c == 1 ? x : 7));
    PixInfo_t pix;
    ASSERT_TRUE(beginFirst(s, pix, 1));
    // Row 10 after 300 moves the band back, 399 and 0 are the ends of the image, and 53 and 54 lie
    // on either side of the edge of a 54-row band that starts at row 0.
    for (int y : {300, 10, 399, 0, 53, 54, 200}) {
        RGB32_t p[3];
        int flags = 0;
        EXPECT_EQ(psd.getPix(397, y, 3, p, flags), 3);
        // Samples are bytes, so the values wrap: row 300 is stored as 44, row 399 as 143 and
        // column 397 as 141.
        EXPECT_EQ(p[0], rgb(y & 255, 397 & 255, 7)) << y;
        EXPECT_EQ(p[2], rgb(y & 255, 399 & 255, 7)) << y;
    }
    psd.end(0);
    psd.close();
}

TEST_F(PsdTest, CapsAndDescriptors)
{
    PixCaps_t c;
    c.flags = 0;
    psd.caps(c);
    EXPECT_EQ(c.maxWidth, 30000);
    EXPECT_EQ(c.maxImages, 32767);
    EXPECT_EQ(c.maxSubImages, 2);
    // Contains 0x400 and 0x1000, the mask and adjustment formats that other tests take away.
    EXPECT_EQ(c.flags, 0x3520u);
    EXPECT_EQ(psd.saveDesc(), nullptr);
    EXPECT_STREQ(psd.loadDesc()[0].exts, "psd");
}

} // namespace

#include "imagelib/core/tests/TestParties.h"

namespace {

TEST(PsdDispatch, CompositeThroughTheLoadFlow)
{
    MemFiles files;
    MemFilesHost host{files.fs};
    ImageLIB lib;
    ImageLIB::FileIO none;
    PsdSpec s = rgbFile();
    // The layer covers pixel (0, 0) alone and its values are 1, 2, 3, so 13, 23, 33 at (1, 1) must
    // come from the composite.
    s.layers = {rgbLayer(0, 0, 1, 1, 1, true)};
    files.put("d.psd", makePsd(s));
    MemSink sink;
    ASSERT_EQ(lib.load("d.psd", sink, none, 1), 1);
    EXPECT_EQ(sink.got.width, 2);
    EXPECT_EQ(sink.at(1, 1), rgb(13, 23, 33));
}

} // namespace

/*
 * Runs picture files through the document's load and save paths and checks the trees that come
 * out. Generated pictures, a hand-built PNG and built PSD bytes go into a temporary directory, are
 * loaded with loadImageFile and are read back sample by sample through sampleAt. The sink tests
 * skip files and call setFormat, putPix, end and discard on a FileIO or TwainIO directly. A tree
 * handed back through the root pointer belongs to the caller, so a unique_ptr takes it, except
 * where discard deletes it.
 */
#include "document/imageio/DocIO.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/imageio/ImageFileOps.h"
#include "document/imageio/QVFxIO.h"
#include "document/AppGlobals.h"
#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/DocumentFile.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "imagelib/core/DIBmp.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "imagelib/formats/psd/tests/PsdBuilder.h"
#include "imagelib/formats/testing/CodecTestKit.h"

namespace {

using codectest::Picture;

// Channels 0 to 2 are the colour planes and 3 is the mask. A missing plane reads as 0, just like a
// clear mask, so a 0 does not prove that the plane exists. Planes of 8 bits read in the 16-bit
// range too: a stored 100 gives 100 * 257 = 25700.
uint16_t sampleAt(QV::FBitmap* node, int channel, int x, int y)
{
    QV::FBitmap* c = channel < 3 ? node->channel(channel) : node->mask;
    return c ? c->valueAt(QV::Point(x, y)) : 0;
}

// The empty FileIO list adds no handler to the library's own. A failed ASSERT leaves only this
// helper, so the calling test still runs on.
void saveBuiltin(const std::string& path, const Picture& pic)
{
    ImageLIB lib;
    codectest::PictureSource src(pic);
    ImageLIB::FileIO none;
    ASSERT_EQ(lib.save(path.c_str(), src, none, 1), 1) << path;
}

// A 16-bit RGBA PNG of the picture's 16-bit samples, built by hand.
std::vector<uint8_t> deepPng(const Picture& pic)
{
    // Each row starts with filter byte 0, meaning unfiltered, and each sample goes high byte
    // first, as PNG demands. A row of 37 pixels takes 1 + 37 * 8 = 297 bytes.
    std::vector<uint8_t> raw;
    for (int y = 0; y < pic.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < pic.width; ++x) {
            const RGB64_t& q = pic.px64[size_t(y) * size_t(pic.width) + size_t(x)];
            for (uint16_t v : {q.r, q.g, q.b, q.a}) {
                raw.push_back(uint8_t(v >> 8));
                raw.push_back(uint8_t(v));
            }
        }
    }
    // compressBound gives the worst case; compress then sets packedSize to the bytes really used,
    // and the resize keeps the unused tail out of the IDAT chunk.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    // The length counts the data alone, while the CRC covers type and data. Both are big-endian,
    // so the loops run from the top byte down.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        const uint32_t n = uint32_t(data.size());
        for (int i = 3; i >= 0; --i)
            out.push_back(uint8_t(n >> (8 * i)));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        const uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        for (int i = 3; i >= 0; --i)
            out.push_back(uint8_t(crc >> (8 * i)));
    };
    std::vector<uint8_t> ihdr;
    for (int v : {pic.width, pic.height})
        for (int i = 3; i >= 0; --i)
            ihdr.push_back(uint8_t(v >> (8 * i)));
    // Bit depth 16 and colour type 6, which is RGBA, then the standard compression and filter
    // methods and no interlacing.
    for (uint8_t b : {16, 6, 0, 0, 0})
        ihdr.push_back(b);
    chunk("IHDR", ihdr);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

// Stands in for the message boxes: each stop box is kept as "title:text", so a test can count the
// boxes and check their titles.
struct StopBoxes : MessageBoxHook {
    std::vector<std::string> shown;
    void showStop(const char* text, const char* title) override { shown.push_back(std::string(title) + ":" + text); }
};

// The hook points at the boxes member, so TearDown must put the default hooks back before the
// fixture is destroyed; otherwise the global would point at a dead object.
class ImageIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV::FStroke::installDocumentPaths();
        appHooks().messages = &boxes;
    }
    void TearDown() override { appHooks() = AppHooks(); }
    codectest::TempDir dir;
    StopBoxes boxes;
};

// Saves one generated picture per case, loads it and expects a single layer of the right depth,
// named after the file without its extension. Samples are taken from every fifth row and every
// third column.
TEST_F(ImageIoTest, FilesLoadAsOneLayerEach)
{
    struct Case {
        const char* name;
        bool deep, alpha;
    } cases[] = {
        {"eight.png", false, true}, {"deep.png", true, true}, {"plain.bmp", false, false}, {"plain.tif", false, false},
    };
    for (const Case& c : cases) {
        const Picture pic = codectest::makePicture(37, 21, c.deep, c.alpha, 7);
        const std::string path = dir.path(c.name);
        if (c.deep)
            codectest::writeBytes(path, deepPng(pic));
        else
            saveBuiltin(path, pic);
        QV::FBitmapRoot* root = nullptr;
        ASSERT_TRUE(loadImageFile(root, path.c_str(), true)) << c.name;
        // The load hands over a raw pointer. Taking it at once frees the tree even when a later
        // ASSERT leaves the test.
        std::unique_ptr<QV::FBitmapRoot> owned(root);
        QV::FBitmap* data = (*root)[0];
        ASSERT_EQ(data->count(), 1);
        QV::FBitmap* layer = (*data)[0];
        EXPECT_EQ(std::string(layer->name.text()), std::string(c.name).substr(0, std::string(c.name).find('.')));
        EXPECT_EQ(QV::channelDepthOf(layer), c.deep ? 16 : 8) << c.name;
        EXPECT_EQ(root->width, 37);
        for (int y = 0; y < 21; y += 5)
            for (int x = 0; x < 37; x += 3) {
                // The colour of a clear pixel is the writer's to choose.
                if (c.deep) {
                    // Deep samples must survive in all 16 bits, so they are compared whole,
                    // without a shift.
                    const RGB64_t& want = pic.px64[size_t(y) * 37 + size_t(x)];
                    ASSERT_EQ(sampleAt(layer, 3, x, y), want.a);
                    if (want.a != 0) {
                        ASSERT_EQ(sampleAt(layer, 0, x, y), want.r);
                    }
                } else {
                    const RGB32_t& want = pic.at(x, y);
                    // An 8-bit value v reads as v * 257, so the shift gives v back: 200 * 257 =
                    // 51400, and 51400 >> 8 = 200. A file without alpha must load fully opaque,
                    // whatever alpha the picture holds.
                    ASSERT_EQ(sampleAt(layer, 3, x, y) >> 8, c.alpha ? want.a : 255);
                    if (want.a != 0 || !c.alpha) {
                        ASSERT_EQ(sampleAt(layer, 0, x, y) >> 8, want.r) << c.name << " " << x << "," << y;
                        ASSERT_EQ(sampleAt(layer, 2, x, y) >> 8, want.b);
                    }
                }
            }
    }
}

// Builds a PSD of three layers and checks that the two colour layers arrive in file order with
// opacity, blend mode, visibility and pixels intact.
TEST_F(ImageIoTest, LayeredPsdLoadsALayerPerImage)
{
    tvtest::PsdSpec s;
    s.width = 4;
    s.height = 4;
    // The merged image takes 4 * 4 pixels * 3 channels = 48 bytes. Its value 9 is in none of the
    // expected samples, so layers filled from it would be noticed.
    s.merged.assign(48, 9);
    tvtest::LayerSpec below = tvtest::rgbLayer(1, 1, 3, 3, 100, true);
    below.name = "abc";
    below.blend = "mul ";
    below.opacity = 128;
    tvtest::LayerSpec hidden = tvtest::rgbLayer(0, 0, 4, 4, 50, false);
    hidden.name = "four";
    hidden.blend = "scrn";
    hidden.flags = 2;   // not visible
    tvtest::LayerSpec adjustment = tvtest::rgbLayer(0, 0, 1, 1, 10, false);
    adjustment.blocks = {{"levl", 6}};
    s.layers = {below, hidden, adjustment};
    const std::string path = dir.path("layers.psd");
    codectest::writeBytes(path, tvtest::makePsd(s));
    QV::FBitmapRoot* root = nullptr;
    ASSERT_TRUE(loadImageFile(root, path.c_str(), true));
    std::unique_ptr<QV::FBitmapRoot> owned(root);
    QV::FBitmap* data = (*root)[0];
    EXPECT_EQ(root->width, 4);
    // The adjustment layer has no place in a document of colour layers.
    ASSERT_EQ(data->count(), 2);
    struct Want {
        const char* name;
        uint16_t opacity;
        int blendMode;
        // Opacity widens from 8 to 16 bits by 257, so 128 becomes 32896 and 255 becomes 0xFFFF.
        // The blend keys "mul " and "scrn" become modes 2 and 4.
        uint8_t visible;
    } wants[] = {{"layers", 128 * 257, 2, 1}, {"four", 0xFFFF, 4, 0}};   // the first takes the file's name
    for (int i = 0; i < 2; ++i) {
        QV::FBitmap* layer = (*data)[i];
        EXPECT_STREQ(layer->name.text(), wants[i].name);
        EXPECT_EQ(layer->opacity, wants[i].opacity);
        EXPECT_EQ(layer->blendMode, wants[i].blendMode);
        EXPECT_EQ(layer->visible, wants[i].visible);
        EXPECT_EQ(QV::channelDepthOf(layer), 8);
    }
    // The lower layer in its place, clear around it; the hidden one keeps
    // its pixels.
    QV::FBitmap* a = (*data)[0];
    // The builder's base value rises by one per channel: base 100 gives 100 in channel 0 and 102
    // in channel 2. Pixels (0, 0) and (3, 3) lie just outside the 2 x 2 layer and must stay clear.
    EXPECT_EQ(sampleAt(a, 0, 1, 1), 100 * 257);
    EXPECT_EQ(sampleAt(a, 2, 2, 2), 102 * 257);
    EXPECT_EQ(sampleAt(a, 3, 2, 2), 200 * 257);
    EXPECT_EQ(sampleAt(a, 3, 0, 0), 0);
    EXPECT_EQ(sampleAt(a, 3, 3, 3), 0);
    QV::FBitmap* b = (*data)[1];
    EXPECT_EQ(sampleAt(b, 1, 3, 3), 51 * 257);
    // The full value also shows that this layer has a mask, since sampleAt gives 0 without one.
    EXPECT_EQ(sampleAt(b, 3, 0, 0), 0xFFFF);
}

TEST_F(ImageIoTest, FailedLoadLeavesNoRoot)
{
    const std::string path = dir.path("broken.png");
    // The PNG signature followed by two stray bytes: enough to be taken for a PNG, but with no
    // complete chunk to read.
    codectest::writeBytes(path, {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0});
    // A pointer that is neither null nor valid, so the null afterwards proves that the failing
    // load itself cleared it. It must not be dereferenced or deleted.
    QV::FBitmapRoot* root = reinterpret_cast<QV::FBitmapRoot*>(8);
    EXPECT_FALSE(loadImageFile(root, path.c_str(), false));
    EXPECT_EQ(root, nullptr);
    EXPECT_TRUE(boxes.shown.empty());
    // The last argument decides whether a failure shows a box: the silent call above left none,
    // this one leaves exactly one.
    EXPECT_FALSE(loadImageFile(root, path.c_str(), true));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind with start 0 can match only at the beginning, so this checks the box's title and
    // leaves its text open.
    EXPECT_EQ(boxes.shown[0].rfind("ﾌｧｲﾙ読み込み:", 0), 0u);
}

// Lays a half-opaque red 8-bit layer of 20 x 10 at (10, 10) over a clear 16-bit background, saves
// it as PNG and loads it again. The result must match a flatten made directly with mergeFrom,
// alpha included.
TEST_F(ImageIoTest, SaveKeepsTransparencyOfTheFlattenedDocument)
{
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentRootTree(40, 30));
    QV::FBitmap* data = (*root)[0];
    QV::FBitmap* back = QV::FBitmapRGB::create(40, 30, true, false, 16);
    data->addChild(back, false);
    QV::FBitmap* top = QV::FBitmapRGB::create(20, 10, false, false, 8);
    top->setOffset(QV::Point(10, 10));
    QV::ChannelValues red;
    red.add(0xFFFF);
    red.add(0);
    red.add(0);
    top->fill(red, false);
    top->setOpacity(0x8000);
    data->addChild(top, false);
    const std::string path = dir.path("flat.png");
    ASSERT_TRUE(saveImageFile(root.get(), path.c_str(), true));
    // The plain flatten of the same tree.
    std::unique_ptr<QV::FBitmap> flat(QV::FBitmapRGB::create(40, 30, true, false, 16));
    const QV::Array<QV::FBitmap*> noMasks;
    flat->mergeFrom(1, root.get(), noMasks, true, false, false, nullptr);
    QV::FBitmapRoot* loaded = nullptr;
    ASSERT_TRUE(loadImageFile(loaded, path.c_str(), true));
    std::unique_ptr<QV::FBitmapRoot> owned(loaded);
    QV::FBitmap* layer = (*(*loaded)[0])[0];
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 3; c >= 0; --c) {
                // Alpha is compared before the colours because c runs down from 3. Colours count
                // only where the flatten's alpha reaches at least 1 in 8 bits.
                if (c < 3 && sampleAt(flat.get(), 3, x, y) >> 8 == 0)
                    continue;   // a clear pixel's colour is the writer's
                // Only the high bytes have to agree, so differences below 8-bit precision are
                // accepted.
                ASSERT_EQ(sampleAt(layer, c, x, y) >> 8, sampleAt(flat.get(), c, x, y) >> 8) << x << "," << y;
            }
    EXPECT_EQ(sampleAt(layer, 3, 0, 0), 0);   // the empty background stays clear
}

// Drives the sink by hand with single rows and checks how it clips them at the layer's edges and
// what the run flags do to alpha.
TEST_F(ImageIoTest, RunsClippedAndFlagged)
{
    QV::FBitmapRoot* root = nullptr;
    FileIO sink(nullptr, &root);
    ImgInfo_t img(10, 4);
    img.name = "layer";
    img.opacity = 128;
    img.blend = 2;
    img.visible = 0;
    PixInfo_t own, source;
    own.width = 10;
    own.height = 4;
    own.xDpi = 300;
    source.sampleBits = 8;
    // This call builds the tree and the layer, and it also writes back into own the pixel layout
    // in which putPix expects its runs, checked below as format 3 with 32 bits.
    ASSERT_EQ(sink.setFormat(0, img, own, source, 0), 1);
    std::unique_ptr<QV::FBitmapRoot> owned(root);
    EXPECT_EQ(appGlobals().transferDpi, 300);
    EXPECT_EQ(own.format, 3);
    EXPECT_EQ(own.pixBit, 32);
    QV::FBitmap* layer = (*(*root)[0])[0];
    EXPECT_STREQ(layer->name.text(), "layer");
    EXPECT_EQ(layer->opacity, 128 * 257);
    // The announced blend 2 is translated into the engine's own numbering, where it is 6.
    EXPECT_EQ(layer->blendMode, 6);
    EXPECT_EQ(layer->visible, 0);
    // The fields run blue, green, red, alpha: red is the 30 that the loop below expects in channel
    // 0.
    std::vector<RGB32_t> px(10, RGB32_t{10, 20, 30, 40});
    struct Case {
        int x, y, count, flags;
        int firstWritten, lastWritten;   // -1: nothing
        uint8_t alpha;
    } cases[] = {
        {-5, 0, 10, 0, 0, 4, 40},
        {0, 1, 10, kRunTransparent, -1, -1, 0},
        {0, 2, 10, kRunOpaque, 0, 9, 255},
        {0, 3, 10, kRunOpaque | kRunTransparent, 0, 9, 40},
        {8, 3, 10, 0, 8, 9, 40},
        {0, 7, 10, 0, -1, -1, 0},
    };
    for (const Case& c : cases) {
        // The full count comes back even when the run is clipped or skipped, so the result does
        // not tell how many pixels were stored.
        EXPECT_EQ(sink.putPix(c.x, c.y, c.count, px.data(), c.flags), c.count);
        EXPECT_EQ(sink.end(0), 1);   // the gathered rows land by the image's end
        // The row is outside the layer, so there is nothing to read back.
        if (c.y >= 4)
            continue;
        for (int x = 0; x < 10; ++x) {
            const bool written = c.firstWritten >= 0 && x >= c.firstWritten && x <= c.lastWritten;
            if (!written)
                continue;
            EXPECT_EQ(sampleAt(layer, 0, x, c.y), 30 * 257) << c.x << "," << c.y;
            EXPECT_EQ(sampleAt(layer, 3, x, c.y), c.alpha * 257);
        }
        if (c.firstWritten < 0) {
            EXPECT_EQ(sampleAt(layer, 3, 0, c.y), 0);
        }
    }
    EXPECT_EQ(sampleAt(layer, 0, 5, 0), 0);   // only five pixels of the clipped run
}

// Announces an unnamed 8-bit colour image of w x h: the sink's new layer.
int announceLayer(FileIO& sink, int w, int h)
{
    ImgInfo_t img(w, h);
    img.name = nullptr;
    PixInfo_t own, source;
    own.width = w;
    own.height = h;
    source.sampleBits = 8;
    return sink.setFormat(0, img, own, source, 0);
}

// The rows of one run written into the planes as they come, one run at a
// time, the way the sink stored them before it gathered bands.
void writeRunByRun(QV::FBitmap* layer, int x, int y, int count, const RGB32_t* px, int flags)
{
    // Mirrors the sink's flag rule: the transparent flag skips a run only when the opaque flag is
    // not set as well.
    if ((flags & kRunTransparent) && !(flags & kRunOpaque))
        return;
    std::vector<uint16_t> s(static_cast<size_t>(count));
    for (int i = 0; i < 4; ++i) {
        QV::FBitmap* plane = i < 3 ? layer->channel(i) : layer->mask;
        for (int k = 0; k < count; ++k) {
            const RGB32_t& p = px[k];
            // The order matches the planes: red, green, blue, then mask. Alpha becomes 255 only
            // when the opaque flag stands alone.
            const uint8_t v[4] = {p.r, p.g, p.b, flags == kRunOpaque ? uint8_t{255} : p.a};
            s[static_cast<size_t>(k)] = static_cast<uint16_t>(v[i] * 257);
        }
        // Clips to the plane and shifts the source by the same amount. For x = -7, count = 150 and
        // width 130, cx is 0, n is min(143, 130) - 0 = 130, and reading starts at s[7].
        const int cx = std::max(x, 0), n = std::min(x + count, plane->width) - cx;
        if (y >= 0 && y < plane->height && n > 0)
            plane->writeRun(QV::Point(cx, y), n, s.data() + (cx - x), true);
    }
}

// The tiles of the colour planes and the mask, as the file stores them.
std::vector<uint8_t> planeBytes(QV::FBitmap* layer)
{
    QV::BuffArc out;
    out.mode = 1;
    for (int i = 0; i < 4; ++i)
        (i < 3 ? layer->channel(i) : layer->mask)->writeData(out, nullptr);
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

// Sends the same runs through the gathering sink and through writeRunByRun, then demands identical
// layers. The cases vary the row order, the clipping, the flags, repeated rows and gaps, because
// the outcome must not depend on how the sink collects rows.
TEST_F(ImageIoTest, GatheredRowsLandAsRowByRowWrites)
{
    struct Run {
        int x, y, count, flags;
    };
    // Both y0 and y1 are included, so 0 to 149 fills the layer's 150 rows. Cases with negative or
    // larger values overshoot the layer on purpose.
    auto topDown = [](int x, int y0, int y1, int count, int flags) {
        std::vector<Run> runs;
        for (int y = y0; y <= y1; ++y)
            runs.push_back({x, y, count, flags});
        return runs;
    };
    auto reversed = [](std::vector<Run> runs) {
        std::reverse(runs.begin(), runs.end());
        return runs;
    };
    auto joined = [](std::vector<Run> a, const std::vector<Run>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Where joined lists overlap, the later run must win: rows 40 to 80 of "rows written twice"
    // come first with their own alpha and then as opaque.
    struct Case {
        const char* what;
        std::vector<Run> runs;
    } cases[] = {
        {"top down over every band", topDown(0, 0, 149, 130, 0)},
        {"bottom up", reversed(topDown(0, 0, 149, 130, 0))},
        {"opaque runs", topDown(0, 0, 149, 130, kRunOpaque)},
        {"clipped at both sides and ends", topDown(-7, -5, 160, 150, 0)},
        {"rows written twice", joined(topDown(0, 10, 80, 130, 0), topDown(0, 40, 100, 130, kRunOpaque))},
        {"other spans inside a band", joined(topDown(3, 0, 70, 60, 0), topDown(50, 20, 90, 80, 0))},
        {"transparent runs skipped", joined(topDown(0, 0, 63, 130, 0), topDown(0, 30, 40, 130, kRunTransparent))},
        {"every other row", [] {
             // Rows 0, 2 up to 148: the skipped rows between them must stay as the new layer had
             // them.
             std::vector<Run> runs;
             for (int y = 0; y < 150; y += 2)
                 runs.push_back({0, y, 130, 0});
             return runs;
         }()},
    };
    // Rows of a photo, flat alpha in the upper half and varied below.
    auto rowOf = [](const Run& r, int pass) {
        // Values follow from the absolute column and row, so a pixel stored in the wrong place
        // shows up as a difference. The casts wrap at 256: column 100 gives 300 - 256 = 44 in the
        // first field.
        std::vector<RGB32_t> px(static_cast<size_t>(r.count));
        for (int k = 0; k < r.count; ++k) {
            const int x = r.x + k;
            px[static_cast<size_t>(k)] = RGB32_t{uint8_t(x * 3 + pass), uint8_t(r.y * 5), uint8_t(x ^ r.y),
                                                 uint8_t(r.y < 64 ? 200 : x + r.y)};
        }
        return px;
    };
    for (const Case& c : cases) {
        QV::FBitmapRoot* root = nullptr;
        FileIO sink(nullptr, &root);
        ASSERT_EQ(announceLayer(sink, 130, 150), 1);
        std::unique_ptr<QV::FBitmapRoot> owned(root);
        // The reference must have the same size, depth and mask as the sink's layer, or the stored
        // bytes could not be compared.
        std::unique_ptr<QV::FBitmap> expected(QV::FBitmapRGB::create(130, 150, true, false, 8));
        int pass = 0;
        for (const Run& r : c.runs) {
            const std::vector<RGB32_t> px = rowOf(r, pass++ / 200);
            EXPECT_EQ(sink.putPix(r.x, r.y, r.count, px.data(), r.flags), r.count);
            writeRunByRun(expected.get(), r.x, r.y, r.count, px.data(), r.flags);
        }
        // The sink may still hold gathered rows; end stores them, so it has to come before the
        // comparison.
        EXPECT_EQ(sink.end(0), 1);
        QV::FBitmap* layer = (*(*root)[0])[0];
        // Comparing the stored form catches tiles that hold equal values but are kept differently.
        // The sample loop below then names the place and channel of a wrong pixel.
        EXPECT_EQ(planeBytes(layer), planeBytes(expected.get())) << c.what;
        for (int y = 0; y < 150; y += 7)
            for (int x = 0; x < 130; x += 5)
                for (int ch = 0; ch < 4; ++ch)
                    ASSERT_EQ(sampleAt(layer, ch, x, y), sampleAt(expected.get(), ch, x, y))
                        << c.what << " " << x << "," << y << " channel " << ch;
    }
}

TEST_F(ImageIoTest, GatheredRowsAreDroppedWithADiscardedImage)
{
    QV::FBitmapRoot* root = nullptr;
    FileIO sink(nullptr, &root);
    // No unique_ptr takes this tree, because discard deletes it through the sink's root pointer
    // and a second owner would free it again.
    ASSERT_EQ(announceLayer(sink, 20, 20), 1);
    std::vector<RGB32_t> px(20, RGB32_t{1, 2, 3, 4});
    sink.putPix(0, 0, 20, px.data(), 0);
    EXPECT_EQ(sink.discard(0), 1);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(sink.end(0), 1);   // nothing left to store into a dead tree
    EXPECT_EQ(sink.release(), 1);
}

// Format 11 announces a single extra plane that belongs to the layer announced before it. Without
// such a layer the announcement still succeeds, but adds nothing.
TEST_F(ImageIoTest, PlaneFollowsItsLayerAndIsIgnoredBeforeOne)
{
    QV::FBitmapRoot* root = nullptr;
    FileIO sink(nullptr, &root);
    ImgInfo_t img(4, 2);
    img.name = nullptr;
    PixInfo_t own, source;
    own.width = 4;
    own.height = 2;
    own.format = 11;
    ASSERT_EQ(sink.setFormat(0, img, own, source, 0), 1);   // no layer yet
    std::unique_ptr<QV::FBitmapRoot> owned(root);
    EXPECT_EQ((*root)[0]->count(), 0);
    // Format 3 makes the layer; the format 11 that follows attaches its plane there as secondary.
    own.format = 3;
    sink.setFormat(1, img, own, source, 0);
    own.format = 11;
    sink.setFormat(2, img, own, source, 0);
    EXPECT_EQ(own.samples, 1);
    QV::FBitmap* layer = (*(*root)[0])[0];
    ASSERT_NE(layer->secondary, nullptr);
    // The run starts at x = -1, so byte 1 is cut off and bytes 2, 3 and 4 land in columns 0 to 2.
    // Column 3 is not reached and keeps the plane's initial 0xFFFF.
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(sink.putPix(-1, 1, 0, 4, bytes, 0), 4);
    EXPECT_EQ(layer->secondary->valueAt(QV::Point(0, 1)), 2 * 257);
    EXPECT_EQ(layer->secondary->valueAt(QV::Point(3, 1)), 0xFFFF);
    EXPECT_EQ(sink.discard(2), 1);
    EXPECT_EQ(root, nullptr);
    // discard has already deleted the whole tree, so the unique_ptr must let go of it without
    // deleting.
    owned.release();
}

// Each announced image starts a new tree. Finished ones wait in a queue that takeFinished empties
// oldest first, while the latest stays in root.
TEST_F(ImageIoTest, ScansQueueOneRootPerImage)
{
    QV::FBitmapRoot* root = nullptr;
    TwainIO sink(nullptr, &root);
    ImgInfo_t img(5, 5);
    PixInfo_t own, source;
    own.width = 5;
    own.height = 5;
    std::vector<RGB32_t> px(5, RGB32_t{0, 0, 200, 255});
    for (int i = 0; i < 3; ++i) {
        // The widths 5, 6 and 7 tell the images apart, so the checks below also prove their order.
        own.width = 5 + i;
        ASSERT_EQ(sink.setFormat(i, img, own, source, 0), 1);
        sink.putPix(0, 0, 5, px.data(), 0);
    }
    std::unique_ptr<QV::FBitmapRoot> last(root);
    std::unique_ptr<QV::FBitmapRoot> first(sink.takeFinished());
    std::unique_ptr<QV::FBitmapRoot> second(sink.takeFinished());
    ASSERT_TRUE(first && second && last);
    EXPECT_EQ(first->width, 5);
    EXPECT_EQ(second->width, 6);
    EXPECT_EQ(last->width, 7);
    EXPECT_EQ(sink.takeFinished(), nullptr);
    // end was never called here, so this shows that a queued image has its rows stored by the time
    // it is handed out.
    EXPECT_EQ(sampleAt((*(*first)[0])[0], 0, 0, 0) >> 8, 200);
}

// A clear thumbnail: a colour node whose mask is 0 everywhere.
QV::FBitmap* clearThumbnail(QV::FBitmap*, int w, int h) { return QV::FBitmapRGB::create(w, h, true, false, 8); }

// Writes the same document twice, once with the record that holds depth and resolution and once
// without, and reads both through the library with the native handler in its list.
TEST_F(ImageIoTest, NativeFactsAndPreviewThroughTheLibrary)
{
    QV::setThumbnailMaker(clearThumbnail);
    DocImage image;
    image.BindTree(QV::newDocumentTree(300, 100, true, 16));
    image.SetDepth(2);
    image.page.dpi = 200;
    const std::string withRecord = dir.path("doc.qvf");
    {
        QV::BuffArc out;
        writeDocumentVariant(out, image, 1, nullptr);
        codectest::writeBytes(withRecord, std::vector<uint8_t>(out.data, out.data + out.size));
    }
    const std::string without = dir.path("old.QVF");
    {
        QV::BuffArc out;
        // Writing the bare tree leaves the record out, so the handler has to fall back to 32 bits
        // and 72 dpi.
        image.root->writeDocument(out, nullptr, nullptr, -1, 0x10000, 0);
        codectest::writeBytes(without, std::vector<uint8_t>(out.data, out.data + out.size));
    }
    QVFxIO handler;
    iIMGIO* entries[1] = {&handler};
    ImageLIB::FileIO list{1, entries};
    ImageLIB lib;
    struct Case {
        std::string path;
        int pixBit, dpi;
    } cases[] = {{withRecord, 64, 200}, {without, 32, 72}};
    for (const Case& c : cases) {
        ImgFileInfo_t info;
        ASSERT_EQ(lib.load(c.path.c_str(), info, list, 1), 1) << c.path;
        EXPECT_EQ(info.pix.width, 300);
        EXPECT_EQ(info.pix.height, 100);
        EXPECT_EQ(info.pix.pixBit, c.pixBit);
        EXPECT_EQ(info.pix.xDpi, c.dpi);
        // These fit the 300 x 100 page scaled to a longer side of 128: 100 * 128 / 300 = 42.67,
        // cut to 42.
        EXPECT_EQ(info.fmtValue1, 128);
        EXPECT_EQ(info.fmtValue2, 42);
    }
    // The preview of a transparent document is white; a smaller target
    // takes only what fits.
    DIBmp small;
    // At 50 x 20 the target is smaller than the 128 x 42 preview; its last pixel, (49, 19), must
    // still be painted.
    ASSERT_NE(small.create(50, 20, 32, 1), 0);
    EXPECT_EQ(handler.loadDIB(withRecord.c_str(), 0, small, 0), 1);
    RGB32_t px{};
    small.getPix(49, 19, 1, &px);
    EXPECT_EQ(px.r, 255);
    EXPECT_EQ(px.b, 255);
    EXPECT_THROW(handler.loadDIB(dir.path("missing.qvf").c_str(), 0, small, 0), ImageLIB::Err);
    // The thumbnail maker is a process-wide setting, so it is taken out again for the tests that
    // follow.
    QV::setThumbnailMaker(nullptr);
}

// A native name needs at least one character before "qvf" in either case, but no dot. The literal
// with 0x5C is split because a hex escape would take the following "a" as another digit.
TEST(ImageFileNamesTest, NativeNamesAndBaseNames)
{
    struct Case {
        const char* path;
        bool native;
    } cases[] = {{"photo.QVF", true}, {"xqvf", true}, {"qvf", false}, {"a.qvf2", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isNativeFileName(c.path), c.native) << c.path;
    // Null is a valid argument and counts as not native.
    EXPECT_FALSE(isNativeFileName(nullptr));
    EXPECT_EQ(imageFileBaseName("C:\\dir\\name.ext"), "name");
    // The dot in a directory name does not start an extension, and both kinds of slash separate.
    EXPECT_EQ(imageFileBaseName("a/b.c/noext"), "noext");
    // "ソ" is 0x83 0x5C: its trail byte is no separator.
    EXPECT_EQ(imageFileBaseName("C:\\x\\\x83\x5C" "a.png"), "\x83\x5C" "a");
    // The extension is cut right behind a two-byte character, which must stay whole.
    EXPECT_EQ(imageFileBaseName("\x83\x7C.png"), "\x83\x7C");
}

} // namespace

namespace {

// Out of memory at every engine allocation of an image load: no root, no
// leak, until the load succeeds.
TEST_F(ImageIoTest, LoadUnderFailingMemory)
{
    const std::string path = dir.path("small.png");
    saveBuiltin(path, codectest::makePicture(70, 40, false, true, 3));
    // Makes allocation n fail, for n = 0, 1, 2 and so on. The loop has no bound: it ends with the
    // first load that succeeds without a failure having been triggered.
    for (long n = 0;; ++n) {
        QV::FBitmapRoot* root = nullptr;
        bool ok, fired;
        fired = QV::testing::FailingAllocator::runFailingAt(n, [&] {
            ok = loadImageFile(root, path.c_str(), false);
        });
        std::unique_ptr<QV::FBitmapRoot> owned(root);
        if (!ok) {
            EXPECT_EQ(root, nullptr);
            // A load that fails although no allocation was refused would repeat for every later n,
            // so the test stops here instead of looping forever.
            ASSERT_TRUE(fired) << n;
            continue;
        }
        ASSERT_NE(root, nullptr);
        EXPECT_EQ((*root)[0]->count(), 1);
        // A load can succeed in spite of a refused allocation; only a run that never reached
        // allocation n shows that all of them were tried.
        if (!fired)
            break;
    }
}

} // namespace

/*
 * Checks the dispatcher that stands between image formats and the program: ImageFile's merged list
 * of handlers, and ImageLIB's load and save, which choose a handler by the file's extension and
 * move pixels between it and a sink or picture. The usual test puts files into a MemWorld,
 * registers FakeFormat handlers through Builtins, makes one call and compares results, error codes
 * and the counters of handler and sink. Both helpers change global settings for their lifetime, so
 * they live inside the test. The last test uses real files instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "imagelib/core/ImageFile.h"
#include "imagelib/core/Text.h"
#include "imagelib/core/tests/FakeFormat.h"
#include "imagelib/core/tests/TestParties.h"

using namespace tvtest;

namespace image_file_test {
// Takes the code from ImageLIB::Err alone. Something else thrown gives -1, so an exception of the
// wrong type cannot pass for success, which is 0.
int codeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ImageLIB::Err& e) {
        return e.xerr();
    } catch (...) {
        return -1;
    }
    return 0;
}

// Registers handlers for its lifetime by bare pointer. Declare it after the handlers, so that they
// still exist when the destructor withdraws the table.
struct Builtins {
    tarv::BuiltinTable table;
    explicit Builtins(std::initializer_list<iIMGIO*> hs)
    {
        for (iIMGIO* h : hs)
            table.handlers[table.count++] = h;
        tarv::setBuiltinFormats(&table);
    }
    // Puts back null and not an earlier table: when two of these are nested, none is registered
    // once the inner one has gone.
    ~Builtins() { tarv::setBuiltinFormats(nullptr); }
};

// The format writes palette images of the given number of colours.
void writesPalette(FakeFormat& f, int colours)
{
    f.indexedOutput = true;
    f.pal.requested = colours;
}

// The caller's handlers come first and the built-in ones next, each group in alphabetical order
// whatever order it was given in. The list itself is the last entry, so 2 + 2 + 1 = 5.
TEST(ImageFile, ListOrder)
{
    FakeFormat zz, aa, bmp, tga;
    zz.rename("ZZ", "zz");
    aa.rename("AA", "aa");
    bmp.rename("BMP", "bmp");
    tga.rename("TGA", "tga");
    Builtins b{&tga, &bmp};
    iIMGIO* mine[] = {&zz, &aa};
    ImageLIB::FileIO io{2, mine};
    int one = 1;
    ImageFile list(0, io, &one, 1);
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(list.entry(0).handler, &aa);
    EXPECT_EQ(list.entry(1).handler, &zz);
    EXPECT_EQ(list.entry(2).handler, &bmp);
    EXPECT_EQ(list.entry(3).handler, &tga);
    EXPECT_EQ(list.entry(4).handler, &list);
    EXPECT_EQ(list.findFormat("BMP"), 2);
    // An unknown or empty extension gives the list's own entry, index 4, and not an error value.
    EXPECT_EQ(list.findFormat("xyz"), 4);
    EXPECT_EQ(list.findFormat(""), 4);
    // Each of the five entries adds a label and a pattern, which makes 10 strings. Counting from
    // 0, string 8 is the label of the fifth entry.
    EXPECT_EQ(_tcszznum(list.filters()), 10);
    EXPECT_STREQ(_tcszzpos(list.filters(), 8), "すべてのﾌｧｲﾙ");

    // A caller's handler claiming bmp wins over the built-in one.
    FakeFormat mybmp;
    mybmp.rename("Mine", "bmp");
    iIMGIO* over[] = {&mybmp};
    ImageLIB::FileIO io2{1, over};
    ImageFile list2(0, io2, &one, 0);
    EXPECT_EQ(list2.entry(list2.findFormat("bmp")).handler, &mybmp);

    // The built-in formats are still registered here, but the zero keeps them out, so only the
    // list's own entry remains.
    int zero = 0;
    ImageLIB::FileIO none;
    ImageFile empty(0, none, &zero, 0);
    EXPECT_EQ(empty.count(), 1);
}

TEST(ImageFile, LoadDeliversPixels)
{
    MemWorld w;
    FakeFormat raw;
    Builtins b{&raw};
    // The handler claims "raw" in lower case, so this also checks that the case of the extension
    // does not matter.
    w.fs.put("C:\\a.RAW", fakeFile(3, 2, RGB32_t{1, 2, 3, 255}));
    ImageLIB lib;
    ImageLIB::FileIO none;
    MemSink sink;
    EXPECT_EQ(lib.load("C:\\a.RAW", sink, none, 1), 1);
    EXPECT_EQ(sink.got.width, 3);
    EXPECT_EQ(sink.at(2, 1), (RGB32_t{1, 2, 3, 255}));
    EXPECT_EQ(sink.prepares, 1);
    EXPECT_EQ(sink.releases, 1);
    EXPECT_EQ(raw.opens, raw.closes);

    // The sink asks for another size: the resampling stage serves it.
    MemSink big;
    // Twice the stored 3 x 2. The file has a single colour, which resampling must leave as it is,
    // so the far corner can be compared exactly.
    big.wantSize = Rect{0, 0, 6, 4};
    EXPECT_EQ(lib.load("C:\\a.RAW", big, none, 1), 1);
    EXPECT_EQ(big.got.width, 6);
    EXPECT_EQ(big.at(5, 3), (RGB32_t{1, 2, 3, 255}));
}

TEST(ImageFile, LoadFailures)
{
    MemWorld w;
    FakeFormat raw;
    Builtins b{&raw};
    w.fs.put("C:\\bad.raw", {'n', 'o', 'p', 'e'});
    w.fs.put("C:\\big.raw", fakeFile(9000, 100, RGB32_t{}));
    // The content is valid but no handler claims the extension, so 4001 shows that the extension
    // decides and not the bytes.
    w.fs.put("C:\\x.backup", fakeFile(1, 1, RGB32_t{}));
    ImageLIB lib;
    ImageLIB::FileIO none;
    MemSink sink;
    EXPECT_EQ(codeOf([&] { lib.load("C:\\missing.raw", sink, none, 1); }), 2000);
    EXPECT_EQ(codeOf([&] { lib.load("C:\\bad.raw", sink, none, 1); }), 4000);
    EXPECT_EQ(codeOf([&] { lib.load("C:\\x.backup", sink, none, 1); }), 4001);
    // The 0 leaves out the built-in formats. The file does not exist either, so getting 4001 and
    // not 2000 shows that the format is looked for first.
    EXPECT_EQ(codeOf([&] { lib.load("C:\\a.raw", sink, none, 0); }), 4001);

    // The file is 9000 x 100, so only its width is over the sink's limit. The message must name
    // the limit, 8000.
    sink.myCaps.maxWidth = 8000;
    sink.myCaps.maxHeight = 8000;
    raw.loadInfo.dpi = 5;
    EXPECT_EQ(codeOf([&] { lib.load("C:\\big.raw", sink, none, 1); }), 6000);
    ASSERT_EQ(w.host.boxes.size(), 1u);
    EXPECT_NE(w.host.boxes[0].find("8000"), std::string::npos);
    EXPECT_EQ(w.host.captions[0], "開く");
    EXPECT_EQ(sink.setFormats, 0);
    EXPECT_EQ(raw.opens, raw.closes);
    EXPECT_EQ(raw.loadInfo.dpi, 0);   // option heads are reset after a failure
    try {
        lib.load("C:\\big.raw", sink, none, 1);
    } catch (const ImageLIB::Err& e) {
        // The message box has already told the user, so the error carries no text that a caller
        // could show a second time.
        EXPECT_EQ(e.xmsg(), nullptr);
    }
    // Past the format's own limit as well: the size check still speaks.
    w.host.boxes.clear();
    w.host.captions.clear();
    // The handler refuses a side over 30000 but notes the declared size first, which is why the
    // result is 6000 and not the 4000 of a damaged file.
    w.fs.put("C:\\huge.raw", fakeFile(40000, 1, RGB32_t{}));
    EXPECT_EQ(codeOf([&] { lib.load("C:\\huge.raw", sink, none, 1); }), 6000);
    ASSERT_EQ(w.host.boxes.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(w.host.boxes[0].rfind("イメージデータが大きすぎます。", 0), 0u);
}

TEST(ImageFile, CancelAndCleanUp)
{
    MemWorld w;
    FakeFormat raw;
    Builtins b{&raw};
    w.fs.put("C:\\a.raw", fakeFile(4, 40, RGB32_t{}));
    ImageLIB lib;
    ImageLIB::FileIO none;
    MemSink sink;
    StopUI stop;
    stop.stopAt = 3;
    sink.myUi = &stop;
    // Stopping through the sink's iUI ends the load with 1002. The sink must still hear of it once
    // each as abort, discard and release, and the handler must be closed.
    EXPECT_EQ(codeOf([&] { lib.load("C:\\a.raw", sink, none, 1); }), 1002);
    EXPECT_EQ(sink.aborts, 1);
    EXPECT_EQ(sink.discards, 1);
    EXPECT_EQ(sink.releases, 1);
    EXPECT_EQ(raw.opens, raw.closes);
}

TEST(ImageFile, ResolutionOverrideServesOneSubImage)
{
    MemWorld w;
    FakeFormat raw;
    raw.images = 2;
    Builtins b{&raw};
    w.fs.put("C:\\a.raw", fakeFile(2, 2, RGB32_t{}));
    struct DpiSink : MemSink {
        std::vector<int> dpis;
        // Notes the resolution offered for each sub-image before the base class handles the call.
        int setFormat(int i, const ImgInfo_t& img, PixInfo_t& p, const PixInfo_t& s, int n) override
        {
            dpis.push_back(p.xDpi);
            return MemSink::setFormat(i, img, p, s, n);
        }
    } sink;
    raw.loadInfo.dpi = 300;
    ImageLIB lib;
    ImageLIB::FileIO none;
    lib.load("C:\\a.raw", sink, none, 1);
    // The 300 from the options goes to the first image and is used up there. The second shows what
    // the format reports, and FakeFormat sets no resolution.
    EXPECT_EQ(sink.dpis, (std::vector<int>{300, 0}));
}

TEST(ImageFile, HeaderOnlyLoad)
{
    MemWorld w;
    FakeFormat raw;
    Builtins b{&raw};
    w.fs.put("C:\\a.raw", fakeFile(5, 7, RGB32_t{}));
    w.fs.put("C:\\bad.raw", {1});
    ImageLIB lib;
    ImageLIB::FileIO none;
    ImgFileInfo_t info;
    // This overload fills in the file's facts and header without a sink. Its failures are a return
    // value of 0, where loading pixels raises 4000, 2000 or 4001 for the same causes.
    EXPECT_EQ(lib.load("C:\\a.raw", info, none, 1), 1);
    EXPECT_EQ(info.pix.width, 5);
    EXPECT_STREQ(info.file.name, "C:\\a.raw");
    EXPECT_EQ(lib.load("C:\\bad.raw", info, none, 1), 0);
    EXPECT_EQ(lib.load("C:\\none.raw", info, none, 1), 0);
    EXPECT_EQ(lib.load("C:\\a.xyz", info, none, 1), 0);
}

TEST(ImageFile, SaveRoundTrip)
{
    MemWorld w;
    FakeFormat raw;
    Builtins b{&raw};
    ImageLIB lib;
    ImageLIB::FileIO none;
    MemPicture pic(5, 3);
    pic.at(4, 2) = RGB32_t{9, 8, 7, 255};
    EXPECT_EQ(lib.save("C:\\out.raw", pic, none, 1), 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(w.fs.get("C:\\out.raw", bytes));
    EXPECT_EQ(bytes.size(), 12u + 15 * 4);
    // Pixel (4, 2) of a picture 5 wide is number 2 * 5 + 4 = 14, and its first byte is the 9 set
    // above.
    EXPECT_EQ(bytes[12 + 14 * 4], 9);

    EXPECT_EQ(codeOf([&] { lib.save("C:\\out.jpeg", pic, none, 1); }), 4001);
    try {
        lib.save("C:\\out.pcx", pic, none, 1);
    } catch (const ImageLIB::Err& e) {
        EXPECT_STREQ(e.xmsg(), "このファイル形式では保存できません。");
    }
    // The handler now returns no save descriptor, so an extension it can load is refused for
    // saving.
    raw.writable = false;
    EXPECT_EQ(codeOf([&] { lib.save("C:\\out2.raw", pic, none, 1); }), 4001);
}

TEST(ImageFile, SaveIndexedBuildsPalette)
{
    MemWorld w;
    FakeFormat raw;
    writesPalette(raw, 16);
    Builtins b{&raw};
    ImageLIB lib;
    ImageLIB::FileIO none;
    // Sixteen pixels, the first transparent and the others of fifteen different reds, just fill
    // the 16 colours asked for.
    MemPicture pic(4, 4, true);
    for (int i = 0; i < 16; ++i)
        pic.px[size_t(i)] = RGB32_t{uint8_t(i * 10), 0, 0, uint8_t(i == 0 ? 0 : 255)};
    EXPECT_EQ(lib.save("C:\\pal.raw", pic, none, 1), 1);
    EXPECT_EQ(raw.pal.transparentCount, 1);
    // The transparent entry is the last one, so the index of an opaque pixel must be below it.
    EXPECT_EQ(raw.pal.transIndex, raw.pal.count - 1);
    EXPECT_LE(raw.pal.count, 16);
    EXPECT_EQ(raw.indices[0], raw.pal.transIndex);
    for (size_t i = 1; i < raw.indices.size(); ++i)
        EXPECT_LT(int(raw.indices[i]), raw.pal.transIndex);
}

TEST(ImageFile, SaveFailureLeavesNoFile)
{
    MemWorld w;
    FakeFormat raw;
    Builtins b{&raw};
    // The 12-byte header fits into the limit, the 60 bytes of pixels do not. The save therefore
    // fails half-way, when the stream already holds data.
    w.fs.setWriteLimit(20);
    ImageLIB lib;
    ImageLIB::FileIO none;
    MemPicture pic(5, 3);
    EXPECT_EQ(codeOf([&] { lib.save("C:\\out.raw", pic, none, 1); }), 2005);
    EXPECT_FALSE(w.fs.exists("C:\\out.raw"));
    EXPECT_EQ(raw.opens, raw.closes);
}

TEST(ImageFile, OrientationIsCorrectedIntoTheSink)
{
    MemWorld w;
    FakeFormat raw;
    Builtins b{&raw};
    auto file = fakeFile(2, 2, RGB32_t{0, 0, 0, 255});
    // Marks two opposite corners by their b value: pixel 0 starts at byte 12, pixel 3 at 12 + 3 *
    // 4 = 24.
    file[12] = 1;        // stored (0, 0)
    file[12 + 12] = 4;   // stored (1, 1)
    w.fs.put("C:\\o.raw", file);
    ImageLIB lib;
    ImageLIB::FileIO none;
    // Where the two marked pixels must land: 0 leaves them, 1 mirrors left and right, 2 turns top
    // and bottom round, 3 does both.
    struct {
        int orientation;
        int x1, y1, x4, y4;
    } cases[] = {{0, 0, 0, 1, 1}, {1, 1, 0, 0, 1}, {2, 0, 1, 1, 0}, {3, 1, 1, 0, 0}};
    for (auto& c : cases) {
        raw.orientation = c.orientation;
        MemSink sink;
        lib.load("C:\\o.raw", sink, none, 1);
        EXPECT_EQ(sink.at(c.x1, c.y1).b, 1) << c.orientation;
        EXPECT_EQ(sink.at(c.x4, c.y4).b, 4) << c.orientation;
    }
}

TEST(ImageFile, EmptyImageIsDamagedBeforeTheSinkSeesIt)
{
    MemWorld w;
    FakeFormat raw;
    // The header in the file says 2 x 2, so the file opens normally and only the format reported
    // afterwards is empty.
    raw.zeroWidth = true;
    Builtins b{&raw};
    w.fs.put("C:\\z.raw", fakeFile(2, 2, RGB32_t{}));
    ImageLIB lib;
    ImageLIB::FileIO none;
    MemSink sink;
    EXPECT_EQ(codeOf([&] { lib.load("C:\\z.raw", sink, none, 1); }), 4002);
    EXPECT_EQ(sink.setFormats, 0);
    EXPECT_EQ(raw.opens, raw.closes);
}

TEST(ImageFile, HandlerWithoutPixelsLoadsItself)
{
    MemWorld w;
    // Overrides loadSelf and saveSelf but not pixio, so the dispatcher gets no pixel interface and
    // hands over the file name instead.
    struct Self : iIMGIO {
        FMTDESC d[2] = {{"QVF", "qvf\0", "QVF形式ﾌｧｲﾙ\0*.qvf\0"}, {nullptr, nullptr, nullptr}};
        DLGINFO info;
        std::string loaded, saved;
        const FMTDESC* loadDesc() override { return d; }
        const FMTDESC* saveDesc() override { return d; }
        DLGINFO* loadPages(DLGUI**, int) override { return &info; }
        DLGINFO* savePages(DLGUI**, int) override { return &info; }
        int readHeader(const char*, ImgFileInfo_t& i, int) override
        {
            i.pix.width = i.pix.height = 1;
            return 1;
        }
        int loadSelf(const char* n, DLGINFO* o, int) override
        {
            // The options must be the very object that loadPages returned, not a copy.
            EXPECT_EQ(o, &info);
            loaded = n;
            return 1;
        }
        int saveSelf(const char* n, DLGINFO*, int) override
        {
            saved = n;
            return 1;
        }
    } self;
    // One byte will do, because readHeader here accepts the file without reading it.
    w.fs.put("C:\\d.qvf", {0});
    iIMGIO* mine[] = {&self};
    ImageLIB::FileIO io{1, mine};
    ImageLIB lib;
    MemSink sink;
    EXPECT_EQ(lib.load("C:\\d.qvf", sink, io, 1), 1);
    EXPECT_EQ(self.loaded, "C:\\d.qvf");
    // The upper-case extension still finds the handler, and the name arrives with its case
    // unchanged.
    EXPECT_EQ(lib.save("C:\\e.QVF", sink, io, 1), 1);
    EXPECT_EQ(self.saved, "C:\\e.QVF");
    // The sink is passed in but stays unused when the handler does the work itself.
    EXPECT_EQ(sink.setFormats, 0);
}

TEST(ImageFile, FlattenedSaveReservesNoTransparentEntry)
{
    MemWorld w;
    FakeFormat raw;
    writesPalette(raw, 16);
    Builtins b{&raw};
    struct FlatPicture : MemPicture {
        using MemPicture::MemPicture;
        // The same flag on the picture's side, so that both parties of the save ask for
        // flattening.
        int caps(PixCaps_t& c) override
        {
            c.flags |= PixCaps_t::kFlatten;
            return 1;
        }
    } pic(4, 4, true);
    for (auto& p : pic.px)
        p = RGB32_t{0, 0, 0, 255};
    pic.px[0] = RGB32_t{0, 0, 0, 0};
    ImageLIB lib;
    ImageLIB::FileIO none;
    // The writer's caps decide: flattening is its request.
    struct FlatRaw : FakeFormat {
        int caps(PixCaps_t& c) override
        {
            c.flags |= PixCaps_t::kFlatten;
            return 1;
        }
    } flat;
    writesPalette(flat, 16);
    // Replaces the table set by b, so "raw" now leads to flat.
    Builtins b2{&flat};
    EXPECT_EQ(lib.save("C:\\f.raw", pic, none, 1), 1);
    // With flattening no pixel stays transparent, so no entry is set aside: -1 stands for none.
    EXPECT_EQ(flat.pal.transIndex, -1);
    EXPECT_EQ(flat.pal.transparentCount, 0);
    // The transparent pixel became the white background.
    EXPECT_EQ(flat.pal.entries[flat.indices[0]], (RGB32_t{255, 255, 255, 255}));
    EXPECT_EQ(flat.pal.entries[flat.indices[1]], (RGB32_t{0, 0, 0, 255}));
}

TEST(ImageFile, ProgressRanges)
{
    MemWorld w;
    FakeFormat raw;
    Builtins b{&raw};
    w.fs.put("C:\\p.raw", fakeFile(2, 10, RGB32_t{}));
    ImageLIB lib;
    ImageLIB::FileIO none;
    MemSink sink;
    StopUI ui;
    sink.myUi = &ui;
    lib.load("C:\\p.raw", sink, none, 1);
    ASSERT_FALSE(ui.seen.empty());
    EXPECT_EQ(ui.seen.front(), 0);
    EXPECT_EQ(ui.seen.back(), 100);
    // Each report must be higher than the one before, so a repeated value fails as well.
    for (size_t i = 1; i < ui.seen.size(); ++i)
        EXPECT_GT(ui.seen[i], ui.seen[i - 1]);

    MemPicture pic(2, 10);
    StopUI sui;
    // A save takes its iUI from the picture, where a load takes it from the sink.
    struct UiPicture : MemPicture {
        using MemPicture::MemPicture;
        iUI* u = nullptr;
        iUI* ui() override { return u; }
    } src(2, 10);
    src.u = &sui;
    lib.save("C:\\q.raw", src, none, 1);
    ASSERT_FALSE(sui.seen.empty());
    EXPECT_EQ(sui.seen.back(), 100);
    // The first two reports of a save must stay within 20, so progress may not jump ahead at the
    // start.
    EXPECT_LE(*std::max_element(sui.seen.begin(), sui.seen.begin() + 2), 20);
}

TEST(ImageFile, RealFilesThroughStdIO)
{
    // No MemWorld: the platform host and StdIO serve the files.
    FakeFormat raw;
    Builtins b{&raw};
    std::string dir = ::testing::TempDir();
    std::string name = dir + "tv_real.raw";
    auto bytes = fakeFile(3, 4, RGB32_t{5, 6, 7, 255});
    // Written with plain stdio, so the load is tested without leaning on the library's own save.
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ImageLIB lib;
    ImageLIB::FileIO none;
    ImgFileInfo_t info;
    ASSERT_EQ(lib.load(name.c_str(), info, none, 1), 1);
    EXPECT_EQ(info.file.size, int64_t(bytes.size()));
    // Size and time come from the platform host here; only their plain sanity can be checked, as
    // the time differs from run to run.
    EXPECT_GT(info.file.written, 0);
    EXPECT_EQ(info.pix.height, 4);

    MemSink sink;
    EXPECT_EQ(lib.load(name.c_str(), sink, none, 1), 1);
    EXPECT_EQ(sink.at(2, 3), (RGB32_t{5, 6, 7, 255}));
    std::string out = dir + "tv_real_out.raw";
    MemPicture pic(2, 2);
    EXPECT_EQ(lib.save(out.c_str(), pic, none, 1), 1);
    // Reading the header back through the library shows that the save was committed under its
    // final name.
    ImgFileInfo_t back;
    EXPECT_EQ(lib.load(out.c_str(), back, none, 1), 1);
    EXPECT_EQ(back.pix.width, 2);
    // The folder is shared with other tests, so the files are removed by name.
    std::remove(name.c_str());
    std::remove(out.c_str());
}

} // namespace image_file_test

/*
 * These tests drive the copy stage from a picture in memory into a sink that keeps what arrives,
 * then compare pixels and run flags. The helper copyRun prepares the sink's format, sets the stage
 * up and runs it, in that order. Other tests ask chooseMode which kind of run two parties share,
 * check how Progress scales and stops, and call the compose functions directly.
 */
#include <gtest/gtest.h>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/core/tests/TestParties.h"

using namespace tvtest;

namespace {
// Runs a copy stage from pic into sink (same size) with the given flags.
void copyRun(MemPicture& pic, MemSink& sink, const PixCaps_t& caps, uint32_t copyFlags, uint32_t bg,
             Progress& prog, int mode = kModeRGB32)
{
    ImgInfo_t img;
    PixInfo_t d = pic.info;
    // The sink sizes its buffers and learns its row width here. Run before this, its putPix would
    // index into empty vectors.
    sink.setFormat(0, img, d, pic.info, 0);
    PixPort src{pic.info, &pic};
    QViFltCopy copy(caps, d, src, prog);
    copy.setup(copyFlags, &bg);
    PixPort dst{d, &sink};
    copy.run(dst, mode);
}
} // namespace

TEST(Copy, FlattensOnlyWithAlphaAndBit15)
{
    MemPicture pic(3, 1, true);
    pic.at(0, 0) = RGB32_t{0, 0, 200, 128};
    pic.at(1, 0) = RGB32_t{1, 2, 3, 0};
    pic.at(2, 0) = RGB32_t{9, 9, 9, 255};
    PixCaps_t caps;
    caps.flags |= PixCaps_t::kFlatten;
    Progress prog;
    MemSink sink;
    copyRun(pic, sink, caps, 0, 0x11FFFFFFu, prog);
    // The expected red is 255 + (200 - 255) * 128 / 255 = 255 - 27 = 228, with the quotient cut
    // toward zero. Blue and green start at 0 and give 255 - 128 = 127.
    EXPECT_EQ(sink.at(0, 0), (RGB32_t{127, 127, 228, 255}));
    // A fully transparent pixel becomes the background word as a whole, so even its alpha byte
    // 0x11 arrives.
    EXPECT_EQ(sink.at(1, 0).word(), 0x11FFFFFFu);
    EXPECT_EQ(sink.at(2, 0), (RGB32_t{9, 9, 9, 255}));
    // MemPicture reports flags of 0, so the opaque mark that the sink records is added by the copy
    // stage.
    EXPECT_EQ(sink.flagsByRow[0], kRunOpaque);

    // The same pixels from a source without alpha are never composed.
    pic.info.hasAlpha = 0;
    MemSink plain;
    copyRun(pic, plain, caps, 0, 0, prog);
    EXPECT_EQ(plain.at(1, 0), (RGB32_t{1, 2, 3, 0}));
    EXPECT_EQ(plain.flagsByRow[0], kRunOpaque);
}

TEST(Copy, Orientation)
{
    MemPicture pic(2, 2);
    pic.at(0, 0) = RGB32_t{1, 0, 0, 255};
    pic.at(1, 0) = RGB32_t{2, 0, 0, 255};
    pic.at(0, 1) = RGB32_t{3, 0, 0, 255};
    pic.at(1, 1) = RGB32_t{4, 0, 0, 255};
    // Blue numbers the pixels 1 2 in the top row and 3 4 in the bottom row. Three corners are
    // enough to tell the orientations apart: mirroring gives 2 1 over 4, and turning upside down
    // gives 3 4 over 1.
    struct {
        uint32_t flags;
        uint8_t tl, tr, bl;
    } cases[] = {
        {0, 1, 2, 3},
        {QViFltCopy::kMirror | QViFltCopy::kFlipTarget, 2, 1, 4},
        {QViFltCopy::kUpsideDown | QViFltCopy::kFlipTarget, 3, 4, 1},
        {QViFltCopy::kUpsideDown, 1, 2, 3},   // bit 0 alone does nothing
        {QViFltCopy::kUpsideDown | QViFltCopy::kMirror | QViFltCopy::kFlipTarget, 4, 3, 2},
    };
    for (auto& c : cases) {
        MemSink sink;
        Progress prog;
        copyRun(pic, sink, PixCaps_t(), c.flags, 0xFFFFFFFF, prog);
        EXPECT_EQ(sink.at(0, 0).b, c.tl) << c.flags;
        EXPECT_EQ(sink.at(1, 0).b, c.tr) << c.flags;
        EXPECT_EQ(sink.at(0, 1).b, c.bl) << c.flags;
    }
}

TEST(Copy, ChoosesIndexAndWideModes)
{
    MemPicture pic(2, 1);
    pic.info.format = kPixIndexed;
    pic.info.pixBit = 8;
    MemSink sink;
    PixPort src{pic.info, &pic};
    PixInfo_t d = pic.info;
    PixPort dst{d, &sink};
    PixCaps_t caps;
    // Both parties still answer -1 to 8-bit runs, so an indexed format on both sides is not
    // enough. Index mode is chosen once source and sink both take such runs.
    EXPECT_EQ(chooseMode(dst, src, caps), kModeRGB32);
    pic.indexed8 = true;
    sink.accept8 = true;
    EXPECT_EQ(chooseMode(dst, src, caps), kModeIndex8);

    // Declaring the 64-bit getPix hides the inherited overloads, and the using declaration brings
    // them back. The buffer is never filled, because this test only chooses a mode and moves no
    // pixels.
    struct Grey16 : MemPicture {
        Grey16() : MemPicture(1, 1) {}
        int getPix(int, int, int count, RGB64_t*, int&) override { return count < 1 ? count : count; }
        using MemPicture::getPix;
    } grey;
    grey.info.format = kPixGrey;
    grey.info.sampleBits = 16;
    PixPort gsrc{grey.info, &grey};
    MemSink wide;
    wide.accept64 = true;
    PixInfo_t wd;
    wd.format = kPixTrue;
    wd.sampleBits = 16;
    PixPort wdst{wd, &wide};
    // Both sides take 64-bit runs here, but the default limit of 8 sample bits keeps the choice at
    // RGB32. Raising maxSampleBits to 16 is what lets the wide mode through.
    EXPECT_EQ(chooseMode(wdst, gsrc, caps), kModeRGB32);
    caps.maxSampleBits = 16;
    EXPECT_EQ(chooseMode(wdst, gsrc, caps), kModeRGB64);
}

TEST(Progress, ReportsAndStops)
{
    StopUI ui;
    Progress p;
    p.ui = &ui;
    p.low = 20;
    p.high = 60;
    p.total = 4;
    p.report(0);
    p.report(1);
    p.report(1);
    p.report(4);
    // Step 1 of 4 maps to 20 + (60 - 20) * 1 / 4 = 30. The second report(1) gives the same value
    // and is not passed on to the UI.
    EXPECT_EQ(ui.seen, (std::vector<int>{20, 30, 60}));
    Progress z;   // a zero total never divides
    z.ui = &ui;
    z.report(0);

    StopUI stop;
    stop.stopAt = 1;
    Progress s;
    s.ui = &stop;
    s.total = 10;
    try {
        s.report(0);
        FAIL();
    } catch (const ImageLIB::Err& e) {
        EXPECT_EQ(e.xerr(), 1002);
    }
}

TEST(Copy, StopBeforeAnyRow)
{
    MemPicture pic(2, 3);
    MemSink sink;
    StopUI stop;
    // The UI refuses at its first call. No row may have been read by then, so progress has to be
    // reported before the first getPix.
    stop.stopAt = 1;
    Progress prog;
    prog.ui = &stop;
    EXPECT_THROW(copyRun(pic, sink, PixCaps_t(), 0, 0, prog), ImageLIB::Err);
    EXPECT_EQ(pic.gets, 0);
}

TEST(Compose, Forms)
{
    RGB32_t bg{255, 255, 255, 255};
    EXPECT_EQ(composeOver(RGB32_t{0, 0, 200, 128}, bg).r, 228);
    RGB64_t w = composeOver(RGB64_t{0, 0, 0, 0}, RGB32_t{1, 2, 3, 4});
    // An alpha of 0 yields the background widened to 16 bits by a factor of 257, so 1 becomes 257
    // and the alpha of 4 becomes 1028.
    EXPECT_EQ(w, (RGB64_t{257, 514, 771, 1028}));
    EXPECT_EQ(composeValue(100, 50, 0), 50);
    // An alpha above 255 counts as fully opaque instead of pushing the result past the foreground
    // value.
    EXPECT_EQ(composeValue(100, 50, 300), 100);
    EXPECT_EQ(composeValue(0, 255, 128), 127);
}

TEST(Copy, WideRunsFlatten)
{
    // This source implements only the 64-bit getPix. Its first pixel is transparent black and the
    // others are opaque black, so just the first one can show the background.
    struct Wide : iPIXIO {
        PixInfo_t info;
        int getPix(int, int, int count, RGB64_t* buf, int& flags) override
        {
            if (count < 1)
                return count;
            for (int i = 0; i < count; ++i)
                buf[i] = RGB64_t{0, 0, 0, uint16_t(i == 0 ? 0 : 65535)};
            flags = 0;
            return count;
        }
    } src;
    src.info.width = 2;
    src.info.height = 1;
    src.info.format = kPixTrue;
    src.info.sampleBits = 16;
    src.info.hasAlpha = 1;
    MemSink sink;
    sink.accept64 = true;
    ImgInfo_t img;
    PixInfo_t d = src.info;
    sink.setFormat(0, img, d, src.info, 0);
    PixCaps_t caps;
    caps.flags |= PixCaps_t::kFlatten;
    caps.maxSampleBits = 16;
    Progress prog;
    PixPort sp{src.info, &src};
    QViFltCopy copy(caps, d, sp, prog);
    uint32_t bg = 0xFF102030u;
    copy.setup(0, &bg);
    PixPort dp{d, &sink};
    // The run below names its mode outright, so the test ends here if the parties would not agree
    // on 64-bit runs.
    ASSERT_EQ(chooseMode(dp, sp, caps), kModeRGB64);
    copy.run(dp, kModeRGB64);
    // Each background byte is doubled into 16 bits, as 0x30 into 0x3030. The word 0xFF102030 holds
    // blue in its lowest byte, which is why 0x3030 comes first.
    EXPECT_EQ(sink.px64[0], (RGB64_t{0x3030, 0x2020, 0x1010, 0xFFFF}));
    EXPECT_EQ(sink.px64[1], (RGB64_t{0, 0, 0, 65535}));
}

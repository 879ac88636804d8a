// The tools' settings records, their limits and the panel's state record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/Pinsel.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/tests/PanelRecords.h"

namespace tool_settings_test {

using P = CmdPanelTools;
using panel_records::storedBack;

using Bytes = std::vector<uint8_t>;

template <class R>
Bytes encoded(const R& r)
{
    // The 0xAA filling makes a byte that encode leaves unwritten differ from the zero that
    // recordBytes puts in the gaps between fields.
    Bytes b(R::kSize, 0xAA);
    r.encode(b.data());
    return b;
}

// A field's little-endian bytes at its offset in a record.
struct Put {
    // Byte offset from the start of the record. The width is 1, 2 or 4 bytes, and the value's
    // higher bits beyond that width are dropped.
    size_t at;
    int width;
    uint32_t bits;
};

Put f32(size_t at, float f)
{
    // Copies the float's bit pattern rather than converting its value: 1.0f becomes 0x3F800000,
    // stored as 00 00 80 3F.
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return {at, 4, v};
}

// A record's bytes: the fields given, zero elsewhere.
Bytes recordBytes(size_t size, std::initializer_list<Put> fields)
{
    // Shifting makes the order little-endian on any host: {8, 2, 0x8000} puts 00 at offset 8 and
    // 80 at offset 9.
    Bytes b(size, 0);
    for (const Put& p : fields)
        for (int i = 0; i < p.width; ++i)
            b[p.at + size_t(i)] = uint8_t(p.bits >> (8 * i));
    return b;
}

TEST(ToolSettingsRecords, SelRectBytesFromTheLayout)
{
    // The origin takes a single byte and the constraint starts at 4, so bytes 1 to 3 are padding
    // and must be written as zero.
    const SelRectSettings r{{.shape = {1, 3, 12.5f, 40.0f}, .corner = 7.0f, .feather = 5, .function = 2}};
    EXPECT_EQ(encoded(r), recordBytes(28, {{0, 1, 1}, {4, 4, 3}, f32(8, 12.5f), f32(12, 40.0f), f32(16, 7.0f),
                                           {20, 4, 5}, {24, 4, 2}}));
}

TEST(ToolSettingsRecords, BrushPaintCanAndHoseBytes)
{
    // The paint's opacity is two bytes wide and its blend mode starts four bytes after it, which
    // leaves bytes 10 and 11 as zero padding.
    const BrushSettings b{.direction = 1, .step = 40, .paint = {0x8000, 3}};
    EXPECT_EQ(encoded(b), recordBytes(16, {{0, 4, 1}, {4, 4, 40}, {8, 2, 0x8000}, {12, 4, 3}}));

    const PaintCanSettings p{.input = 1, .source = 2, .tolerance = 0x12345, .paint = {0x1234, 1}, .antiAlias = 4};
    EXPECT_EQ(encoded(p),
              recordBytes(24, {{0, 4, 1}, {4, 4, 2}, {8, 4, 0x12345}, {12, 2, 0x1234}, {16, 4, 1}, {20, 4, 4}}));

    // Here the opacity follows the one-byte flag at offset 2, the next even offset, so the whole
    // record needs just 8 bytes.
    const ArcSettings a{.connected = 1, .paint = {0xABCD, 2}};
    EXPECT_EQ(encoded(a), recordBytes(8, {{0, 1, 1}, {2, 2, 0xABCD}, {4, 4, 2}}));

    ImageHoseSettings h;
    // Filled from default options. The fields not listed in the expected bytes, which are the
    // mode, both fluctuations and the pen step, must therefore be zero by default.
    h.take(ToolOptions{});
    EXPECT_EQ(encoded(h), recordBytes(36, {f32(8, 1.0f), f32(12, 1.2f), {20, 2, 0xFFFF}, {28, 4, 100}, {32, 4, 1}}));
}

class Settings : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from a panel with default
    // settings.
    CmdPanelTools panel;
};

TEST_F(Settings, SetThenGetGivesTheRecordBack)
{
    const SelEllipseSettings e{{.shape = {1, 2, 50.0f, 60.0f}, .corner = 6, .feather = 10, .function = 1}};
    const SelEllipseSettings back = storedBack(panel, &P::SetSelEllipseSettings, &P::GetSelEllipseSettings, e);
    EXPECT_EQ(encoded(back), encoded(e));
    // Setting the record also updates the objects that do the drawing: the corner count 6 becomes
    // the segments, and the constraint 2 becomes the gesture's size mode.
    EXPECT_EQ(panel.ovalShape.segments, 6);
    EXPECT_EQ(panel.dragGesture.sizeMode, 2);

    const LassoSettings l{
        .input = 2, .drag = 1, .mode = 1, .tolerance = 0x3000, .feather = 3, .function = 2, .antiAlias = 1};
    const LassoSettings lb = storedBack(panel, &P::SetLassoSettings, &P::GetLassoSettings, l);
    EXPECT_EQ(encoded(lb), encoded(l));

    const ImageHoseSettings h{.mode = 7, .sizeFluctuation = 0.6f, .startScale = 0.5f, .endScale = 2.0f,
                              .penStep = 0.25f, .startOpacity = 0x7777, .positionFluctuation = 0.3f,
                              .divisions = 12, .flag = 99};
    // All these values lie within the limits and must come back bit for bit. The flag has no limit
    // that shows here: 99 is kept, and so is -3 in the test below.
    const ImageHoseSettings hb = storedBack(panel, &P::SetImageHoseSettings, &P::GetImageHoseSettings, h);
    EXPECT_EQ(encoded(hb), encoded(h));
}

TEST_F(Settings, OutOfRangeFieldsComeBackLimited)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RectShapeSettings r;
    // One bad value of each kind: 7 comes back as 1, the unknown constraint 9 as 0, the NaN width
    // as 1, and the height is cut to 65535.
    r.shape = {7, 9, nan, 1e9f};
    r.corner = -4.0f;
    r.paint = {5, 12345};
    RectShapeSettings rb = storedBack(panel, &P::SetRectShapeSettings, &P::GetRectShapeSettings, r);
    EXPECT_EQ(rb.shape.origin, 1);
    EXPECT_EQ(rb.shape.constraint, 0);
    EXPECT_EQ(rb.shape.width, 1.0f);
    EXPECT_EQ(rb.shape.height, 65535.0f);
    EXPECT_EQ(rb.corner, 0.0f);
    EXPECT_EQ(rb.paint.blendMode, 1);
    // Infinity is not cut to an upper limit as the height is; it falls back to 0, just as the
    // negative corner did.
    r.corner = inf;
    panel.SetRectShapeSettings(r);
    panel.GetRectShapeSettings(rb);
    EXPECT_EQ(rb.corner, 0.0f);

    // Fewer than three corners make no polygon, so 1 and 2 are raised to 3, while 0 is a value of
    // its own and stays. Negative counts become 0 and large ones stop at 100.
    struct Count {
        int32_t in, out;
    } counts[] = {{0, 0}, {1, 3}, {2, 3}, {3, 3}, {100, 100}, {1000000000, 100}, {-5, 0}};
    for (const Count& c : counts) {
        EllipseShapeSettings e;
        // Starts from the panel's current record, so the corner count is the one field that
        // differs from a valid setting.
        panel.GetEllipseShapeSettings(e);
        e.corner = c.in;
        e = storedBack(panel, &P::SetEllipseShapeSettings, &P::GetEllipseShapeSettings, e);
        EXPECT_EQ(e.corner, c.out) << c.in;
    }

    // The tolerance keeps its low 16 bits instead of being held at a maximum: 0x12000 becomes
    // 0x2000. The unknown input and function fall back to 0, and the anti-alias value stops at 4.
    MagicWandSettings w{.input = 5, .tolerance = 0x00012000, .function = -1, .antiAlias = 9};
    w = storedBack(panel, &P::SetMagicWandSettings, &P::GetMagicWandSettings, w);
    EXPECT_EQ(w.input, 0);
    EXPECT_EQ(w.tolerance, 0x2000);
    EXPECT_EQ(w.function, 0);
    EXPECT_EQ(w.antiAlias, 4);

    // A level out of range falls back to 0 here; it is not moved to the nearest valid level.
    SharpenSettings s{9, 0xFFFF};
    s = storedBack(panel, &P::SetSharpenSettings, &P::GetSharpenSettings, s);
    EXPECT_EQ(s.level, 0);

    // A divisor outside the accepted set is replaced by the default 4 and not rounded to a
    // neighbour: 3 gives 4, but so do 0, -16 and 32.
    struct Mosaic {
        int32_t in, out;
    } mosaics[] = {{16, 16}, {8, 8}, {2, 2}, {1, 1}, {0, 4}, {3, 4}, {-16, 4}, {32, 4}};
    for (const Mosaic& m : mosaics) {
        MosaicSettings ms{m.in, 0xFFFF};
        ms = storedBack(panel, &P::SetMosaicSettings, &P::GetMosaicSettings, ms);
        EXPECT_EQ(ms.level, m.out) << m.in;
    }

    // The water drop and illumination levels are held at the nearest limit, unlike the sharpen
    // level above.
    WaterDropSettings d{1000, 0xFFFF};
    d = storedBack(panel, &P::SetWaterDropSettings, &P::GetWaterDropSettings, d);
    EXPECT_EQ(d.level, 30);
    IlluminationSettings il{-9999, 0xFFFF};
    il = storedBack(panel, &P::SetIlluminationSettings, &P::GetIlluminationSettings, il);
    EXPECT_EQ(il.level, -256);
    // One record can mix both ways: the unknown direction falls back to 0, while the step is held
    // at its maximum of 100.
    BrushSettings b{7, 500, 0xFFFF, 1};
    b = storedBack(panel, &P::SetBrushSettings, &P::GetBrushSettings, b);
    EXPECT_EQ(b.direction, 0);
    EXPECT_EQ(b.step, 100);
    EraserSettings er{4, 7, 0xFFFF};
    er = storedBack(panel, &P::SetEraserSettings, &P::GetEraserSettings, er);
    EXPECT_EQ(er.shape, 0);
    EXPECT_EQ(er.mode, 1);

    // The NaN start scale becomes 1 while the NaN position fluctuation becomes 0, so the
    // replacement depends on the field. The end scale 5 stops at 2, and zero divisions become 1,
    // the least that can be divided by.
    ImageHoseSettings h{.mode = 6, .sizeFluctuation = 0.5f, .startScale = nan, .endScale = 5.0f, .penStep = -inf,
                        .startOpacity = 1, .positionFluctuation = nan, .divisions = 0, .flag = -3};
    h = storedBack(panel, &P::SetImageHoseSettings, &P::GetImageHoseSettings, h);
    EXPECT_EQ(h.mode, 0);
    // A size fluctuation of 0.5 comes back as 0.6 although it lies between accepted values. The
    // comparison allows for float rounding.
    EXPECT_FLOAT_EQ(h.sizeFluctuation, 0.6f);
    EXPECT_EQ(h.startScale, 1.0f);
    EXPECT_EQ(h.endScale, 2.0f);
    EXPECT_EQ(h.penStep, 0.0f);
    EXPECT_EQ(h.positionFluctuation, 0.0f);
    EXPECT_EQ(h.divisions, 1);
    EXPECT_EQ(h.flag, -3);
}

TEST_F(Settings, ResetGivesTheDefaults)
{
    MosaicSettings m{16, 0x1000};
    panel.SetMosaicSettings(m);
    panel.SetEraserSettings(EraserSettings{1, 0, 0x10});
    panel.ResetAllToolSettings();
    EXPECT_EQ(panel.options.mosaicDivisor, 4);
    EXPECT_EQ(panel.options.illuminationBrightness, 20);
    EXPECT_EQ(panel.options.hoseDivisions, 100);
    EXPECT_EQ(panel.options.eraserMode, 1);
    // Full opacity is held without a coverage node, so a null pointer together with strength
    // 0xFFFF shows that nothing is left of the 0x10 set above.
    EXPECT_EQ(panel.eraseCompose.extraCoverage, nullptr);
    EXPECT_EQ(panel.eraseCompose.strength, 0xFFFF);
    // Comparing the whole saved state with that of a new panel also covers the options not checked
    // by name.
    uint8_t a[500], b[500];
    panel.SaveToolState(a);
    CmdPanelTools fresh;
    fresh.SaveToolState(b);
    EXPECT_EQ(std::memcmp(a, b, 500), 0);
}

TEST_F(Settings, ComposeOpacityKeepsAOneChannelNode)
{
    // An opacity below 0xFFFF is kept in two places in the compose, the node's single channel
    // value and the strength, and the two must agree.
    panel.SetBrushSettings(BrushSettings{0, 25, 0x8000, 1});
    ASSERT_NE(panel.paintCompose.extraCoverage, nullptr);
    auto* node = static_cast<QV::FBitmapSimpleColor*>(panel.paintCompose.extraCoverage);
    EXPECT_EQ(node->values.count(), 1);
    EXPECT_EQ(*node->values.at(0), 0x8000);
    EXPECT_EQ(panel.paintCompose.strength, 0x8000);
    RectShapeSettings r;
    // The rectangle tool reads the same paint opacity that was set through the brush record, so
    // changing it for one changes it for the other.
    panel.GetRectShapeSettings(r);
    EXPECT_EQ(r.paint.opacity, 0x8000);
    panel.SetComposeOpacity(panel.paintCompose, 0xFFFF);
    EXPECT_EQ(panel.paintCompose.extraCoverage, nullptr);
}

// One brush stroke, black on a white 16-bit layer, through the paint
// compose at the given level; the layer's red channel row by row.
std::vector<uint16_t> strokeAt(uint16_t level)
{
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(32, 24, false, 16));
    // The layer belongs to the document tree, so the pointer is good only while root lives.
    QV::FBitmap* layer = (*(*root)[0])[0];
    layer->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
    QV::Pinsel engine(layer, nullptr);
    CmdPanelTools panel;
    // The engine must be bound before the colour, tool and opacity are set, so that they can reach
    // the engine that draws the stroke.
    panel.BindEngine(&engine);
    panel.SetColor(QV::Color16{0, 0, 0, 0xFFFF});
    panel.SelectTool(CmdPanelTools::ToolBrush, false);
    panel.SetComposeOpacity(panel.paintCompose, level);
    const QV::TmpPoint<float> a(6.0f, 8.0f), b(25.0f, 15.0f);
    // The engine is driven directly with a press, one move and a release at the move's end point;
    // no window or mouse is involved.
    engine.mouseDown(nullptr, a, 0xFFFF, false, -1);
    engine.mouseMove(nullptr, b, 0xFFFF, false, -1);
    engine.mouseUp(nullptr, b, 0xFFFF, false, -1);
    std::vector<uint16_t> red;
    // Row by row, so pixel (x, y) is at y * width + x and strokes at different levels can be
    // compared index by index.
    for (int y = 0; y < layer->height; ++y)
        for (int x = 0; x < layer->width; ++x) {
            QV::ChannelValues v;
            layer->valuesAt(QV::Point(x, y), v);
            red.push_back(*v.at(0));
        }
    // Unbound while both objects still exist, so the panel holds no pointer to the engine when
    // they are destroyed.
    panel.BindEngine(nullptr);
    return red;
}

TEST(ComposeOpacity, AStrokeAtALevelIsTheFullStrokeWeakened)
{
    const std::vector<uint16_t> full = strokeAt(0xFFFF);
    // Makes sure the full stroke really left a mark; on an empty layer the comparison below would
    // hold for any level.
    int painted = 0;
    for (uint16_t v : full)
        painted += v < 0xFFFF;
    ASSERT_GT(painted, 20);
    for (uint16_t level : {0x0000, 0x2000, 0x8000, 0xC000, 0xFFFE}) {
        const std::vector<uint16_t> got = strokeAt(level);
        int worst = 0;   // rounding of the blend: one unit
        for (size_t i = 0; i < full.size(); ++i) {
            // Black on white, so the missing red is the coverage. A fully black pixel has cover
            // 65535; at level 0x8000 the product divided by 65535 is 32768, and the expected red
            // is 32767. The product can pass the 32-bit range, hence the 64-bit type.
            const int64_t cover = 0xFFFF - full[i];
            const int64_t want = 0xFFFF - cover * level / 0xFFFF;
            worst = std::max(worst, int(std::llabs(int64_t(got[i]) - want)));
        }
        EXPECT_LE(worst, 1) << "level " << level;
    }
}

TEST_F(Settings, StateSavesRestoresAndSavesTheSameBytes)
{
    panel.SetBrushSettings(BrushSettings{2, 60, 0x4000, 2});
    panel.SetLineSettings(LineSettings{{1, 1, 30.0f, 40.0f}, 0x2000, 1});
    panel.SelectTool(CmdPanelTools::ToolEraser, true);
    uint8_t first[500];
    panel.SaveToolState(first);
    // The tool number is stored low byte first in the state's first two bytes.
    EXPECT_EQ(first[0] | first[1] << 8, CmdPanelTools::ToolEraser);
    EXPECT_EQ(first[440], 1);
    EXPECT_EQ(first[480] | first[481] << 8, 59420);
    // A panel with defaults takes the state, so equal bytes on the second save mean that the
    // changed settings really came from the record.
    CmdPanelTools other;
    ASSERT_TRUE(other.RestoreToolState(first, 500));
    EXPECT_EQ(other.CurrentTool(), CmdPanelTools::ToolEraser);
    uint8_t second[500];
    other.SaveToolState(second);
    EXPECT_EQ(std::memcmp(first, second, 500), 0);
    // Zero slots stay zero.
    for (size_t at : {140, 248, 352, 356})
        EXPECT_EQ(first[at] | first[at + 1] | first[at + 2] | first[at + 3], 0) << at;
}

TEST_F(Settings, OnlyTheTwoKnownLengthsAreApplied)
{
    uint8_t saved[500];
    panel.SetMosaicSettings(MosaicSettings{16, 0xFFFF});
    panel.SaveToolState(saved);
    Bytes blob(saved, saved + 500);
    // The lengths lie next to the two accepted ones, 444 and 500, with an empty and a much longer
    // record besides.
    for (size_t len : {size_t(0), size_t(443), size_t(445), size_t(499), size_t(501), size_t(1000)}) {
        CmdPanelTools other;
        Bytes b = blob;
        // Cuts the saved state short or extends it with 0x5A. The front stays valid, so the length
        // is the reason for refusing it.
        b.resize(len, 0x5A);
        EXPECT_FALSE(other.RestoreToolState(b.data(), b.size())) << len;
        // A refused record must leave the defaults alone: the saved divisor is 16, and reading
        // even part of it could show here.
        EXPECT_EQ(other.options.mosaicDivisor, 4) << len;
        EXPECT_EQ(other.CurrentTool(), 0) << len;
    }
    CmdPanelTools old;
    EXPECT_TRUE(old.RestoreToolState(blob.data(), 444));
    EXPECT_EQ(old.options.mosaicDivisor, 16);
    uint8_t after[500];
    old.SaveToolState(after);
    // Just the first 440 bytes are compared; what the short form does not carry may differ from
    // the saved state.
    EXPECT_EQ(std::memcmp(after, saved, 440), 0);
}

// Every field of every record set to a value of its own (within its
// limits): the panel state's bytes, and the same bytes after a restore.
TEST_F(Settings, EveryRecordFieldHasItsBytes)
{
    // The options are written directly, past the Set methods, so nothing limits them on the way
    // in. A new value here has to lie within its limits, or the restore may alter it and the last
    // comparison fails.
    ToolOptions& o = panel.options;
    o.shapeFromCentre = 1; o.shapeConstraint = 3; o.fixedWidth = 123.5f; o.fixedHeight = 456.25f;
    o.cornerRadius = 12.5f; o.cornerCount = 7; o.lineFromCentre = 1; o.lineConstraint = 2;
    o.lineWidth = 77.0f; o.lineHeight = 88.5f; o.selectionFeather = 9; o.selectionFunction = 2;
    o.wandFunction = 1; o.polygonInput = 2; o.polygonDrag = 1; o.polygonClosed = 0; o.lassoInput = 1;
    o.lassoDrag = 1; o.lassoMode = 1; o.lassoTolerance = 0x1234; o.lassoAntiAlias = 3; o.floodInput = 1;
    o.floodTolerance = 0x4321; o.floodAntiAlias = 1; o.bucketSource = 2; o.brushDirection = 2;
    o.brushStep = 55; o.paintOpacity = 0x9876; o.paintBlendMode = 1027; o.airbrushOpacity = 0x1111;
    o.stampOpacity = 0x2222; o.waterDropStrength = 17.0f; o.waterDropOpacity = 0x3333; o.smudgeMix = 1;
    o.eraserShape = 3; o.eraserMode = 0; o.eraserOpacity = 0x4444; o.illuminationBrightness = -100;
    o.illuminationOpacity = 0x5555; o.sharpenStrength = 5; o.sharpenOpacity = 0x6666; o.monoOpacity = 0x7777;
    o.mosaicDivisor = 8; o.mosaicOpacity = 0x8888; o.arcConnected = 1; o.hoseMode = 7;
    o.hoseSizeFluctuation = 0.3f; o.hoseStartScale = 0.5f; o.hoseEndScale = 1.75f; o.hosePenStep = 0.5f;
    o.hoseStartOpacity = 0x9999; o.hosePositionFluctuation = 0.9f; o.hoseDivisions = 250; o.hoseFlag = 0;
    // Two lower-case hex digits a byte and 40 bytes a line, so a line's offset is 40 times its
    // index. The tenth line starts at 360 with 9cffffff, the brightness -100. Options shared by
    // several tools appear in several records: the width 123.5 (0000f742) occurs again and again,
    // so changing one option moves bytes in many places.
    const char* golden =
        "0000000001000000030000000000f7420020e4430000484109000000020000000100000003000000"
        "0000f7420020e4430700000009000000020000000200000001000000090000000200000001000000"
        "01010000341200000900000002000000030000000100000021430000010000000100000002000000"
        "37000000769800000304000011110000222200000000000001000000030000000000f7420020e443"
        "00004841769800000304000001000000030000000000f7420020e443070000007698000003040000"
        "02000000010076980304000001000000020000002143000076980000030400000100000011000000"
        "33330000010000000000000001000000030000000000f7420020e443000048417698000003040000"
        "01000000030000000000f7420020e443070000007698000003040000020000000100769801000000"
        "0200000000009a420000b14276980000030400000300000000000000444400000000000000000000"
        "9cffffff555500000500000066660000777700000800000088880000070000009a99993e0000003f"
        "0000e03f0000003f999900006666663ffa0000000000000076980000030400000100769803040000"
        "01000000000000000000000010010000420200000000000000000000010000000000000001000000"
        "1ce80000640000006400000018010000c8000000";
    uint8_t first[500];
    panel.SaveToolState(first);
    std::string hex;
    for (uint8_t b : first) {
        // The high half of the byte goes first, which matches the way the expected text is
        // written.
        static const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    EXPECT_EQ(hex, golden);
    CmdPanelTools other;
    ASSERT_TRUE(other.RestoreToolState(first, 500));
    uint8_t second[500];
    other.SaveToolState(second);
    EXPECT_EQ(std::memcmp(first, second, 500), 0);
}

} // namespace tool_settings_test

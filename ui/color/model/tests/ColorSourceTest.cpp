/*
 * Checks how colour sources (plain, gradient, tone gradient and texture) are stored and turned
 * into bitmaps. Saved records are compared byte for byte with expected bytes and then loaded into
 * a fresh object, so a mistake made alike in saving and loading still shows. Previews and paint
 * sources are compared with bitmaps built straight from the engine's ramp, shape and scaling
 * functions. Save and Load answer 1 for success and 0 for refusal; the methods that make bitmaps
 * return null when they cannot, and otherwise the test owns the result.
 */
#include "ui/color/model/ColorSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/geometry/gradient/GradationRamp.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "ui/color/model/tests/SourceBytes.h"

namespace tvcolor {
namespace {

using namespace tvcolor::testing;

// A Save that does not answer 1 is reported here, yet the bytes still come back, so the caller's
// comparison runs as well.
Bytes saved(CColorBase& source)
{
    return written([&](QV::ARCBase& ar) { EXPECT_EQ(source.Save(ar), 1); });
}

// The bytes are taken by value so that they outlive the archive reading them. Load's own answer is
// returned, which lets callers test success and refusal alike.
int loadFrom(CColorBase& source, Bytes bytes)
{
    QV::MemArc in(bytes.data(), static_cast<int32_t>(bytes.size()));
    return source.Load(in);
}

// Two ends match when they hold the same values in the same order and have the same grow step. The
// grow step is part of the stored record, so losing it in a round trip counts as a difference.
bool sameEnds(const QV::ChannelValues& a, const QV::ChannelValues& b)
{
    if (a.count() != b.count() || a.growBy != b.growBy)
        return false;
    for (int i = 0; i < a.count(); ++i)
        if (*a.at(i) != *b.at(i))
            return false;
    return true;
}

void expectSameSettings(const GradientSettings& a, const GradientSettings& b)
{
    EXPECT_TRUE(sameEnds(a.endA, b.endA));
    EXPECT_TRUE(sameEnds(a.endB, b.endB));
    // std::tie makes a tuple of references, so the settings must come in by reference: taken by
    // value, the tuple would refer to a parameter that is already gone.
    const auto rest = [](const GradientSettings& s) {
        return std::tie(s.backAndForth, s.middle, s.ratio, s.repeat, s.distortion, s.shape, s.colourModel);
    };
    EXPECT_EQ(rest(a), rest(b));
}

TEST(ColorSource, PlainColourRecord)
{
    CColorSimple red(QV::Color16(0xFFFF, 0, 0, 0xFFFF));
    // The kind is a 32-bit integer, low byte first, followed by red, green, blue and alpha as
    // 16-bit values, also low byte first: 4 + 4 * 2 = 12 bytes.
    EXPECT_EQ(saved(red), (Bytes{1, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255, 255}));

    CColorSimple back;
    // Eight different bytes reveal a swapped component as well as a swapped byte order: 1, 2 must
    // read as 0x0201.
    ASSERT_EQ(loadFrom(back, {1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), 1);
    EXPECT_EQ(back.colour, QV::Color16(0x0201, 0x0403, 0x0605, 0x0807));
    EXPECT_EQ(back.GetKind(), KindSimple);
}

// Builds the expected record by hand: kind, two ends of 18 bytes, the back-and-forth byte, middle,
// ratio, repeat, distortion, shape and, if asked for, the colour model. That is 4 + 2 * 18 + 1 + 2
// * 4 + 3 * 4 = 61 bytes, or 65 with the model. The values must stay equal to those the two record
// tests pass to their constructors.
Bytes gradientFixture(int32_t kind, bool withModel)
{
    Bytes b;
    putI32(b, kind);
    putEnd(b, 0x1111, 0x2222, 0x3333);
    putEnd(b, 0xFFFF, 0x8080, 0);
    b.push_back(1);
    putF32(b, 0.25f);
    putF32(b, 0.75f);
    putI32(b, 4);
    putI32(b, 2);
    putI32(b, 6);
    if (withModel)
        putI32(b, 3);
    return b;
}

// The gradient writes its kind's fixture and reads it back.
template <class Grad>
void expectGradientRecord(Grad& grad, int32_t kind, bool withModel, size_t size)
{
    const Bytes fixture = gradientFixture(kind, withModel);
    // ASSERT leaves just this helper, not the test that called it, so nothing that depends on the
    // record should follow the call there.
    ASSERT_EQ(fixture.size(), size);
    EXPECT_EQ(saved(grad), fixture);

    Grad back;
    ASSERT_EQ(loadFrom(back, fixture), 1);
    expectSameSettings(back.g, grad.g);
    EXPECT_EQ(back.GetKind(), kind);
}

TEST(ColorSource, GradientRecord)
{
    // Repeat, distortion, shape and model get different numbers (4, 2, 6, 3), so two fields stored
    // in swapped order are noticed.
    CColorGrad grad(rgb(0x1111, 0x2222, 0x3333), rgb(0xFFFF, 0x8080, 0), 1, 0.25f, 0.75f, 4, 2, 6, 3);
    expectGradientRecord(grad, KindGrad, true, 65);
}

TEST(ColorSource, ToneGradientRecordHasNoColourModel)
{
    CColorToneGrad tone(rgb(0x1111, 0x2222, 0x3333), rgb(0xFFFF, 0x8080, 0), 1, 0.25f, 0.75f, 4, 2, 6);
    expectGradientRecord(tone, KindToneGrad, false, 61);
}

// Makes a 5 x 3 image with 16-bit channels in which all 45 samples differ, so a swapped channel,
// row or column is noticed. A row spans 4 * 700 = 2800, less than the row step of 3000, and a
// channel spans 8800, less than the channel step of 20000. The largest sample is 40000 + 6000 +
// 2800 = 48800, which still fits in 16 bits.
QV::FBitmap* smallImage()
{
    auto* image = QV::FBitmapRGB::create(5, 3, false, false, 16);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 3; ++y) {
            uint16_t row[5];
            for (int x = 0; x < 5; ++x)
                row[x] = static_cast<uint16_t>(c * 20000 + y * 3000 + x * 700);
            image->channel(c)->writeRun(QV::Point(0, y), 5, row, false);
        }
    return image;
}

TEST(ColorSource, TextureRecordIsTheKindThenThePlainNodeRecord)
{
    CColorTexture texture(smallImage());
    ASSERT_TRUE(texture.hasImage());
    // The thumbnail is square although the image is 5 x 3; its size does not follow the image's
    // proportions.
    EXPECT_EQ(texture.thumbnail->width, 32);
    EXPECT_EQ(texture.thumbnail->height, 32);

    const Bytes expected =
        withKind(KindTexture, written([&](QV::ARCBase& ar) { texture.image->write(ar, nullptr); }));
    ASSERT_EQ(saved(texture), expected);
    EXPECT_EQ(loadFrom(texture, expected), 1) << "loading over an image replaces it";

    CColorTexture back;
    ASSERT_EQ(loadFrom(back, expected), 1);
    ASSERT_TRUE(back.hasImage());
    EXPECT_EQ(back.image->width, 5);
    EXPECT_EQ(back.image->height, 3);
    // Both images compared here have been through Load, since texture was reloaded above; the link
    // to the first image is the byte comparison.
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(back.image->channel(c)->pixelAt(QV::Point(x, y)),
                          texture.image->channel(c)->pixelAt(QV::Point(x, y)));

    // Kind 5 inside the record stays 5.
    Bytes inert = expected;
    // The kind is stored low byte first, so changing byte 0 is enough to change the number, and
    // the image part stays as it was.
    inert[0] = 5;
    CColorTexture five;
    ASSERT_EQ(loadFrom(five, inert), 1);
    EXPECT_EQ(five.GetKind(), KindTextureInert);
}

TEST(ColorSource, TextureOfARefusedNodeIsDamaged)
{
    // A flat-colour node is no image.
    QV::FBitmapSimpleColor flat(QV::Color16(1, 2, 3, 0xFFFF));
    // The record has the texture's kind in front and a complete node behind it, so it is the type
    // of the node that makes Load answer 0.
    const Bytes record = withKind(KindTexture, written([&](QV::ARCBase& ar) { flat.write(ar, nullptr); }));
    CColorTexture t;
    EXPECT_EQ(loadFrom(t, record), 0);
    EXPECT_FALSE(t.hasImage());

    // Nothing to write without an image.
    QV::BuffArc arc;
    EXPECT_EQ(t.Save(arc), 0);
}

TEST(ColorSource, TextureTooLargeIsRefused)
{
    // The limit is inclusive: a width of kMaxTextureSide passes and one more is refused. The
    // height stays 2 throughout, so the width alone decides, also in the empty case.
    std::unique_ptr<QV::FBitmap> wide(new QV::FBitmap16Bit(kMaxTextureSide + 1, 2, 0));
    std::unique_ptr<QV::FBitmap> fits(new QV::FBitmap16Bit(kMaxTextureSide, 2, 0));
    EXPECT_FALSE(acceptableTexture(wide.get()));
    EXPECT_TRUE(acceptableTexture(fits.get()));
    std::unique_ptr<QV::FBitmap> empty(new QV::FBitmap16Bit(0, 2, 0));
    EXPECT_FALSE(acceptableTexture(empty.get()));
}

// Every way a gradient record can be damaged answers 0.
TEST(ColorSource, DamagedGradientRecords)
{
    const Bytes good = gradientFixture(KindGrad, true);
    struct Damage {
        const char* what;
        size_t offset;   // of an int32 to replace
        int32_t value;
    };
    // Offsets follow the fixture: the kind is at 0, and the first end has its inline count at 4,
    // three 16-bit values from 8, its further count at 14 and its grow step at 18. Several values
    // sit just past a limit: 5 where 4 is the most, 253 against 252, 1025 against 1024.
    const Damage cases[] = {
        {"inline count above 4", 4, 5},
        {"negative inline count", 4, -1},
        {"negative further count", 14, -1},
        {"further count above 252", 14, 253},
        {"huge further count", 14, 0x7FFFFFFF},
        {"grow step 0", 18, 0},
        {"negative grow step", 18, -16},
        {"grow step above 1024", 18, 1025},
    };
    for (const Damage& d : cases) {
        Bytes b = good;
        // Writes the value low byte first. Going through uint32_t makes the shifts work on the bit
        // pattern, so -1 becomes four bytes of 0xFF.
        for (int i = 0; i < 4; ++i)
            b[d.offset + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(d.value) >> (8 * i));
        CColorGrad g;
        EXPECT_EQ(loadFrom(g, b), 0) << d.what;
    }
    // Every cut short of the whole record.
    for (size_t n = 0; n < good.size(); ++n) {
        // Lengths 0 to 64 are tried, so the data ends in or before every field of the 65-byte
        // record. The source is new for each cut, so nothing from an earlier load can help.
        CColorGrad g;
        EXPECT_EQ(loadFrom(g, Bytes(good.begin(), good.begin() + static_cast<long>(n))), 0) << n;
    }
    // A plain record has 12 bytes, so lengths 0 to 11 are too short. Bytes(n, 1) is n bytes of
    // value 1.
    for (size_t n = 0; n < 12; ++n) {
        CColorSimple s;
        EXPECT_EQ(loadFrom(s, Bytes(n, 1)), 0) << n;
    }
}

TEST(ColorSource, FurtherValuesTravel)
{
    // Three values and three added ones make six. A record keeps at most 4 values of an end
    // inline, so the rest must travel in the further part, which the three-value fixture leaves
    // empty.
    QV::ChannelValues five = rgb(1, 2, 3);
    five.add(4);
    five.add(5);
    five.add(6);
    CColorGrad g(five, five, 0, 0.5f, 0.75f, 1, 0, 2, 0);
    const Bytes b = saved(g);
    CColorGrad back;
    ASSERT_EQ(loadFrom(back, b), 1);
    EXPECT_TRUE(sameEnds(back.g.endA, five));
    // Saving the loaded copy must give the same bytes again, which covers endB and the other
    // settings that are not compared one by one.
    EXPECT_EQ(saved(back), b);
}

TEST(ColorSource, PlainPreviewIsTheFlatColour)
{
    CColorSimple c(QV::Color16(100, 200, 300, 7));
    // The rectangle is left, top, right, bottom, and its size is the plain difference: 19 - 1 = 18
    // wide, 17 - 1 = 16 high.
    std::unique_ptr<QV::FBitmap> p(c.makePreview({1, 1, 19, 17}));
    ASSERT_NE(p, nullptr);
    auto* flat = dynamic_cast<QV::FBitmapSimpleColor*>(p.get());
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->width, 18);
    EXPECT_EQ(flat->height, 16);
    // The alpha of 7 does not reach the preview: the flat bitmap carries three values.
    ASSERT_EQ(flat->values.count(), 3);
    EXPECT_EQ(*flat->values.at(0), 100);
    EXPECT_EQ(*flat->values.at(1), 200);
    EXPECT_EQ(*flat->values.at(2), 300);
    // Left equals right here, so the width is 0 and there is nothing to build.
    EXPECT_EQ(c.makePreview({0, 0, 0, 5}), nullptr);
}

// Compares the pixels of row 0 in each channel. Null, width and channel count are checked first
// with ASSERT, so the loops do not run past the end of either bitmap.
void expectSameRamp(QV::FBitmap* a, QV::FBitmap* b)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->width, b->width);
    ASSERT_EQ(a->channelCount(), b->channelCount());
    for (int c = 0; c < a->channelCount(); ++c)
        for (int x = 0; x < a->width; ++x)
            ASSERT_EQ(a->channel(c)->pixelAt(QV::Point(x, 0)), b->channel(c)->pixelAt(QV::Point(x, 0))) << c << ',' << x;
}

// The numbers must be exactly equal, so the preview has to use the very points the reference is
// given, not nearby ones.
void expectSameGeometry(const QV::FBitmapGrad& a, const QV::FBitmapGrad& b)
{
    const auto geometry = [](const QV::FBitmapGrad& g) {
        return std::tie(g.shape, g.dx, g.dy, g.lengthSquared, g.startProjection, g.centreX, g.centreY, g.length, g.rx,
                        g.ry, g.startAngle);
    };
    EXPECT_EQ(geometry(a), geometry(b));
}

// The preview's node against one built straight from the shape table.
TEST(ColorSource, GradientPreviewFollowsTheShapeTable)
{
    using P = QV::FBitmapGrad::PointF;
    const PreviewRect r{1, 1, 20, 18};   // 19 x 17
    struct ShapeCase {
        int shape;
        void (*place)(QV::FBitmapGrad&);
    };
    // The centre (9, 8) is half of 19 and 17, rounded down. Shapes 0 and 99 are unknown and fall
    // back to the line of shape 2. The lambdas capture nothing, which is what lets them convert to
    // a plain function pointer.
    const ShapeCase cases[] = {
        {2, [](QV::FBitmapGrad& n) { n.setLinear(P(1, 1), P(19, 1)); }},
        {3, [](QV::FBitmapGrad& n) { n.setCircle(P(9, 8), P(19, 8)); }},
        {4, [](QV::FBitmapGrad& n) { n.setEllipse(P(9, 8), P(19, 4)); }},
        {5, [](QV::FBitmapGrad& n) { n.setSquareHalf(P(9, 8), 9); }},
        {6, [](QV::FBitmapGrad& n) { n.setRectangle(P(9, 8), P(19, 4)); }},
        {7, [](QV::FBitmapGrad& n) { n.setAngular(P(9, 8), P(19, 8)); }},
        {0, [](QV::FBitmapGrad& n) { n.setLinear(P(1, 1), P(19, 1)); }},
        {99, [](QV::FBitmapGrad& n) { n.setLinear(P(1, 1), P(19, 1)); }},
    };
    const QV::ChannelValues a = rgb(0, 0x4000, 0xFFFF), b = rgb(0xFFFF, 0x2000, 0);
    for (const ShapeCase& c : cases) {
        for (int tone = 0; tone < 2; ++tone) {
            SCOPED_TRACE(::testing::Message() << "shape " << c.shape << " tone " << tone);
            std::unique_ptr<CColorGrad> source;
            if (tone)
                source = std::make_unique<CColorToneGrad>(a, b, 1, 0.3f, 0.75f, 3, 1, c.shape);
            else
                source = std::make_unique<CColorGrad>(a, b, 1, 0.3f, 0.75f, 3, 1, c.shape, 2);
            std::unique_ptr<QV::FBitmap> made(source->makePreview(r));
            auto* node = dynamic_cast<QV::FBitmapGrad*>(made.get());
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->width, 19);
            EXPECT_EQ(node->height, 17);

            QV::FBitmapGrad reference(19, 17, 0);
            // A tone gradient has no colour model, so its reference uses 0 for it, and 32 instead
            // of 512 as the last argument.
            reference.setRamp(QV::makeGradationRamp(a, b, 1, 0.3f, 0.75f, 3, 1, tone ? 0 : 2, tone ? 32 : 512));
            c.place(reference);
            expectSameRamp(node->ramp, reference.ramp);
            expectSameGeometry(*node, reference);
        }
    }
}

TEST(ColorSource, GradientWithoutARampHasNoPreview)
{
    // One end has two values and the other three, so no ramp can be made between them. Both
    // methods must then return null rather than a node without a ramp.
    QV::ChannelValues two;
    two.add(1);
    two.add(2);
    CColorGrad g(two, QV::ChannelValues(QV::Color16(1, 2, 3, 4)), 0, 0.5f, 0.75f, 1, 0, 2, 0);
    EXPECT_EQ(g.makePreview({0, 0, 10, 10}), nullptr);
    EXPECT_EQ(g.makePaintSource(), nullptr);
}

TEST(ColorSource, PaintSourceHasTheRampAndShapeButNoSize)
{
    const QV::ChannelValues a = rgb(0, 0, 0), b = rgb(0xFFFF, 0xFFFF, 0xFFFF);
    CColorGrad g(a, b, 0, 0.5f, 0.75f, 2, 0, 4, 0);
    std::unique_ptr<QV::FBitmapGrad> node(g.makePaintSource());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->width, 0);
    EXPECT_EQ(node->shape, 4);
    // Asking the node for channel 0 gives the ramp itself, the same object and not a copy.
    EXPECT_EQ(node->channel(0), node->ramp);
    std::unique_ptr<QV::FBitmap> reference(QV::makeGradationRamp(a, b, 0, 0.5f, 0.75f, 2, 0, 0, 512));
    expectSameRamp(node->ramp, reference.get());
}

// Without a size it still paints wherever it is merged: one end of the
// line black, the other white.
TEST(ColorSource, PaintSourcePaintsAcrossALayer)
{
    CColorGrad g(rgb(0, 0, 0), rgb(0xFFFF, 0xFFFF, 0xFFFF), 0, 0.5f, 0.75f, 1, 0, QV::FBitmapGrad::ShapeLinear, 0);
    std::unique_ptr<QV::FBitmapGrad> node(g.makePaintSource());
    ASSERT_NE(node, nullptr);
    node->setGeometry(QV::TmpPoint<float>(0, 0), QV::TmpPoint<float>(300, 0));
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(300, 100, false, false, 16));
    // The layer starts at mid-grey, so a sample the merge left untouched would fail both limits
    // below.
    layer->fill(QV::ChannelValues(QV::Color16{0x8000, 0x8000, 0x8000, 0xFFFF}), false);
    const QV::Array<QV::FBitmap*> noMasks;
    layer->mergeFrom(1, node.get(), noMasks, false, false, false, nullptr);
    // The samples lie 5 pixels from either end, in different rows. An even ramp over 300 pixels
    // gives about 65535 * 5 / 300 = 1092 at one end, under 0x2000 (8192), and about 64443 at the
    // other, over 0xE000 (57344). Using min and max leaves open which end is black.
    const uint16_t a = layer->channel(0)->valueAt(QV::Point(5, 50)), b = layer->channel(0)->valueAt(QV::Point(295, 90));
    EXPECT_LT(std::min(a, b), 0x2000);
    EXPECT_GT(std::max(a, b), 0xE000);
}

TEST(ColorSource, TexturePreviewStretchesTheThumbnail)
{
    CColorTexture t(smallImage());
    std::unique_ptr<QV::FBitmap> p(t.makePreview({1, 1, 19, 17}));
    ASSERT_NE(p, nullptr);
    // The reference is scaled from the 32 x 32 thumbnail and not from the 5 x 3 image, so a
    // preview taken from the image itself could differ.
    std::unique_ptr<QV::FBitmap> reference(QV::scaledCopy(t.thumbnail, 18, 16, true, QV::ScaleAverage, nullptr));
    ASSERT_EQ(p->width, 18);
    ASSERT_EQ(p->height, 16);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 18; ++x)
                ASSERT_EQ(p->channel(c)->pixelAt(QV::Point(x, y)), reference->channel(c)->pixelAt(QV::Point(x, y)));
    CColorTexture none;
    EXPECT_EQ(none.makePreview({0, 0, 5, 5}), nullptr);
}

} // namespace
} // namespace tvcolor

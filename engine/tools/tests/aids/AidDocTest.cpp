// The document Aids equal the landed document operations called directly,
// one record each; sizes no document may hold change nothing.
#include "../edit/EditFixtures.h"
#include "engine/geometry/transform/DocumentGeometry.h"
#include "engine/tools/aids/AidDoc.h"

namespace QV::tooltest {
namespace {

// Runs each document Aid through the engine and the matching document operation on a separately
// built equal tree, then compares the two results. The twin has to match the fixture's document
// pixel for pixel before either side runs, so a change to the fixture's contents must be repeated
// in it. Further tests cover arguments that must leave no trace and the exact display names.
class AidDocTest : public EditTest {
protected:
    // The same document as the fixture's, made again.
    std::unique_ptr<FBitmapRoot> twin()
    {
        std::unique_ptr<FBitmapRoot> r(newDocumentTree(kW, kH, true, 8));
        FBitmap* l = (*(*r)[0])[0];
        l->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
        for (int y = 0; y < l->height; ++y)
            for (int x = 0; x < l->width; ++x) {
                // The value depends on both coordinates, so moved or mirrored pixels show up: (10,
                // 20) gives 3000 + 140 = 3140 in red and 1570 in green.
                const uint16_t v = static_cast<uint16_t>((x * 300 + y * 7) & 0xFFFF);
                l->setValuesAt(Point(x, y), ChannelValues(Color16{v, static_cast<uint16_t>(v / 2), 0x4000, 0xFFFF}),
                               false);
            }
        return r;
    }
};

struct DocCase {
    const char* name;
    // Builds a new Aid per call; the raw pointer goes straight to startAid.
    std::function<Pinsel::Aid*()> make;
    // Returns the operation's undo list, which the caller has to delete.
    std::function<FBitmap::UndoAry*(FBitmap*)> direct;
};

TEST_F(AidDocTest, EachEqualsTheDocumentOperationAndIsOneRecord)
{
    // AidDocRev and docRev take their two flags in opposite order: mirror is (true, false) for the
    // Aid but (false, true) for the operation.
    const DocCase cases[] = {
        {"rot90", [] { return new Pinsel::AidDocRot90(nullptr, 1); },
         [](FBitmap* r) { return docRot90(r, 1, true, true, true, nullptr); }},
        {"rot180", [] { return new Pinsel::AidDocRot90(nullptr, 2); },
         [](FBitmap* r) { return docRot90(r, 2, true, true, true, nullptr); }},
        {"mirror", [] { return new Pinsel::AidDocRev(nullptr, true, false); },
         [](FBitmap* r) { return docRev(r, false, true, true, true, true, nullptr); }},
        {"flip", [] { return new Pinsel::AidDocRev(nullptr, false, true); },
         [](FBitmap* r) { return docRev(r, true, false, true, true, true, nullptr); }},
        {"scale", [] { return new Pinsel::AidDocScale(nullptr, 0.5f, 1.5f); },
         [](FBitmap* r) { return docScale(r, 0.5f, 1.5f, true, true, true, nullptr, 0); }},
        // Odd differences: the extra pixel goes right and down (-3 / 2 = -1).
        {"size centred", [] { return new Pinsel::AidDocSize(nullptr, kW + 3, kH - 3); },
         [](FBitmap* r) {
             const Point shift(1, -1);
             return docSize(r, kW + 3, kH - 3, &shift, true, true, true, nullptr);
         }},
        {"crop", [] { return new Pinsel::AidDocSize(nullptr, 50, 40, -10, -20); },
         [](FBitmap* r) {
             const Point shift(-10, -20);
             return docSize(r, 50, 40, &shift, true, true, true, nullptr);
         }},
    };
    for (const DocCase& c : cases) {
        // The count of one record below is absolute, so every case needs an engine with nothing
        // pushed yet.
        remake();
        const std::string before = snapshot(root.get());
        engine->startAid(c.make());
        std::unique_ptr<FBitmapRoot> other(twin());
        // Declared after the twin, so the list is destroyed before the tree it was made from.
        std::unique_ptr<FBitmap::UndoAry> list(c.direct(other.get()));
        EXPECT_EQ(snapshot(root.get(), false), snapshot(other.get(), false)) << c.name;
        // Fatal, because undoLast needs a record to take back.
        ASSERT_EQ(engine->pushed.size(), 1u) << c.name;
        undoLast();
        EXPECT_EQ(snapshot(root.get()), before) << c.name;
    }
}

TEST_F(AidDocTest, SizesNoDocumentMayHoldChangeNothing)
{
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidDocSize(nullptr, 0, 10));
    // One more than 65535, the largest 16-bit size.
    engine->startAid(new Pinsel::AidDocSize(nullptr, 65536, 10));
    engine->startAid(new Pinsel::AidDocScale(nullptr, std::nanf(""), 1.0f));
    engine->startAid(new Pinsel::AidDocScale(nullptr, 1e6f, 1.0f));
    // A width of 200 would shrink to 0.2, less than one pixel.
    engine->startAid(new Pinsel::AidDocScale(nullptr, 0.001f, 1.0f));
    // Four quarter turns are a full turn, and the next line flips neither axis: both would leave
    // the picture as it was, so no record is expected.
    engine->startAid(new Pinsel::AidDocRot90(nullptr, 4));
    engine->startAid(new Pinsel::AidDocRev(nullptr, false, false));
    EXPECT_EQ(snapshot(root.get()), before);
    EXPECT_TRUE(engine->pushed.empty());
    // A refused Aid must not stay active either.
    EXPECT_EQ(engine->activeAid(), nullptr);
}

TEST_F(AidDocTest, DisplayNames)
{
    EXPECT_STREQ(Pinsel::AidDocRot90(nullptr, 1).displayName(), "ドキュメント90度回転");
    EXPECT_STREQ(Pinsel::AidDocRev(nullptr, true, false).displayName(), "ドキュメント鏡像反転");
    EXPECT_STREQ(Pinsel::AidDocScale(nullptr, 1, 1).displayName(), "ドキュメント拡大縮小");
    // The comparison is byte for byte: this name has half-width katakana where the scale name has
    // full-width.
    EXPECT_STREQ(Pinsel::AidDocSize(nullptr, 1, 1).displayName(), "ドキュメントｻｲｽﾞ変更");
}

} // namespace
} // namespace QV::tooltest

// Adjustment layers from the layer book: the eight kinds as made, their
// place and undo, and the settings button's choice of editor.
#include "ui/books/layers/AdjustmentLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/tests/PhotoPixels.h"
#include "engine/tools/tests/ToolFixtures.h"
#include "filters/engines/color/FilterHLS.h"
#include "filters/engines/color/FilterReplace.h"
#include "filters/framework/layers/AdjustmentLayer.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterColorBrance3.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/framework/point/FilterToneCurve.h"
#include "ui/books/layers/AdjustmentEditing.h"

namespace adjustment_layers_test {

using namespace tv::books::layers;
using QV::FBitmap;

// The small size keeps the test gradient within 16 bits: at the last pixel, x 35 and y 19, the
// values are 35 * 1800 = 63000, 19 * 3000 = 57000 and 35 * 19 * 97 = 64505. A larger picture would
// make them wrap around.
constexpr int kW = 36;
constexpr int kH = 20;

// Casts without a check, so call it only for a layer whose type is already known to be
// TypeFilterPixBlk. A missing filter, or one of another class family, gives an empty string and so
// fails the comparison.
const char* ClassOf(const FBitmap* layer)
{
    auto* f = dynamic_cast<const QV::Pinsel::Filter*>(static_cast<const QV::FBitmapFilterPixBlk*>(layer)->filter);
    return f ? f->className() : "";
}

// Builds a complete document and engine for each test and sets up t, the target handed to the
// layer operations. The parameter is the depth: 1 makes 8-bit bitmaps and 2 makes 16-bit ones.
class AdjustmentLayersTest : public ::testing::TestWithParam<int> {
protected:
    // May be called several times in one test; each call throws away the former document and
    // starts again. The photo form uses a larger picture with photograph-like pixels in place of
    // the gradient.
    void Make(int depth, bool photo = false)
    {
        w = photo ? 192 : kW;
        h = photo ? 128 : kH;
        // The target holds bare pointers into the image and the engine, so it is emptied before
        // they go. The image then goes before the engine, in the same order as in TearDown.
        t = LayerTarget();
        imageHolder.reset();
        engineHolder.reset(new TvkPinsel);
        imageHolder.reset(new DocImage);
        QV::installFilterLayers();
        QV::QVGlobal::install(&host);
        appHooks().engine = engineHolder.get();
        DocImage& image = *imageHolder;
        QV::FBitmapRoot* root = QV::newDocumentTree(w, h, false, depth == 1 ? 8 : 16);
        // The tree has two levels above the layers: the root's first child is the layer group, and
        // that group's first child is the background.
        FBitmap* data = (*root)[0];
        FBitmap* bg = (*data)[0];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bg->setValuesAt(QV::Point(x, y), photo ? QV::tooltest::photoPixel(x, y, depth) : QV::ChannelValues(QV::Color16{
                                    uint16_t(x * 1800), uint16_t(y * 3000), uint16_t((x * y) * 97), 0xFFFF}),
                                false);
        FBitmap* top = QV::FBitmapRGB::create(w, h, false, false, depth == 1 ? 8 : 16);
        QV::resetMaskAtDepth(top, 0);
        // The group now has two children, which is the count the tests start from.
        data->addChild(top, false);
        image.SetDepth(depth);
        image.BindTree(root);
        image.SelectTarget(0, 0);
        t.image = &image;
        t.engine = engineHolder.get();
        // Taken after BindTree, when the image has its tree. Selecting child 0, the background,
        // leaves a layer above it, so a new layer has to go in between and not simply on top.
        t.group = image.layerGroup();
        t.selected = 0;
    }
    // The globals point at objects of this fixture, so they are cleared here, or they would still
    // point there once the fixture is gone.
    void TearDown() override
    {
        imageHolder.reset();
        engineHolder.reset();
        appHooks() = AppHooks();
        QV::QVGlobal::install(nullptr);
    }
    // Merges the layer group over opaque white and returns the three colour samples of each pixel,
    // row by row. The result is 16-bit at both depths, so a change too small for 8 bits still
    // shows.
    std::vector<uint16_t> Composite()
    {
        std::unique_ptr<FBitmap> out(QV::FBitmapRGB::create(w, h, false, false, 16));
        out->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
        const QV::Array<FBitmap*> none;
        out->mergeFrom(1, imageHolder->layerGroup(), none, true, false, false, nullptr);
        std::vector<uint16_t> v;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    v.push_back(out->channel(c)->valueAt(QV::Point(x, y)));
        // Sample c of pixel (x, y) stands at 3 * (y * w + x) + c; for the first sample of pixel
        // (2, 1) at width 36 that is 3 * 38 = 114.
        return v;
    }

    int w = kW, h = kH;
    QV::tooltest::FakeHost host;
    std::unique_ptr<TvkPinsel> engineHolder;
    std::unique_ptr<DocImage> imageHolder;
    LayerTarget t;
};

// One row of expected values per kind: code is the name of the layer's plane, name the layer's own
// name, cls the class name of its filter and step the book step that makes it.
struct KindCase {
    AdjustmentKind kind;
    const char* code;
    const char* name;
    const char* cls;
    int step;
};

// The two hue kinds share the class FilterHLS, so the class name alone cannot tell them apart; the
// code and the step can.
const KindCase kKinds[] = {
    {AdjustmentKind::Invert, "nega", "階調反転", "FilterNega", 1103},
    {AdjustmentKind::ToneCurve, "tone", "ﾄｰﾝｶｰﾌﾞ", "FilterToneCurve", 1104},
    {AdjustmentKind::ColorBalance, "colb", "ｶﾗｰﾊﾞﾗﾝｽ", "FilterColorBrance3", 1105},
    {AdjustmentKind::BrightContrast, "brco", "明るさ\xA5ｺﾝﾄﾗｽﾄ", "FilterBrightContrast", 1106},
    {AdjustmentKind::HueChange, "repl", "色相を変換", "FilterReplace", 1107},
    {AdjustmentKind::SingleHue, "hls1", "単一色相に変換", "FilterHLS", 1108},
    {AdjustmentKind::AllHues, "hlsa", "すべての色相を変換", "FilterHLS", 1109},
    {AdjustmentKind::Grey, "mono", "ｸﾞﾚｰ化", "FilterMono", 1110},
};

TEST_P(AdjustmentLayersTest, EachKindIsMadeAboveTheSelectionAndUndoneInOneStep)
{
    const int depth = GetParam();
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.code);
        // A new document for each kind, so the count of 3 and the index 1 checked below hold in
        // each pass.
        Make(depth);
        DocImage& image = *imageHolder;
        // Taken as a base, since building the document may have left records of its own. Only the
        // difference is checked.
        const int records = image.undo.undoableCount();
        AdjustmentKind byStep;
        ASSERT_TRUE(AdjustmentKindOfStep(k.step, &byStep));
        EXPECT_EQ(byStep, k.kind);
        ASSERT_EQ(NewAdjustmentLayer(t, k.kind), kDone);
        ASSERT_EQ(image.layerGroup()->count(), 3);
        // The selection was 0, so the new layer belongs at 1 and the former top layer moves up to
        // 2.
        FBitmap* layer = (*image.layerGroup())[1];
        // The operation also writes back to the target: the new layer becomes the selection and
        // the title is marked for a refresh.
        EXPECT_EQ(t.selected, 1);
        EXPECT_TRUE(t.refreshTitle);
        ASSERT_EQ(layer->type(), FBitmap::TypeFilterPixBlk);
        EXPECT_STREQ(layer->name.text(), k.name);
        EXPECT_STREQ(ClassOf(layer), k.cls);
        ASSERT_EQ(layer->channelCount(), 1);
        FBitmap* plane = layer->channel(0);
        ASSERT_NE(plane, nullptr);
        // The plane follows the document's depth, yet its values are read on the 16-bit scale in
        // both cases, so full coverage is 0xFFFF for an 8-bit plane too. The last pixel is read to
        // show that the fill reaches the far corner.
        EXPECT_EQ(plane->type(), depth == 1 ? FBitmap::Type8Bit : FBitmap::Type16Bit);
        EXPECT_STREQ(plane->name.text(), k.code);
        EXPECT_TRUE(plane->isChannel);
        EXPECT_EQ(plane->valueAt(QV::Point(kW - 1, kH - 1)), 0xFFFF);
        EXPECT_EQ(plane->width, kW);
        AdjustmentKind back;
        // The way back: the kind must also be recognisable from the finished layer alone.
        ASSERT_TRUE(AdjustmentKindOfLayer(layer, &back));
        EXPECT_EQ(back, k.kind);
        EXPECT_EQ(image.undo.undoableCount(), records + 1);
        // A single undo must remove the layer, which together with the count above shows that the
        // operation is one record.
        image.undo.Undo();
        EXPECT_EQ(image.layerGroup()->count(), 2);
    }
}

// Checks the filters by themselves, without a layer, right after they are made. The casts prove
// the class, and the fields prove that most kinds start out neutral.
TEST_P(AdjustmentLayersTest, StartingSettings)
{
    Make(GetParam());
    std::unique_ptr<QV::LayerFilter> tone(NewAdjustmentFilter(AdjustmentKind::ToneCurve));
    auto* tc = dynamic_cast<QV::Pinsel::FilterToneCurve*>(tone.get());
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->channel, -1);
    // Multiplying by 257 spreads 0 to 255 evenly over 16 bits: 0 stays 0, 128 gives 32896 and 255
    // gives 65535. Such a curve changes nothing.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(tc->curve[i], i * 257) << i;
    std::unique_ptr<QV::LayerFilter> colb(NewAdjustmentFilter(AdjustmentKind::ColorBalance));
    auto* cb = dynamic_cast<QV::Pinsel::FilterColorBrance3*>(colb.get());
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->range, 0);
    EXPECT_EQ(cb->amounts, std::vector<int32_t>({0, 0, 0}));
    std::unique_ptr<QV::LayerFilter> brco(NewAdjustmentFilter(AdjustmentKind::BrightContrast));
    auto* bc = dynamic_cast<QV::Pinsel::FilterBrightContrast*>(brco.get());
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->brightness, 0);
    EXPECT_EQ(bc->contrast, 0);
    std::unique_ptr<QV::LayerFilter> repl(NewAdjustmentFilter(AdjustmentKind::HueChange));
    auto* rp = dynamic_cast<QV::FilterReplace*>(repl.get());
    ASSERT_NE(rp, nullptr);
    EXPECT_EQ(rp->spec.tolerance, 0xFFFF);
    EXPECT_EQ(rp->spec.softness, 0.005f);
    EXPECT_EQ(rp->spec.mode, 0);
    ASSERT_NE(rp->spec.target, nullptr);
    ASSERT_NE(rp->spec.source, nullptr);
    // The loop value is also the expected mode: 0 belongs to AllHues and 1 to SingleHue.
    for (int kind : {0, 1}) {
        std::unique_ptr<QV::LayerFilter> h(
            NewAdjustmentFilter(kind ? AdjustmentKind::SingleHue : AdjustmentKind::AllHues));
        auto* hls = dynamic_cast<QV::FilterHLS*>(h.get());
        ASSERT_NE(hls, nullptr);
        EXPECT_EQ(hls->mode, kind);
        // Joining the three with a bitwise or gives 0 only if each of them is 0. A sum could hide
        // values that cancel out, such as 5 and -5.
        EXPECT_EQ(hls->hue | hls->lightness | hls->saturation, 0);
    }
    std::unique_ptr<QV::LayerFilter> mono(NewAdjustmentFilter(AdjustmentKind::Grey));
    auto* mn = dynamic_cast<QV::Pinsel::FilterMono*>(mono.get());
    ASSERT_NE(mn, nullptr);
    for (uint16_t c : mn->colour)
        EXPECT_EQ(c, 0xFFFF);
}

TEST_P(AdjustmentLayersTest, ANewToneLayerLeavesTheCompositeAlone)
{
    Make(GetParam());
    // Taken before the first layer is made and used for both comparisons. The invert layer is
    // added to the same document, so the tone layer is still there when the second one is checked.
    const std::vector<uint16_t> before = Composite();
    ASSERT_EQ(NewAdjustmentLayer(t, AdjustmentKind::ToneCurve), kDone);
    // The layer's identity curve maps every sample to itself.
    EXPECT_TRUE(Composite() == before);
    // An invert layer does change it: the comparison sees the layer.
    ASSERT_EQ(NewAdjustmentLayer(t, AdjustmentKind::Invert), kDone);
    EXPECT_FALSE(Composite() == before);
}

// Every kind whose starting settings ask for no change (all but the
// invert, the single hue and the grey) leaves the composite of a
// photograph as it was, sample for sample.
TEST_P(AdjustmentLayersTest, StartingSettingsThatAskForNoChangeLeaveEveryPixel)
{
    for (AdjustmentKind kind : {AdjustmentKind::ToneCurve, AdjustmentKind::ColorBalance,
                                AdjustmentKind::BrightContrast, AdjustmentKind::HueChange, AdjustmentKind::AllHues}) {
        // Each kind gets its own photograph and its own reference composite, so a difference
        // cannot come from the kind before it.
        Make(GetParam(), true);
        const std::vector<uint16_t> before = Composite();
        ASSERT_EQ(NewAdjustmentLayer(t, kind), kDone);
        const std::vector<uint16_t> after = Composite();
        int changed = 0;
        // Counts pixels, not samples: the comparison joined by || adds 1 at most, even if all
        // three samples differ. The picture has 192 * 128 = 24576 pixels.
        for (size_t i = 0; i < before.size(); i += 3)
            changed += before[i] != after[i] || before[i + 1] != after[i + 1] || before[i + 2] != after[i + 2];
        EXPECT_EQ(changed, 0) << "kind " << int(kind) << " of " << before.size() / 3 << " pixels";
    }
}

// The image still has its tree here and only the target lacks a group, so this shows that the
// operation goes by the target and leaves the document untouched when it refuses.
TEST_P(AdjustmentLayersTest, NoGroupShownAnswersNotDone)
{
    Make(GetParam());
    t.group = nullptr;
    EXPECT_EQ(NewAdjustmentLayer(t, AdjustmentKind::Grey), kNotDone);
    EXPECT_EQ(imageHolder->layerGroup()->count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Depths, AdjustmentLayersTest, ::testing::Values(1, 2));

struct EditorLog {
    std::vector<std::string> calls;
};

TEST(AdjustmentEditing, TheSettingsButtonByKind)
{
    QV::installFilterLayers();
    EditorLog log;
    for (const char* code : {"tone", "colb", "brco", "repl", "hls1", "hlsa"})
        registerAdjustmentEditor(code, [&log, code](QV::FBitmapFilterPixBlk* layer, QV::LayerFilter* filter) {
            // The editor must be given the filter that the layer itself holds, not a copy, or its
            // changes would not reach the layer.
            EXPECT_EQ(layer->filter, filter);
            log.calls.push_back(code);
            // The brightness editor alone answers false, which provides the cancelled case in the
            // table.
            return std::strcmp(code, "brco") != 0;
        });
    std::unique_ptr<FBitmap> rgb(QV::FBitmapRGB::create(8, 8, false, false, 8));
    std::unique_ptr<FBitmap> group(QV::newFBitmapGroup(8, 8));
    struct Case {
        const char* label;
        FBitmap* node;
        AdjustmentEditResult result;
        const char* call;
        const char* text;
        const char* caption;
    };
    // Owns the nodes made below. When the vector grows it moves the owning pointers but not the
    // nodes, so the bare pointers in the table remain valid.
    std::vector<std::unique_ptr<FBitmap>> layers;
    auto layer = [&](AdjustmentKind kind) {
        layers.emplace_back(NewAdjustmentLayerNode(kind, 8, 8, 1));
        return layers.back().get();
    };
    // A plane named after another kind than its filter's class.
    FBitmap* misnamed = layer(AdjustmentKind::ToneCurve);
    // Name and filter disagree here and in the next layer. The table expects the editor that fits
    // the filter, so a renamed plane must not lead to another kind's editor.
    misnamed->channel(0)->setName("nega");
    FBitmap* hlsNamedTone = layer(AdjustmentKind::SingleHue);
    hlsNamedTone->channel(0)->setName("tone");
    FBitmap* noFilter = layer(AdjustmentKind::Grey);
    // Leaves a proper adjustment layer without a filter, for which the table expects no editor and
    // no message.
    static_cast<QV::FBitmapFilterPixBlk*>(noFilter)->setFilter(nullptr, true);
    const Case cases[] = {
        {"no selection", nullptr, AdjustmentEditResult::Nothing, nullptr, nullptr, nullptr},
        {"rgb", rgb.get(), AdjustmentEditResult::Nothing, nullptr, nullptr, nullptr},
        {"group", group.get(), AdjustmentEditResult::Nothing, nullptr, nullptr, nullptr},
        {"nega", layer(AdjustmentKind::Invert), AdjustmentEditResult::NoSettingsMessage, nullptr,
         "階調反転には設定ﾀﾞｲｱﾛｸﾞはありません", "階調反転"},
        {"mono", layer(AdjustmentKind::Grey), AdjustmentEditResult::NoSettingsMessage, nullptr,
         "ｸﾞﾚｰ化には設定ﾀﾞｲｱﾛｸﾞはありません", "ｸﾞﾚｰ化"},
        {"tone", layer(AdjustmentKind::ToneCurve), AdjustmentEditResult::EditorOk, "tone", nullptr, nullptr},
        {"colb", layer(AdjustmentKind::ColorBalance), AdjustmentEditResult::EditorOk, "colb", nullptr, nullptr},
        {"brco cancelled", layer(AdjustmentKind::BrightContrast), AdjustmentEditResult::EditorCancelled, "brco",
         nullptr, nullptr},
        {"repl", layer(AdjustmentKind::HueChange), AdjustmentEditResult::EditorOk, "repl", nullptr, nullptr},
        {"hls1", layer(AdjustmentKind::SingleHue), AdjustmentEditResult::EditorOk, "hls1", nullptr, nullptr},
        {"hlsa", layer(AdjustmentKind::AllHues), AdjustmentEditResult::EditorOk, "hlsa", nullptr, nullptr},
        {"tone filter named nega", misnamed, AdjustmentEditResult::EditorOk, "tone", nullptr, nullptr},
        {"hls filter named tone", hlsNamedTone, AdjustmentEditResult::EditorOk, "hls1", nullptr, nullptr},
        {"no filter", noFilter, AdjustmentEditResult::Nothing, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The log and the message start empty in each pass, so nothing from an earlier case can
        // satisfy a later check.
        log.calls.clear();
        NoSettingsMessage message;
        EXPECT_EQ(EditAdjustment(c.node, &message), c.result);
        if (c.call)
            EXPECT_EQ(log.calls, std::vector<std::string>({c.call}));
        else
            EXPECT_TRUE(log.calls.empty());
        // Text and caption are compared only for the kinds without settings; the other rows leave
        // them null.
        if (c.text) {
            EXPECT_STREQ(message.text, c.text);
            EXPECT_STREQ(message.caption, c.caption);
        }
    }
    // A kind whose editor is withdrawn does nothing.
    registerAdjustmentEditor("tone", {});
    log.calls.clear();
    EXPECT_EQ(EditAdjustment(layer(AdjustmentKind::ToneCurve), nullptr), AdjustmentEditResult::NoEditor);
    EXPECT_TRUE(log.calls.empty());
    // The registry outlives this test, while the editors refer to its local log. They must be
    // withdrawn before the log goes.
    for (const char* code : {"colb", "brco", "repl", "hls1", "hlsa"})
        registerAdjustmentEditor(code, {});
}

// A filter's worker holding the document: nothing opens. Otherwise the
// editor writes under the document's lock and the answer says whether OK
// left the layer's record other than it was.
TEST(AdjustmentEditing, TheDocumentsLockAndWhetherTheLayerChanged)
{
    QV::installFilterLayers();
    std::mutex lock;
    int contrast = 0;
    bool ok = true, sawLock = false;
    // The editor reads contrast and ok by reference, so the test changes them between calls to act
    // out different answers of the user.
    registerAdjustmentEditor("brco", [&](QV::FBitmapFilterPixBlk*, QV::LayerFilter* filter) {
        sawLock = adjustmentEditLock() == &lock;
        static_cast<QV::Pinsel::FilterBrightContrast*>(filter)->contrast = contrast;
        return ok;
    });
    std::unique_ptr<FBitmap> layer(NewAdjustmentLayerNode(AdjustmentKind::BrightContrast, 8, 8, 1));
    // Starts as true, so the check for false shows that the call writes the answer even when no
    // editor opens.
    bool changed = true;
    {
        std::lock_guard<std::mutex> busy(lock);
        EXPECT_EQ(EditAdjustment(layer.get(), nullptr, &lock, &changed), AdjustmentEditResult::Nothing);
        EXPECT_FALSE(changed);
        EXPECT_FALSE(sawLock);
    }
    // The editor writes 0, the value a new layer already has. OK is answered, but the record is
    // the same as before, so changed stays false.
    EXPECT_EQ(EditAdjustment(layer.get(), nullptr, &lock, &changed), AdjustmentEditResult::EditorOk);
    EXPECT_TRUE(sawLock);
    EXPECT_FALSE(changed);
    // The lock can be had only while an editor runs; afterwards the accessor is back to null.
    EXPECT_EQ(adjustmentEditLock(), nullptr);
    // 40 differs from the stored 0, so the same OK now counts as a change.
    contrast = 40;
    EXPECT_EQ(EditAdjustment(layer.get(), nullptr, &lock, &changed), AdjustmentEditResult::EditorOk);
    EXPECT_TRUE(changed);
    // The layer holds 40 by now and the editor writes 0 before it answers false. A cancelled edit
    // must report no change even though the editor wrote a different value.
    contrast = 0;
    ok = false;
    EXPECT_EQ(EditAdjustment(layer.get(), nullptr, &lock, &changed), AdjustmentEditResult::EditorCancelled);
    EXPECT_FALSE(changed);
    // Withdrawn because the editor refers to locals of this test.
    registerAdjustmentEditor("brco", {});
}

}   // namespace adjustment_layers_test

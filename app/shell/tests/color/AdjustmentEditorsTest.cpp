// The adjustment layers' editors through the layer book's settings
// command: each opens its dialog on the layer's own values, OK without a
// change leaves the layer's record as it was, a change is written and
// reported, Cancel after a preview puts the layer back byte for byte, and
// nothing opens while a filter holds the document.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tiles/ARCBase.h"
#include "resources/FilterDialogIds.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "framework/TestSeams.h"
#include "ui/books/layers/AdjustmentEditing.h"
#include "ui/books/layers/AdjustmentLayers.h"
#include "ui/color/adjust/AdjustmentEditors.h"
#include "resources/ColorAdjustIds.h"

namespace adjustment_editors_test {

namespace adj = tv::books::layers;
using Bytes = std::vector<uint8_t>;

// A write-only sink that keeps what a filter saves. Reading yields 0 bytes.
class RecordBytes : public QV::ARCBase {
public:
    int32_t read(void*, int32_t) override { return 0; }
    int32_t write(const void* b, int32_t n) override
    {
        // Appended, because a filter may save its record in several pieces.
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(b), static_cast<const uint8_t*>(b) + n);
        return n;
    }
    Bytes bytes;
};

// Comparing the saved form covers whatever fields a filter writes, so one comparison serves all
// the kinds.
Bytes recordOf(QV::FBitmapFilterPixBlk* layer)
{
    RecordBytes out;
    layer->filter->write(out);
    return out.bytes;
}

class AdjustmentEditors : public filter_test::FilterProgramTest {
protected:
    void registerCommands() override { registerColorAdjustCommands(); }

public:
    // A layer of the kind whose filter the setter has moved off its start.
    template <class Filter, class Set>
    std::unique_ptr<QV::FBitmapFilterPixBlk> AdjustmentLayer(adj::AdjustmentKind kind, Set set)
    {
        std::unique_ptr<QV::FBitmapFilterPixBlk> layer(adj::NewAdjustmentLayerNode(kind, 32, 32, 2));
        EXPECT_NE(layer, nullptr);
        if (layer) {
            // The cast also proves that the requested kind was built with the expected filter
            // class. Failures are noted without stopping, and the callers check the pointer they
            // get.
            auto* f = dynamic_cast<Filter*>(layer->filter);
            EXPECT_NE(f, nullptr);
            if (f)
                set(*f);
        }
        return layer;
    }

    // Sets the dialog's script first, because EditAdjustment does not return until the dialog has
    // closed. The changed pointer may be null, as the Cancel test passes it.
    adj::AdjustmentEditResult Edit(QV::FBitmapFilterPixBlk* layer, std::function<void(CDialog*)> inDialog,
                                   bool* changed)
    {
        fw::test::OnNextDialog(std::move(inDialog));
        adj::NoSettingsMessage message;
        return adj::EditAdjustment(layer, &message, &lock, changed);
    }

    // Stands for the lock a running filter holds on the document. It is free except in the last
    // test.
    std::mutex lock;
};

// Posted, not sent, so the callback finishes its work before the dialog handles the button.
void press(CDialog* d, int button) { ::PostMessageA(d->m_hWnd, WM_COMMAND, button, 0); }

void setCurve(QV::Pinsel::FilterToneCurve& f)
{
    int32_t c[256];
    // A falling curve from 255 * 257 = 65535 down to 0. Adding i % 5 gives values that are not
    // multiples of 257, such as 254 * 257 + 1 = 65279, so passing through 8 bits would show up as
    // a changed record.
    for (int i = 0; i < 256; ++i)
        c[i] = (255 - i) * 257 + i % 5;
    f.setCurve(c, 2);
}
void setBalance(QV::Pinsel::FilterColorBrance3& f)
{
    f.range = 2;
    f.amounts = {255, -101, 7};
}
void setContrast(QV::Pinsel::FilterBrightContrast& f)
{
    f.contrast = 77;
    f.brightness = -33;
}
void setReplace(QV::FilterReplace& f)
{
    f.spec.tolerance = 32767;
    f.spec.softness = 0.125f;
    f.spec.mode = 0;
    // Components such as 0x1234 have two different bytes, so they cannot be rebuilt from an 8-bit
    // colour. An editor that wrote its displayed colour back would alter the record.
    f.spec.setSource(new QV::FBitmapSimpleColor(QV::Color16{0x1234, 0x5678, 0x9ABC, 0xFFFF}));
    f.spec.setTarget(new QV::FBitmapSimpleColor(QV::Color16{0xFEDC, 0x0101, 0x7F7F, 0xFFFF}));
}
// The mode selects the editor's kind: the cases use 1 for a single hue and 0 for all hues. The
// amounts are chosen so that the dialog's coarser units cannot hold them exactly.
void setHue(QV::FilterHLS& f, int32_t mode)
{
    f.mode = mode;
    f.hue = 12345;
    f.lightness = 12345;
    f.saturation = -23456;
}

struct Case {
    const char* name;
    // Takes the fixture because AdjustmentLayer is its member.
    std::function<std::unique_ptr<QV::FBitmapFilterPixBlk>(AdjustmentEditors&)> make;
    // Calls the dialog's ApplyParam with another value, as a preview would.
    std::function<void(CDialog*)> preview;
};

// Each preview first checks that the dialog opened with the layer's own values, then applies a
// different one. A failed ASSERT leaves just that lambda, so the Cancel test still presses its
// button and the dialog closes.
std::vector<Case> cases()
{
    return {
        {"tone",
         [](AdjustmentEditors& t) { return t.template AdjustmentLayer<QV::Pinsel::FilterToneCurve>(adj::AdjustmentKind::ToneCurve, setCurve); },
         [](CDialog* d) {
             auto* e = dynamic_cast<TvkToneCurveAja*>(d);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->block.channel, 3);
             EXPECT_EQ(e->block.mode, 1);
             int32_t tables[4][256];
             std::memcpy(tables, e->block.table, sizeof tables);
             // One altered entry is enough to make the record differ. It lies in table 3, the
             // channel the dialog opened with.
             tables[3][9] = 1;
             e->ApplyParam(tables);
         }},
        {"colb",
         [](AdjustmentEditors& t) { return t.template AdjustmentLayer<QV::Pinsel::FilterColorBrance3>(adj::AdjustmentKind::ColorBalance, setBalance); },
         [](CDialog* d) {
             auto* e = dynamic_cast<CFilterColorBalanceAja*>(d);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->current().range, 2);
             // The record's 255 appears as 99, so the dialog's scale is not the record's.
             EXPECT_EQ(e->current().cyanRed, 99);
             QV::FilterColorBalanceParam r = e->current();
             r.cyanRed = -50;
             e->ApplyParam(&r);
         }},
        {"brco",
         [](AdjustmentEditors& t) { return t.template AdjustmentLayer<QV::Pinsel::FilterBrightContrast>(adj::AdjustmentKind::BrightContrast, setContrast); },
         [](CDialog* d) {
             auto* e = dynamic_cast<CFilterContrastAja*>(d);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->current().contrast, 77);
             EXPECT_EQ(e->current().brightness, -33);
             QV::FilterContrastParam r = e->current();
             r.brightness = 100;
             e->ApplyParam(&r);
         }},
        {"repl",
         [](AdjustmentEditors& t) { return t.template AdjustmentLayer<QV::FilterReplace>(adj::AdjustmentKind::HueChange, setReplace); },
         [](CDialog* d) {
             auto* e = dynamic_cast<TvkColorChangeHueAja*>(d);
             ASSERT_NE(e, nullptr);
             // 32767 * 200 / 65535 is 99 after the fraction is cut. Going back from 99 gives about
             // 32440, so a needless write would change the record.
             EXPECT_EQ(e->committed.tolerance, 32767 * 200 / 65535);
             QV::HueReplaceParams p = e->committed;
             p.tolerance = 200;
             // Kept within 0 to 359: a hue of 300 becomes 30.
             p.targetHue = (p.targetHue + 90) % 360;
             e->ApplyParam(&p);
         }},
        {"hls1",
         [](AdjustmentEditors& t) {
             return t.template AdjustmentLayer<QV::FilterHLS>(adj::AdjustmentKind::SingleHue, [](QV::FilterHLS& f) { setHue(f, 1); });
         },
         [](CDialog* d) {
             auto* e = dynamic_cast<TvkColorChangeHueOneAja*>(d);
             ASSERT_NE(e, nullptr);
             // The record counts in hundredths, so 12345 is shown as 123 and the remaining 45 is
             // lost to the dialog.
             EXPECT_EQ(e->params.hue, 123);
             QV::HueShiftParams p = e->params;
             p.lightness = -100;
             e->ApplyParam(&p);
         }},
        {"hlsa",
         [](AdjustmentEditors& t) {
             return t.template AdjustmentLayer<QV::FilterHLS>(adj::AdjustmentKind::AllHues, [](QV::FilterHLS& f) { setHue(f, 0); });
         },
         [](CDialog* d) {
             auto* e = dynamic_cast<TvkColorChangeHueAllAja*>(d);
             ASSERT_NE(e, nullptr);
             // This comes to -35, because integer division cuts -35.79 towards zero.
             EXPECT_EQ(e->params.saturation, -23456 * 100 / 65535);
             QV::HueShiftParams p = e->params;
             p.hue = -170;
             e->ApplyParam(&p);
         }},
    };
}

// Since the dialogs' units are coarser than several of the records, OK must not convert untouched
// values and write them back.
TEST_F(AdjustmentEditors, OkWithoutAChangeLeavesEveryKindsRecord)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto layer = c.make(*this);
        ASSERT_NE(layer, nullptr);
        const Bytes before = recordOf(layer.get());
        // Starts as true, so the editor has to report false itself.
        bool changed = true;
        EXPECT_EQ(Edit(layer.get(), [](CDialog* d) { press(d, IDOK); }, &changed), adj::AdjustmentEditResult::EditorOk);
        EXPECT_FALSE(changed);
        EXPECT_EQ(recordOf(layer.get()), before);
    }
}

TEST_F(AdjustmentEditors, CancelAfterAPreviewPutsEveryKindBack)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto layer = c.make(*this);
        ASSERT_NE(layer, nullptr);
        const Bytes before = recordOf(layer.get());
        Bytes previewed;
        QV::FBitmapFilterPixBlk* l = layer.get();
        const auto preview = c.preview;
        EXPECT_EQ(Edit(
                      l,
                      [&, l, preview](CDialog* d) {
                          preview(d);
                          // Read while the dialog is still open, between the preview and the
                          // posted Cancel.
                          previewed = recordOf(l);
                          press(d, IDCANCEL);
                      },
                      nullptr),
                  adj::AdjustmentEditResult::EditorCancelled);
        // Without this, a preview that did nothing would make the restored record below
        // meaningless.
        EXPECT_NE(previewed, before);
        EXPECT_EQ(recordOf(layer.get()), before);
    }
}

TEST_F(AdjustmentEditors, ATypedBrightnessIsWrittenOnOk)
{
    auto layer = AdjustmentLayer<QV::Pinsel::FilterBrightContrast>(adj::AdjustmentKind::BrightContrast, setContrast);
    // Starts as false here, the opposite of the test for an unchanged OK.
    bool changed = false;
    EXPECT_EQ(Edit(
                  layer.get(),
                  [](CDialog* d) {
                      ::SetDlgItemTextA(d->m_hWnd, IDC_BRIGHTNESS_EDIT, "50");
                      press(d, IDOK);
                  },
                  &changed),
              adj::AdjustmentEditResult::EditorOk);
    EXPECT_TRUE(changed);
    auto* f = dynamic_cast<QV::Pinsel::FilterBrightContrast*>(layer->filter);
    EXPECT_EQ(f->contrast, 77);
    // Only the change and its sign are checked, which leaves the conversion from the typed 50
    // open. The contrast, which was not touched, must stay exactly 77.
    EXPECT_NE(f->brightness, -33);
    EXPECT_GT(f->brightness, 0);
    // The menu command's record is as it was.
    EXPECT_EQ(CFilterContrast::current().brightness, QV::FilterContrastParam::defaults().brightness);
}

TEST_F(AdjustmentEditors, NothingOpensWhileAFilterHoldsTheDocument)
{
    auto layer = AdjustmentLayer<QV::Pinsel::FilterBrightContrast>(adj::AdjustmentKind::BrightContrast, setContrast);
    // Held for the whole test, so EditAdjustment has to give up at once. Waiting for the lock here
    // would never end.
    std::lock_guard<std::mutex> busy(lock);
    bool opened = false;
    fw::test::OnNextDialog([&opened](CDialog* d) {
        opened = true;
        // Should a dialog open after all, this closes it, and the test fails instead of hanging.
        press(d, IDCANCEL);
    });
    adj::NoSettingsMessage message;
    EXPECT_EQ(adj::EditAdjustment(layer.get(), &message, &lock, nullptr), adj::AdjustmentEditResult::Nothing);
    EXPECT_FALSE(opened);
    // The callback was not used up and still refers to the local variable opened. Clearing it
    // keeps a later dialog from calling it after this test has returned.
    fw::test::OnNextDialog({});
}

} // namespace adjustment_editors_test

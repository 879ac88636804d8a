// The mosaic and block dialogs in process, on their real templates: their
// controls as one table, the mosaic's type change as a table, typing past
// the ranges, defaults, the patchwork's threshold controls, the tile's and
// the 3D geometry's colours, the light colour's swatch and the preview
// comparisons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/blocks/Filter3DGeometryDlg.h"
#include "filters/dialogs/blocks/FilterBeadDlg.h"
#include "filters/dialogs/blocks/FilterCircleDlg.h"
#include "filters/dialogs/blocks/FilterMozaicDlg.h"
#include "filters/dialogs/blocks/FilterPatchworkDlg.h"
#include "filters/dialogs/blocks/FilterStainedGlassDlg.h"
#include "filters/dialogs/blocks/FilterTileDlg.h"
#include "filters/dialogs/blocks/FilterTwistDlg.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "framework/TestSeams.h"
#include "filters/dialogs/ColourChoiceHook.h"
#include "ui/color/choice/CColorChoice.h"

namespace block_dialogs_test {

using QV::FilterBeadParam;
using QV::FilterCircleParam;
using QV::FilterMozaicParam;
using QV::FilterPatchworkParam;
using QV::FilterTileParam;
using QV::FilterTwistParam;

// The dialog under test with its rendering replaced by a log: applied holds the record of each
// render, and an entry without a value stands for a preview taken back. renders() gives the count
// the tests compare.
template <class Dlg>
using Recording = dialog_test::RecordingDialog<Dlg>;

// One value control: slider and edit, the edit's limit, the slider's range
// and the value both show.
struct ValueRow {
    // The first two are control ids. A dialog's rows must stand in the order of the slider
    // pointers given to checkControls, which pairs them by index.
    int slider, edit, limit, low, high, value;
};
// The items in list order, because the records store the index of an entry and not its text; a
// changed order would change the meaning of stored records.
struct ListRow {
    int id;
    std::vector<std::string> items;
    int selected;
};
// What a dialog must show right after it opens, before anything is touched.
struct DialogRow {
    const char* caption;
    std::vector<ValueRow> values;
    std::vector<ListRow> lists;
    std::vector<std::pair<int, bool>> checks;   // check box or radio button, checked
};

// Fixture for dialogs run without the program around them. Their current records are statics, so a
// test can set a record before it opens the dialog and read it after the dialog is gone.
class BlockDialogs : public ::testing::Test, protected dialog_test::DialogDriver {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Runs before and after each test: before, because another test in the same process may have
    // left records behind; after, so this one leaves none.
    static void reset()
    {
        // The mosaic's reset also covers its remembered sizes per type group and the mark that
        // they were filled; the others have just their statics to restore.
        FilterMozaicDlg::resetForTest();
        FilterTileDlg::resetStaticsForTest();
        FilterTwistDlg::resetStaticsForTest();
        FilterPatchworkDlg::resetStaticsForTest();
        FilterBeadDlg::resetStaticsForTest();
        FilterCircleDlg::resetStaticsForTest();
        Filter3DGeometryDlg::resetStaticsForTest();
        FilterStainedGlassDlg::resetStaticsForTest();
        FilterDialogStore::resetForTest();
        fw::test::Reset();
    }
    // Gives CB_ERR, which is -1, when nothing is selected, so an empty selection cannot pass for
    // entry 0.
    static int selected(CDialog* d, int listId) { return int(::SendMessageA(item(d, listId), CB_GETCURSEL, 0, 0)); }
    static int editLimit(CDialog* d, int id) { return int(::SendMessageA(item(d, id), EM_GETLIMITTEXT, 0, 0)); }
    static std::string caption(CDialog* d)
    {
        // Read through the ANSI call, so the Japanese captions in the tables are compared byte for
        // byte and must be in the same code page as the window's text. Longer captions would be
        // cut at 63 bytes.
        char t[64] = {};
        ::GetWindowTextA(d->m_hWnd, t, 64);
        return t;
    }

    // Opens the dialog and checks its controls against the row.
    template <class D>
    void checkControls(D& d, const DialogRow& row, const std::vector<FilterSlider*>& sliders)
    {
        // The caller sets the record and constructs the dialog; this opens it, compares and
        // cancels. The trace names the dialog, since the loops below would otherwise report bare
        // control ids.
        SCOPED_TRACE(row.caption);
        run(d, [&](CDialog* w) {
            EXPECT_EQ(caption(w), row.caption);
            // Slider pointers and rows are paired by index below, so a different count must stop
            // the check first.
            ASSERT_EQ(sliders.size(), row.values.size());
            for (size_t i = 0; i < row.values.size(); ++i) {
                const ValueRow& v = row.values[i];
                EXPECT_EQ(editLimit(w, v.edit), v.limit) << v.edit;
                EXPECT_EQ(text(w, v.edit), std::to_string(v.value)) << v.edit;
                // Comparing window handles proves that this slider object is attached to the
                // control with this id. Two sliders swapped in the dialog would fail here even
                // with equal ranges and values.
                EXPECT_EQ(sliders[i]->control.m_hWnd, item(w, v.slider)) << v.slider;
                EXPECT_EQ(sliders[i]->control.rangeMin, v.low) << v.slider;
                EXPECT_EQ(sliders[i]->control.rangeMax, v.high) << v.slider;
                EXPECT_EQ(sliders[i]->pos(), v.value) << v.slider;
            }
            for (const ListRow& l : row.lists) {
                EXPECT_EQ(listItems(w, l.id), l.items) << l.id;
                EXPECT_EQ(selected(w, l.id), l.selected) << l.id;
            }
            for (const auto& [id, on] : row.checks)
                EXPECT_EQ(checked(w, id), on) << id;
            // The preview starts switched off in each dialog checked here, which is why other
            // tests click it before they count renders.
            EXPECT_FALSE(checked(w, IDC_FILTER_PREVIEW));
            // run() returns when the dialog closes, so the callback has to end it itself.
            click(w, IDCANCEL);
        });
    }
};

TEST_F(BlockDialogs, ControlsTextsLimitsRangesAndListsOfEachDialog)
{
    // Three dialogs open on records unlike their defaults, to show that the controls are filled
    // from the record. The rest open on defaults. Here size 33 and direction 2 must come up as
    // "33" and the third entry.
    FilterTwistDlg::current() = {3101, 33, 2};
    FilterPatchworkDlg::current() = {3108, 1, 40, 3, 70, 1, 0};
    FilterBeadDlg::current() = {3117, 250, 1, 0};
    {
        Recording<FilterMozaicDlg> d;
        // The ranges belong to type 0, plain rectangles. Other types change the first slider's
        // range and the labels, which the mosaic's own table covers further down.
        checkControls(d,
                      {"ﾓｻﾞｲｸ",
                       {{IDC_MOZAIC_FIRST_SLIDER, IDC_MOZAIC_FIRST_EDIT, 3, 1, 200, 16},
                        {IDC_MOZAIC_SECOND_SLIDER, IDC_MOZAIC_SECOND_EDIT, 3, 1, 200, 16}},
                       {{IDC_MOZAIC_TYPE, {"四角形", "三角形１", "三角形２", "三角形３", "六角形", "多角形", "階調"}, 0}},
                       {{IDC_MOZAIC_ROTATE, false}, {IDC_MOZAIC_PHASE, false}}},
                      {&d.firstSlider, &d.secondSlider});
    }
    {
        Recording<FilterTileDlg> d;
        // The moving range starts at 0, unlike the size, so 0 is a valid entry for it.
        checkControls(d,
                      {"ﾀｲﾙ",
                       {{IDC_TILE_SIZE_SLIDER, IDC_TILE_SIZE_EDIT, 3, 2, 200, 20},
                        {IDC_TILE_MOVING_SLIDER, IDC_TILE_MOVING_EDIT, 3, 0, 100, 10}},
                       {{IDC_TILE_SHAPE, {"四角", "三角", "菱形", "六角形"}, 0},
                        {IDC_TILE_BACKGROUND, {"なし", "残す", "反転する", "描画色で塗る", "背景色で塗る"}, 0}},
                       {}},
                      {&d.sizeSlider, &d.movingSlider});
    }
    {
        Recording<FilterTwistDlg> d;
        checkControls(d,
                      {"ﾂｲｽﾄ",
                       {{IDC_TWIST_SIZE_SLIDER, IDC_TWIST_SIZE_EDIT, 3, 2, 200, 33}},
                       {{IDC_TWIST_DIRECTION, {"90度", "180度", "270度", "ﾗﾝﾀﾞﾑ"}, 2}},
                       {}},
                      {&d.sizeSlider});
    }
    {
        Recording<FilterPatchworkDlg> d;
        // Shape 1 in the record shows as the triangle button checked and the square one clear.
        // Type 3 does not use the threshold, yet its value 70 is still shown. Two characters are
        // enough for the threshold, as its range ends at 99.
        checkControls(d,
                      {"ﾊﾟｯﾁﾜｰｸ",
                       {{IDC_PATCHWORK_SIZE_SLIDER, IDC_PATCHWORK_SIZE_EDIT, 3, 3, 200, 40},
                        {IDC_PATCHWORK_THRESHOLD_SLIDER, IDC_PATCHWORK_THRESHOLD_EDIT, 2, 1, 99, 70}},
                       {{IDC_PATCHWORK_TYPE, {"輝度", "白黒", "ﾁｪｯｸ模様", "ﾗﾝﾀﾞﾑ"}, 3}},
                       {{IDC_PATCHWORK_SQUARES, false},
                        {IDC_PATCHWORK_TRIANGLES, true},
                        {IDC_PATCHWORK_PHASE, true},
                        {IDC_PATCHWORK_STEADY, false}}},
                      {&d.sizeSlider, &d.thresholdSlider});
    }
    {
        Recording<FilterBeadDlg> d;
        // 250 is the top of this range, so the record shows the slider standing at its very end.
        checkControls(d,
                      {"ﾋﾞｰｽﾞ",
                       {{IDC_BEAD_SIZE_SLIDER, IDC_BEAD_SIZE_EDIT, 3, 4, 250, 250}},
                       {},
                       {{IDC_BEAD_TRANSPARENT, true}, {IDC_BEAD_TEXTURE, false}}},
                      {&d.sizeSlider});
    }
    {
        Recording<FilterCircleDlg> d;
        // The magnification edit takes one character because its range is 1 to 5.
        checkControls(d,
                      {"ｻｰｸﾙ",
                       {{IDC_CIRCLE_SIZE_SLIDER, IDC_CIRCLE_SIZE_EDIT, 3, 4, 100, 16},
                        {IDC_CIRCLE_MAGNIFICATION_SLIDER, IDC_CIRCLE_MAGNIFICATION_EDIT, 1, 1, 5, 2}},
                       {},
                       {}},
                      {&d.sizeSlider, &d.magnificationSlider});
    }
}

// Typing past a range stores the nearest end; the text stays as typed.
TEST_F(BlockDialogs, TypedValuesAreBroughtIntoTheirFieldsRanges)
{
    // A text typed into an edit and the value the record must hold afterwards.
    struct Case {
        int edit;
        const char* typed;
        int want;
    };
    {
        Recording<FilterTileDlg> d;
        run(d, [&](CDialog* w) {
            const Case cases[] = {{IDC_TILE_SIZE_EDIT, "1", 2}, {IDC_TILE_SIZE_EDIT, "999", 200},
                                  {IDC_TILE_MOVING_EDIT, "0", 0}, {IDC_TILE_MOVING_EDIT, "101", 100}};
            // The cases run in one open dialog, so each also shows that a corrected value does not
            // block the next entry.
            for (const Case& c : cases) {
                type(w, c.edit, c.typed);
                const FilterTileParam& r = FilterTileDlg::current();
                EXPECT_EQ(c.edit == IDC_TILE_SIZE_EDIT ? r.size : r.moving, c.want) << c.typed;
                // The edit is left alone on purpose: writing the corrected 200 back over "999"
                // would change the text under the user's cursor.
                EXPECT_EQ(text(w, c.edit), c.typed);
            }
            // The slider follows the corrected value of the last size typed, 999 brought down to
            // 200. The moving values typed after it have not disturbed it.
            EXPECT_EQ(d.sizeSlider.pos(), 200);
            click(w, IDCANCEL);
        });
    }
    {
        Recording<FilterCircleDlg> d;
        run(d, [&](CDialog* w) {
            // The limit of three characters lets 150 through, so the range has to be enforced on
            // the value, not by the edit.
            type(w, IDC_CIRCLE_SIZE_EDIT, "150");
            EXPECT_EQ(FilterCircleDlg::current().size, 100);
            EXPECT_EQ(text(w, IDC_CIRCLE_SIZE_EDIT), "150");
            type(w, IDC_CIRCLE_MAGNIFICATION_EDIT, "9");
            EXPECT_EQ(FilterCircleDlg::current().magnification, 5);
            // The same edit again, now below its range: 3 is raised to 4.
            type(w, IDC_CIRCLE_SIZE_EDIT, "3");
            EXPECT_EQ(FilterCircleDlg::current().size, 4);
            click(w, IDCANCEL);
        });
    }
    {
        Recording<FilterPatchworkDlg> d;
        run(d, [&](CDialog* w) {
            // "-5" fits into the two characters allowed and must count as a number below 1, not as
            // 5. 99 is the upper end itself and stays.
            const Case cases[] = {{IDC_PATCHWORK_THRESHOLD_EDIT, "0", 1}, {IDC_PATCHWORK_THRESHOLD_EDIT, "-5", 1},
                                  {IDC_PATCHWORK_THRESHOLD_EDIT, "99", 99}, {IDC_PATCHWORK_SIZE_EDIT, "2", 3}};
            for (const Case& c : cases) {
                type(w, c.edit, c.typed);
                const FilterPatchworkParam& r = FilterPatchworkDlg::current();
                EXPECT_EQ(c.edit == IDC_PATCHWORK_SIZE_EDIT ? r.size : r.threshold, c.want) << c.typed;
            }
            click(w, IDCANCEL);
        });
    }
    {
        Recording<FilterBeadDlg> d;
        Recording<FilterTwistDlg> t;
        run(d, [&](CDialog* w) {
            // 300 fits the three characters but not the range, and stops at 250.
            type(w, IDC_BEAD_SIZE_EDIT, "300");
            EXPECT_EQ(FilterBeadDlg::current().size, 250);
            click(w, IDCANCEL);
        });
        run(t, [&](CDialog* w) {
            type(w, IDC_TWIST_SIZE_EDIT, "1");
            EXPECT_EQ(FilterTwistDlg::current().size, 2);
            click(w, IDCANCEL);
        });
    }
}

TEST_F(BlockDialogs, SlidersStoreTheirPositionAndPreviewWhenTheyEnd)
{
    Recording<FilterTwistDlg> d;
    run(d, [&](CDialog* w) {
        // Without the preview a drag would store its values but render nothing, and there would be
        // nothing to count.
        click(w, IDC_FILTER_PREVIEW);
        // The drag passes 50 and ends at 61. A single render is wanted, at the release; the
        // positions on the way would each cost a full render. The callback checks that edit and
        // record have followed.
        expectDragRendersAtRelease(w, d, IDC_TWIST_SIZE_SLIDER, d.sizeSlider, 50, 61, [&] {
            EXPECT_EQ(text(w, IDC_TWIST_SIZE_EDIT), "61");
            EXPECT_EQ(FilterTwistDlg::current().size, 61);
        });
        ASSERT_TRUE(d.applied.back().has_value());
        EXPECT_EQ(d.applied.back()->size, 61);
        click(w, IDCANCEL);
    });
    // Cancel drops the preview.
    ASSERT_FALSE(d.applied.empty());
    // The last entry has no value: the shown preview was taken back, not replaced by another
    // render.
    EXPECT_FALSE(d.applied.back().has_value());
}

TEST_F(BlockDialogs, ListsAndCheckBoxesStoreAndPreview)
{
    Recording<FilterPatchworkDlg> d;
    const int ok = run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        // The threshold only for the first two types.
        const std::pair<int, bool> types[] = {{2, false}, {1, true}, {3, false}, {0, true}};
        // The order 2, 1, 3, 0 switches the controls off, on, off and on, so each choice has to
        // change their state. A dialog that set them just once would fail at the second step.
        for (const auto& [t, on] : types) {
            choose(w, IDC_PATCHWORK_TYPE, t);
            EXPECT_EQ(FilterPatchworkDlg::current().type, t);
            // Label, slider and edit have to change together, so the label never looks active
            // beside a dead edit.
            for (int id : {IDC_PATCHWORK_THRESHOLD_LABEL, IDC_PATCHWORK_THRESHOLD_SLIDER, IDC_PATCHWORK_THRESHOLD_EDIT})
                EXPECT_EQ(enabled(w, id), on) << "type " << t << " control " << id;
        }
        click(w, IDC_PATCHWORK_TRIANGLES);
        EXPECT_EQ(FilterPatchworkDlg::current().shape, 1);
        click(w, IDC_PATCHWORK_STEADY);
        EXPECT_EQ(FilterPatchworkDlg::current().steady, 1);
        click(w, IDC_PATCHWORK_PHASE);
        EXPECT_EQ(FilterPatchworkDlg::current().phase, 1);
        ASSERT_TRUE(d.applied.back().has_value());
        // The preview must have been given the three clicks together with type 0 from the end of
        // the loop. Size 16 and threshold 50 are the untouched defaults.
        EXPECT_EQ(*d.applied.back(), (FilterPatchworkParam{3108, 1, 16, 0, 50, 1, 1}));
        // Type 2 switches the threshold off first, so the defaults have to switch it on again and
        // not just restore the values.
        choose(w, IDC_PATCHWORK_TYPE, 2);
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterPatchworkDlg::current(), FilterPatchworkParam::defaults());
        EXPECT_TRUE(enabled(w, IDC_PATCHWORK_THRESHOLD_EDIT));
        EXPECT_TRUE(checked(w, IDC_PATCHWORK_SQUARES));
        EXPECT_FALSE(checked(w, IDC_PATCHWORK_TRIANGLES));
        click(w, IDOK);
    });
    EXPECT_EQ(ok, IDOK);
    // Opened on a type without a threshold, the controls start disabled.
    FilterPatchworkDlg::current().type = 3;
    Recording<FilterPatchworkDlg> again;
    run(again, [&](CDialog* w) {
        EXPECT_FALSE(enabled(w, IDC_PATCHWORK_THRESHOLD_SLIDER));
        click(w, IDCANCEL);
    });
    Recording<FilterBeadDlg> b;
    run(b, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        // Both boxes flip from their defaults, transparent from 0 to 1 and texture from 1 to 0, so
        // the two fields cannot be mixed up unnoticed.
        click(w, IDC_BEAD_TRANSPARENT);
        click(w, IDC_BEAD_TEXTURE);
        EXPECT_EQ(FilterBeadDlg::current(), (FilterBeadParam{3117, 16, 1, 0}));
        ASSERT_TRUE(b.applied.back().has_value());
        EXPECT_EQ(*b.applied.back(), FilterBeadDlg::current());
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterBeadDlg::current(), FilterBeadParam::defaults());
        EXPECT_FALSE(checked(w, IDC_BEAD_TRANSPARENT));
        EXPECT_TRUE(checked(w, IDC_BEAD_TEXTURE));
        click(w, IDCANCEL);
    });
}

// OK with the preview off renders once, with the record as it stands.
TEST_F(BlockDialogs, OkWithThePreviewOffRendersTheRecordOnce)
{
    Recording<FilterCircleDlg> d;
    const int ok = run(d, [&](CDialog* w) {
        type(w, IDC_CIRCLE_SIZE_EDIT, "30");
        // Typing has changed the record but not the picture; the render has to wait for OK.
        EXPECT_EQ(d.renders(), 0);
        click(w, IDOK);
    });
    EXPECT_EQ(ok, IDOK);
    ASSERT_EQ(d.renders(), 1);
    // Size 30 as typed and magnification 2 from the defaults.
    EXPECT_EQ(*d.applied.back(), (FilterCircleParam{3121, 30, 2}));
}

TEST_F(BlockDialogs, TheTileCarriesThePanelColoursAndItsPreviewLeavesThemOut)
{
    // A stored colour that matches neither panel colour, so the check inside the dialog can tell a
    // replaced value from one left alone.
    FilterTileDlg::current().drawR = 50000;
    Recording<FilterTileDlg> d;
    // Given before the dialog opens. The alphas 7 and 9 must not reach the record, which takes
    // both colours as opaque, 0xFFFF.
    d.SetPanelColors(QV::Color16{1000, 2000, 3000, 7}, QV::Color16{4000, 5000, 6000, 9});
    run(d, [&](CDialog* w) {
        const FilterTileParam& r = FilterTileDlg::current();
        EXPECT_EQ((QV::Color16{r.drawR, r.drawG, r.drawB, r.drawA}), (QV::Color16{1000, 2000, 3000, 0xFFFF}));
        EXPECT_EQ((QV::Color16{r.backR, r.backG, r.backB, r.backA}), (QV::Color16{4000, 5000, 6000, 0xFFFF}));
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        // Switching the preview on renders at once; later counts are taken from here.
        EXPECT_EQ(start, 1);
        // Colours alone make no new preview.
        FilterTileDlg::current().drawG = 1;
        // The green was written straight into the record, past the controls, so the preview is
        // asked for by hand. The record now differs from the one rendered, yet the count must
        // stand still.
        d.UpdatePreview();
        EXPECT_EQ(d.renders(), start);
        choose(w, IDC_TILE_SHAPE, 3);
        choose(w, IDC_TILE_BACKGROUND, 4);
        // One render for each of the two lists, as these do change what the preview shows.
        EXPECT_EQ(d.renders(), start + 2);
        EXPECT_EQ(FilterTileDlg::current().shape, 3);
        EXPECT_EQ(FilterTileDlg::current().background, 4);
        // The defaults make both colours black, whatever the panel's.
        click(w, IDC_FILTER_DEFAULTS);
        // This comparison covers the colours as well, so both the panel's values and the green of
        // 1 written above must be gone.
        EXPECT_EQ(FilterTileDlg::current(), FilterTileParam::defaults());
        EXPECT_EQ(selected(w, IDC_TILE_SHAPE), 0);
        EXPECT_EQ(selected(w, IDC_TILE_BACKGROUND), 0);
        // The three lists and values set by the defaults button make one render together, not one
        // per control.
        EXPECT_EQ(d.renders(), start + 3);
        click(w, IDCANCEL);
    });
}

TEST_F(BlockDialogs, BlocksOfAnotherSizeOrWithIndexesOutsideTheListsAreRefused)
{
    // Turns a record into the block a caller would pass in, so single fields can be set wrong on
    // purpose.
    auto bytes = [](const auto& r) {
        std::vector<uint8_t> b(sizeof r);
        QV::RecordBlock::toBlock(r, b.data());
        return b;
    };
    Recording<FilterTwistDlg> twist;
    std::vector<uint8_t> b = bytes(FilterTwistParam{3101, 40, 1});
    EXPECT_TRUE(twist.SetParam(b.data(), 12));
    EXPECT_EQ(FilterTwistDlg::current().size, 40);
    // The first 12 bytes still form a valid record. The size alone must be enough to refuse the
    // block.
    b.push_back(0);
    EXPECT_FALSE(twist.SetParam(b.data(), 13));
    // Now the size is right and the direction is one past the list, 0 to 3. The size of 50 in the
    // same block shows whether anything was taken over: the record must still say 40.
    b = bytes(FilterTwistParam{3101, 50, 4});
    EXPECT_FALSE(twist.SetParam(b.data(), 12));
    EXPECT_EQ(FilterTwistDlg::current().size, 40);
    EXPECT_EQ(twist.GetParamSize(), 12);
    Recording<FilterMozaicDlg> mosaic;
    b = bytes(FilterMozaicParam{3087, 2, 30, 10, 0, 1});
    // The same 24-byte block is first announced as 20 bytes and refused, then as 24 and accepted,
    // so the length given decides and not the contents.
    EXPECT_FALSE(mosaic.SetParam(b.data(), 20));
    EXPECT_EQ(FilterMozaicDlg::current(), FilterMozaicParam::defaults());
    EXPECT_TRUE(mosaic.SetParam(b.data(), 24));
    EXPECT_EQ(FilterMozaicDlg::current().first, 30);
    EXPECT_EQ(mosaic.GetParamSize(), 24);
    Recording<FilterTileDlg> tile;
    FilterTileParam t;
    // The background list has five entries, 0 to 4.
    t.background = 5;
    b = bytes(t);
    EXPECT_FALSE(tile.SetParam(b.data(), 36));
    Recording<FilterPatchworkDlg> patchwork;
    // The shape knows squares, 0, and triangles, 1; 2 has no button to show it.
    b = bytes(FilterPatchworkParam{3108, 2, 16, 0, 50, 0, 0});
    EXPECT_FALSE(patchwork.SetParam(b.data(), 28));
    Recording<FilterCircleDlg> circle;
    // A valid record of 12 bytes announced as 8: it must not be taken over in part.
    b = bytes(FilterCircleParam{3121, 8, 3});
    EXPECT_FALSE(circle.SetParam(b.data(), 8));
    EXPECT_EQ(FilterCircleDlg::current(), FilterCircleParam::defaults());
}

// ---- mosaic ----

class MosaicDialog : public BlockDialogs {
protected:
    // Goes through the list as a user would, so the dialog's own handling of a type change runs;
    // writing the record directly would skip it.
    static void chooseType(CDialog* w, int t) { choose(w, IDC_MOZAIC_TYPE, t); }
};

// Types share remembered sizes in groups: rectangles, the three triangle types, and one group each
// for types 4, 5 and 6. A change stores the sizes of the group being left and brings back those of
// the group chosen.
TEST_F(MosaicDialog, TypeChangesFollowTheirTable)
{
    struct Case {
        // The flags say which controls are enabled. The ranges are those of the two sliders, whose
        // second upper end stays at 200 for each type and is checked as a constant.
        int type;
        const char* firstLabel;
        const char* secondLabel;
        bool rotate, phase, second;
        int firstLow, firstHigh, secondLow;
        int first, secondValue;   // the sizes after the change
    };
    // From a fresh start: each group's remembered sizes, then back.
    const Case cases[] = {
        {4, "ﾀｲﾌﾟ", "縦幅", true, false, false, 1, 64, 1, 5, 16},
        {1, "幅", "縦幅", true, true, false, 2, 200, 1, 16, 16},
        {2, "幅", "縦幅", true, true, false, 2, 200, 1, 16, 16},
        {5, "ﾀｲﾌﾟ", "幅", true, false, true, 1, 26, 16, 1, 16},
        {6, "ﾀｲﾌﾟ", "幅", true, false, true, 1, 43, 16, 1, 16},
        {0, "横幅", "縦幅", false, true, true, 1, 200, 1, 30, 10},
        {3, "幅", "縦幅", true, true, false, 2, 200, 1, 16, 16},
    };
    // Unequal sizes for the rectangles. Choosing type 4 first stores 30 and 10 in their group, and
    // the sixth row, type 0 again, must bring exactly these back instead of the default 16 and 16.
    FilterMozaicDlg::current() = {3087, 0, 30, 10, 0, 0};
    Recording<FilterMozaicDlg> d;
    run(d, [&](CDialog* w) {
        // The rows build on one another in a single open dialog: what a row finds depends on the
        // types chosen before it, so they cannot be reordered freely.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            chooseType(w, c.type);
            // A reference to the static record, so it shows the values after the change just made.
            const FilterMozaicParam& r = FilterMozaicDlg::current();
            EXPECT_EQ(r.type, c.type);
            EXPECT_EQ(r.first, c.first);
            EXPECT_EQ(r.second, c.secondValue);
            EXPECT_EQ(text(w, IDC_MOZAIC_FIRST_LABEL), c.firstLabel);
            EXPECT_EQ(text(w, IDC_MOZAIC_SECOND_LABEL), c.secondLabel);
            EXPECT_EQ(enabled(w, IDC_MOZAIC_ROTATE), c.rotate);
            EXPECT_EQ(enabled(w, IDC_MOZAIC_PHASE), c.phase);
            for (int id : {IDC_MOZAIC_SECOND_LABEL, IDC_MOZAIC_SECOND_SLIDER, IDC_MOZAIC_SECOND_EDIT})
                EXPECT_EQ(enabled(w, id), c.second) << id;
            EXPECT_EQ(d.firstSlider.control.rangeMin, c.firstLow);
            EXPECT_EQ(d.firstSlider.control.rangeMax, c.firstHigh);
            EXPECT_EQ(d.secondSlider.control.rangeMin, c.secondLow);
            EXPECT_EQ(d.secondSlider.control.rangeMax, 200);
            EXPECT_EQ(text(w, IDC_MOZAIC_FIRST_EDIT), std::to_string(c.first));
            EXPECT_EQ(text(w, IDC_MOZAIC_SECOND_EDIT), std::to_string(c.secondValue));
        }
        // Sizes edited with a type come back with it; triangles share one.
        type(w, IDC_MOZAIC_FIRST_EDIT, "40");
        // The second size is stored although triangles have its controls switched off.
        type(w, IDC_MOZAIC_SECOND_EDIT, "7");
        // Leaving type 3 stores 40 and 7 for the triangles. Type 4 then gets its own 12, and going
        // to type 1 must return 40 and 7, since types 1 and 3 share a group.
        chooseType(w, 4);
        type(w, IDC_MOZAIC_FIRST_EDIT, "12");
        chooseType(w, 1);
        EXPECT_EQ(FilterMozaicDlg::current().first, 40);
        EXPECT_EQ(FilterMozaicDlg::current().second, 7);
        chooseType(w, 4);
        EXPECT_EQ(FilterMozaicDlg::current().first, 12);
        click(w, IDCANCEL);
    });
    const auto& g = QV::MosaicRecord::state().remembered;
    EXPECT_EQ(g[0], (FilterMozaicParam{3087, 0, 30, 10, 0, 0}));
    // The group holds the triangle type last in use, 1, and not 3, with which the sizes were
    // typed.
    EXPECT_EQ(g[1], (FilterMozaicParam{3087, 1, 40, 7, 0, 0}));
}

// A pattern number past the end falls back to 1, not to the nearest end: 80 of 64 becomes 1, and
// 27 of 26 too. A size below its range is raised to the low end, 1 to 2 for triangles and 10 to 16
// for a pattern's width. 64, 43 and 250 are kept.
TEST_F(MosaicDialog, OutOfRangeSizesAreCorrectedWhenTheTypeIsApplied)
{
    struct Case {
        FilterMozaicParam stored;
        int first, second;
    };
    const Case cases[] = {
        {{3087, 4, 80, 16, 0, 0}, 1, 16},    {{3087, 4, 64, 16, 0, 0}, 64, 16},
        {{3087, 2, 1, 16, 0, 0}, 2, 16},     {{3087, 5, 27, 10, 0, 0}, 1, 16},
        {{3087, 6, 43, 250, 0, 0}, 43, 250}, {{3087, 0, 250, 250, 0, 0}, 250, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.type);
        // The mosaic's state goes back to the start for each row, as remembered sizes from the row
        // before could otherwise be what shows.
        FilterMozaicDlg::resetForTest();
        FilterMozaicDlg::current() = c.stored;
        Recording<FilterMozaicDlg> d;
        run(d, [&](CDialog* w) {
            EXPECT_EQ(selected(w, IDC_MOZAIC_TYPE), c.stored.type);
            EXPECT_EQ(FilterMozaicDlg::current().first, c.first);
            EXPECT_EQ(FilterMozaicDlg::current().second, c.second);
            EXPECT_EQ(text(w, IDC_MOZAIC_FIRST_EDIT), std::to_string(c.first));
            // The slider stops at its own end.
            EXPECT_EQ(d.firstSlider.pos(), std::min(c.first, d.firstSlider.control.rangeMax));
            click(w, IDCANCEL);
        });
    }
}

TEST_F(MosaicDialog, TheFirstConstructionFillsTheRememberedRecordsOncePerRun)
{
    // Refers to the remembered records themselves, not to a copy, so the checks below see what
    // each construction does to them.
    const auto& g = QV::MosaicRecord::state().remembered;
    EXPECT_EQ(g[2], FilterMozaicParam::defaults());
    {
        Recording<FilterMozaicDlg> d;
        // Constructing is enough; the dialog is never opened. Group 2 starts type 4 with pattern
        // 5, group 4 starts type 6 with pattern 1, both at width 16.
        EXPECT_EQ(g[2], (FilterMozaicParam{3087, 4, 5, 16, 0, 0}));
        EXPECT_EQ(g[4], (FilterMozaicParam{3087, 6, 1, 16, 0, 0}));
    }
    // A changed value stands in for sizes used earlier in the run. If the second construction
    // filled the groups again, 33 would be lost.
    QV::MosaicRecord::state().remembered[2].first = 33;
    Recording<FilterMozaicDlg> again;
    EXPECT_EQ(g[2].first, 33);
    FilterMozaicDlg::resetForTest();
    Recording<FilterMozaicDlg> afterReset;
    // The reset also clears the mark that the groups were filled, so the next construction fills
    // them anew and 5 is back.
    EXPECT_EQ(g[2].first, 5);
}

TEST_F(MosaicDialog, TypingBeyondTheSliderStoresUpTo250AndKeepsTheText)
{
    Recording<FilterMozaicDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        // Three values come from one entry: the edit keeps 300, the record stops at 250 and the
        // slider at 200.
        type(w, IDC_MOZAIC_FIRST_EDIT, "300");
        EXPECT_EQ(FilterMozaicDlg::current().first, 250);
        EXPECT_EQ(text(w, IDC_MOZAIC_FIRST_EDIT), "300");
        EXPECT_EQ(d.firstSlider.pos(), 200);
        type(w, IDC_MOZAIC_SECOND_EDIT, "0");
        // Below the range, 0 is raised to 1.
        EXPECT_EQ(FilterMozaicDlg::current().second, 1);
        // One render for each of the two edits, though both texts were out of range.
        EXPECT_EQ(d.renders(), start + 2);
        click(w, IDC_MOZAIC_PHASE);
        EXPECT_EQ(FilterMozaicDlg::current().phase, 1);
        EXPECT_EQ(d.renders(), start + 3);
        // With type 2 the second size is kept though its controls are off.
        chooseType(w, 2);
        type(w, IDC_MOZAIC_FIRST_EDIT, "90");
        click(w, IDC_MOZAIC_ROTATE);
        // The phase is 0 again although it was switched on above: that click belonged to the
        // rectangles, and the triangles have a record of their own. The second size 16 comes from
        // there too.
        EXPECT_EQ(FilterMozaicDlg::current(), (FilterMozaicParam{3087, 2, 90, 16, 1, 0}));
        click(w, IDOK);
    });
    ASSERT_TRUE(d.applied.back().has_value());
    EXPECT_EQ(*d.applied.back(), (FilterMozaicParam{3087, 2, 90, 16, 1, 0}));
}

// The defaults button restores the sizes and options of the type in use and leaves the type
// selected. The first value therefore depends on it: 16 for types 0 and 3, 5 for type 4, and 1 for
// types 5 and 6.
TEST_F(MosaicDialog, TheDefaultsKeepTheType)
{
    const std::pair<int, FilterMozaicParam> cases[] = {
        {0, {3087, 0, 16, 16, 0, 0}}, {3, {3087, 3, 16, 16, 0, 0}}, {4, {3087, 4, 5, 16, 0, 0}},
        {5, {3087, 5, 1, 16, 0, 0}},  {6, {3087, 6, 1, 16, 0, 0}},
    };
    Recording<FilterMozaicDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        for (const auto& [t, want] : cases) {
            chooseType(w, t);
            // 9 and 99 lie within the ranges of the five types tried, so they are stored as typed,
            // and going back to the defaults is a real change.
            type(w, IDC_MOZAIC_FIRST_EDIT, "9");
            type(w, IDC_MOZAIC_SECOND_EDIT, "99");
            click(w, IDC_MOZAIC_PHASE);
            const int before = d.renders();
            click(w, IDC_FILTER_DEFAULTS);
            EXPECT_EQ(FilterMozaicDlg::current(), want) << t;
            EXPECT_EQ(selected(w, IDC_MOZAIC_TYPE), t);
            EXPECT_EQ(text(w, IDC_MOZAIC_FIRST_EDIT), std::to_string(want.first));
            EXPECT_FALSE(checked(w, IDC_MOZAIC_PHASE));
            // Just more than before, because the number of renders one click on the defaults may
            // take is not fixed here.
            EXPECT_GT(d.renders(), before) << t;
        }
        click(w, IDCANCEL);
    });
}

TEST_F(MosaicDialog, AStoredTypeOutsideTheListShowsAsTheFirstAndTouchesNoGroup)
{
    // The list has entries 0 to 6, so type 9 has nothing to select. The sizes of 70 make it
    // visible if this record is used in any way.
    FilterMozaicDlg::current() = {3087, 9, 70, 70, 0, 0};
    Recording<FilterMozaicDlg> d;
    // A copy, taken after the construction has filled the groups and before the dialog opens; a
    // reference would compare the records with themselves.
    const auto before = QV::MosaicRecord::state().remembered;
    run(d, [&](CDialog* w) {
        EXPECT_EQ(selected(w, IDC_MOZAIC_TYPE), 0);
        EXPECT_EQ(FilterMozaicDlg::current().type, 0);
        // 16 comes from the remembered rectangles. The stored 70 belonged to a type that does not
        // exist and is dropped with it.
        EXPECT_EQ(FilterMozaicDlg::current().first, 16);
        click(w, IDCANCEL);
    });
    // The rectangles' group was saved from the first entry only.
    EXPECT_EQ(QV::MosaicRecord::state().remembered[1], before[1]);
    EXPECT_EQ(QV::MosaicRecord::state().remembered[2], before[2]);
}

// ---- 3D geometry and stained glass ----

using QV::Filter3DGeometryParam;
using QV::FilterStainedGlassParam;

TEST_F(BlockDialogs, SolidsAndGlassControlsAtOpeningAndAfterTheDefaults)
{
    {
        Recording<Filter3DGeometryDlg> d;
        // The light's edits take four characters because of "-200"; with three, the lower end
        // could not be typed.
        checkControls(d,
                      {"3Dｼﾞｵﾒﾄﾘ",
                       {{IDC_GEO_SIZE_SLIDER, IDC_GEO_SIZE_EDIT, 3, 8, 400, 24},
                        {IDC_GEO_DENSITY_SLIDER, IDC_GEO_DENSITY_EDIT, 3, 1, 10, 5},
                        {IDC_GEO_RATIO_SLIDER, IDC_GEO_RATIO_EDIT, 3, 1, 10, 5},
                        {IDC_GEO_X_SLIDER, IDC_GEO_X_EDIT, 4, -200, 200, -70},
                        {IDC_GEO_Y_SLIDER, IDC_GEO_Y_EDIT, 4, -200, 200, 70},
                        {IDC_GEO_Z_SLIDER, IDC_GEO_Z_EDIT, 4, -200, 200, 50}},
                       {{IDC_GEO_TYPE, {"球", "立方体", "三角錐"}, 0},
                        {IDC_GEO_COLOUR, {"元絵を使用する", "描画色", "背景色"}, 0}},
                       {{IDC_GEO_SCATTER, true}}},
                      {&d.sizeSlider, &d.densitySlider, &d.ratioSlider, &d.xSlider, &d.ySlider, &d.zSlider});
    }
    {
        Recording<FilterStainedGlassDlg> d;
        // Both come from the defaults: size 40 and ratio 20. The ratio may be 0, the size not
        // below 4.
        checkControls(d,
                      {"ｽﾃﾝﾄﾞｸﾞﾗｽ風",
                       {{IDC_GLASS_SIZE_SLIDER, IDC_GLASS_SIZE_EDIT, 3, 4, 300, 40},
                        {IDC_GLASS_RATIO_SLIDER, IDC_GLASS_RATIO_EDIT, 3, 0, 100, 20}},
                       {},
                       {{IDC_GLASS_JITTER, false}}},
                      {&d.sizeSlider, &d.ratioSlider});
    }
    // Labels the tests read by their texts.
    Recording<Filter3DGeometryDlg> d;
    // Set after the construction but before the dialog opens, and still shown, so the controls are
    // filled at opening. Scatter is off in this record, which is why the ratio slider must be
    // disabled before the defaults and enabled after them.
    Filter3DGeometryDlg::current() = {3580, 2, 100, 2, 9, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 10, -20, 30};
    run(d, [&](CDialog* w) {
        EXPECT_EQ(text(w, IDC_GEO_RATIO_LABEL), "割合");
        EXPECT_EQ(text(w, IDC_GEO_SCATTER), "バラ付く");
        EXPECT_FALSE(enabled(w, IDC_GEO_RATIO_SLIDER));
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        click(w, IDC_FILTER_DEFAULTS);
        // The whole record is compared, so the colours and the light's position, which have been
        // changed above as well, must be back too.
        Filter3DGeometryParam want = Filter3DGeometryParam::defaults();
        EXPECT_EQ(Filter3DGeometryDlg::current(), want);
        EXPECT_EQ(selected(w, IDC_GEO_TYPE), 0);
        EXPECT_EQ(selected(w, IDC_GEO_COLOUR), 0);
        EXPECT_TRUE(checked(w, IDC_GEO_SCATTER));
        for (int id : {IDC_GEO_RATIO_LABEL, IDC_GEO_RATIO_EDIT, IDC_GEO_RATIO_SLIDER})
            EXPECT_TRUE(enabled(w, id)) << id;
        EXPECT_EQ(text(w, IDC_GEO_X_EDIT), "-70");
        EXPECT_EQ(d.xSlider.pos(), -70);
        // The preview has to follow the defaults; how many renders that takes is left open, and
        // the last one must carry the complete default record.
        EXPECT_GT(d.renders(), start);
        ASSERT_TRUE(d.applied.back().has_value());
        EXPECT_EQ(*d.applied.back(), want);
        click(w, IDCANCEL);
    });
    Recording<FilterStainedGlassDlg> g;
    // The jitter is on here and off in the defaults, so the box has to be cleared by the button.
    FilterStainedGlassDlg::current() = {3470, 7, 0, 1};
    run(g, [&](CDialog* w) {
        EXPECT_TRUE(checked(w, IDC_GLASS_JITTER));
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterStainedGlassDlg::current(), FilterStainedGlassParam::defaults());
        EXPECT_FALSE(checked(w, IDC_GLASS_JITTER));
        EXPECT_EQ(text(w, IDC_GLASS_SIZE_EDIT), "40");
        click(w, IDCANCEL);
    });
}

TEST_F(BlockDialogs, SolidsAndGlassTypedValues)
{
    struct Case {
        int edit;
        const char* typed;
        int want;
    };
    Recording<Filter3DGeometryDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        const Case cases[] = {
            {IDC_GEO_SIZE_EDIT, "500", 400}, {IDC_GEO_SIZE_EDIT, "3", 8},      {IDC_GEO_SIZE_EDIT, "", 8},
            {IDC_GEO_SIZE_EDIT, "abc", 8},   {IDC_GEO_DENSITY_EDIT, "0", 1},   {IDC_GEO_DENSITY_EDIT, "11", 10},
            {IDC_GEO_RATIO_EDIT, "-3", 1},   {IDC_GEO_RATIO_EDIT, "7", 7},     {IDC_GEO_X_EDIT, "-", 0},
            {IDC_GEO_X_EDIT, "-999", -200},  {IDC_GEO_Y_EDIT, "201", 200},     {IDC_GEO_Z_EDIT, "-15", -15},
        };
        // Finds the field that belongs to an edit, so one table can cover six of them. The Z edit
        // is the one that falls to the default branch; a new edit in the table needs its own case.
        auto field = [](int edit) -> int32_t {
            const Filter3DGeometryParam& r = Filter3DGeometryDlg::current();
            switch (edit) {
            case IDC_GEO_SIZE_EDIT: return r.size;
            case IDC_GEO_DENSITY_EDIT: return r.density;
            case IDC_GEO_RATIO_EDIT: return r.ratio;
            case IDC_GEO_X_EDIT: return r.lightX;
            case IDC_GEO_Y_EDIT: return r.lightY;
            default: return r.lightZ;
            }
        };
        // Text that is no number counts as 0 and is then brought into range. An empty size or
        // "abc" thus gives 8, the low end, while a lone "-" in the X edit stays 0, which lies
        // within -200 to 200.
        for (const Case& c : cases) {
            const int before = d.renders();
            type(w, c.edit, c.typed);
            EXPECT_EQ(field(c.edit), c.want) << c.edit << " '" << c.typed << "'";
            // Typing renders at every change that changes the record.
            EXPECT_LE(d.renders(), before + 1);
        }
        // The last three size entries ended at 8, and the slider has followed them down from 400.
        EXPECT_EQ(d.sizeSlider.pos(), 8);
        EXPECT_EQ(d.xSlider.pos(), -200);
        EXPECT_EQ(d.ySlider.pos(), 200);
        ASSERT_TRUE(d.applied.back().has_value());
        EXPECT_EQ(d.applied.back()->lightZ, -15);
        click(w, IDCANCEL);
    });
    Recording<FilterStainedGlassDlg> g;
    run(g, [&](CDialog* w) {
        const Case cases[] = {{IDC_GLASS_SIZE_EDIT, "999", 300}, {IDC_GLASS_SIZE_EDIT, "", 4},
                              {IDC_GLASS_SIZE_EDIT, "x", 4},     {IDC_GLASS_RATIO_EDIT, "-", 0},
                              {IDC_GLASS_RATIO_EDIT, "101", 100}, {IDC_GLASS_RATIO_EDIT, "0", 0}};
        // The same rule with other low ends: an empty size gives 4, while "-" as the ratio gives
        // 0, as that range begins at 0.
        for (const Case& c : cases) {
            type(w, c.edit, c.typed);
            const FilterStainedGlassParam& r = FilterStainedGlassDlg::current();
            EXPECT_EQ(c.edit == IDC_GLASS_SIZE_EDIT ? r.size : r.ratio, c.want) << c.typed;
        }
        click(w, IDCANCEL);
    });
}

TEST_F(BlockDialogs, SolidsSliderDragRendersOnceAtTheRelease)
{
    Recording<Filter3DGeometryDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        // A range with negative values: the drag goes over 50 to -120, so a position taken as
        // unsigned or not shifted by the range's start would show up here.
        expectDragRendersAtRelease(w, d, IDC_GEO_Z_SLIDER, d.zSlider, 50, -120, [&] {
            EXPECT_EQ(text(w, IDC_GEO_Z_EDIT), "-120");
            EXPECT_EQ(Filter3DGeometryDlg::current().lightZ, -120);
        });
        click(w, IDCANCEL);
    });
}

TEST_F(BlockDialogs, SolidsListsScatterAndTheColourChoice)
{
    Recording<Filter3DGeometryDlg> d;
    // The drawing colour is black: choosing it still renders.
    d.SetPanelColors(QV::Color16{0, 0, 0, 5}, QV::Color16{4000, 5000, 6000, 9});
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        // Raised by one before each comparison, so each choice must cost exactly one render, no
        // more and no fewer.
        int n = d.renders();
        choose(w, IDC_GEO_TYPE, 2);
        EXPECT_EQ(Filter3DGeometryDlg::current().type, 2);
        EXPECT_EQ(d.renders(), ++n);
        choose(w, IDC_GEO_COLOUR, 1);
        EXPECT_EQ(d.renders(), ++n);
        // Bound to the static record once; the later checks read the new values through it.
        const Filter3DGeometryParam& r = Filter3DGeometryDlg::current();
        EXPECT_EQ(r.colourChoice, 1);
        // The three values joined by OR are 0 only when red, green and blue are each 0.
        EXPECT_EQ(r.cellR | r.cellG | r.cellB, 0);
        EXPECT_EQ(r.cellA, 0xFFFF);
        choose(w, IDC_GEO_COLOUR, 2);
        EXPECT_EQ(d.renders(), ++n);
        EXPECT_EQ(r.cellR, 4000);
        EXPECT_EQ(r.cellB, 6000);
        EXPECT_EQ(r.cellA, 0xFFFF);
        choose(w, IDC_GEO_COLOUR, 0);
        // Using the picture's own colours clears the cell colour, so the panel's 4000 and 6000 do
        // not linger in the record.
        EXPECT_EQ(r.cellR | r.cellG | r.cellB, 0);
        // Without scatter the ratio controls are off and the ratio kept.
        type(w, IDC_GEO_RATIO_EDIT, "8");
        // Counted anew, because typing the ratio may have rendered too and is not the point here.
        n = d.renders();
        click(w, IDC_GEO_SCATTER);
        EXPECT_EQ(r.scatter, 0);
        EXPECT_EQ(d.renders(), n + 1);
        for (int id : {IDC_GEO_RATIO_LABEL, IDC_GEO_RATIO_EDIT, IDC_GEO_RATIO_SLIDER})
            EXPECT_FALSE(enabled(w, id)) << id;
        EXPECT_EQ(r.ratio, 8);
        ASSERT_TRUE(d.applied.back().has_value());
        // The ratio 8 is kept in the rendered record as well, so switching scatter on again finds
        // the old value.
        EXPECT_EQ(d.applied.back()->ratio, 8);
        click(w, IDC_GEO_SCATTER);
        EXPECT_TRUE(enabled(w, IDC_GEO_RATIO_EDIT));
        click(w, IDOK);
    });
}

TEST_F(BlockDialogs, SolidsOpenWithThePanelColourOfTheMoment)
{
    // With choice 1 or 2 the cell takes the panel's drawing or background colour, 1000 or 4000.
    // With choice 0 there is nothing to take and the stored 50000 stays.
    struct Row {
        int choice;
        uint16_t wantR;
    } rows[] = {{1, 1000}, {2, 4000}, {0, 50000}};
    for (const Row& row : rows) {
        // The earlier rows leave their record in the static, so both fields are set again for each
        // row.
        Filter3DGeometryDlg::current().colourChoice = row.choice;
        Filter3DGeometryDlg::current().cellR = 50000;
        Recording<Filter3DGeometryDlg> d;
        d.SetPanelColors(QV::Color16{1000, 2000, 3000, 7}, QV::Color16{4000, 5000, 6000, 9});
        run(d, [&](CDialog* w) {
            EXPECT_EQ(Filter3DGeometryDlg::current().cellR, row.wantR) << row.choice;
            EXPECT_EQ(selected(w, IDC_GEO_COLOUR), row.choice);
            click(w, IDCANCEL);
        });
    }
}

TEST_F(BlockDialogs, SolidsLightSwatchOpensTheColourChoice)
{
    // The application installs the colour panel's dialog; so does the test.
    FilterColourChoice::install(&CColorChoice::Choose);
    // An unusual alpha, neither 0 nor opaque, so it shows whether the colour choice leaves it
    // alone.
    Filter3DGeometryDlg::current().lightA = 0x1234;
    Recording<Filter3DGeometryDlg> d;
    // The click goes to the dialog and not to the swatch, as the dialog compares the position with
    // the swatch's rectangle. The message carries client coordinates, so the window rectangle is
    // converted from screen coordinates first, both corners in one call.
    auto clickSwatch = [](CDialog* w) {
        RECT r;
        ::GetWindowRect(item(w, IDC_GEO_LIGHT_COLOUR), &r);
        ::MapWindowPoints(nullptr, w->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        // A point near the middle. A swatch from 100 to 160 across and 50 to 80 down is hit at
        // 127, 62, well inside its edges.
        const LPARAM at = MAKELPARAM((r.left + r.right - 5) / 2, (r.top + r.bottom - 5) / 2);
        ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, at);
    };
    QV::Color16 offered;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        // Cancelled: nothing changes.
        fw::test::OnNextDialog([&](CDialog* c) {
            offered = static_cast<CColorChoice*>(c)->GetColor();
            c->SendMessage(WM_COMMAND, IDCANCEL);
        });
        clickSwatch(w);
        // The light colour is offered as opaque white: the stored alpha 0x1234 is not passed on to
        // the colour choice.
        EXPECT_EQ(offered, QV::Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
        EXPECT_EQ(d.renders(), start);
        EXPECT_EQ(Filter3DGeometryDlg::current().lightR, 0xFFFF);
        // Confirmed: red, green and blue change, alpha stays, one render.
        fw::test::OnNextDialog([&](CDialog* c) {
            // The picker's colour is set directly, then OK closes the choice as a user would. The
            // answer must be in place before the swatch is clicked, since that click opens the
            // dialog at once.
            static_cast<CColorChoice*>(c)->picker.model.current.setRgb(0x2000, 0x8000, 0xC000);
            c->SendMessage(WM_COMMAND, IDOK);
        });
        clickSwatch(w);
        const Filter3DGeometryParam& r = Filter3DGeometryDlg::current();
        EXPECT_EQ(r.lightR, 0x2000);
        EXPECT_EQ(r.lightG, 0x8000);
        EXPECT_EQ(r.lightB, 0xC000);
        EXPECT_EQ(r.lightA, 0x1234);
        // The three channels change together in one render, not one render per channel.
        EXPECT_EQ(d.renders(), start + 1);
        // The swatch shows the light colour.
        ::UpdateWindow(w->m_hWnd);
        // The update just before forces the painting that is still due, so the pixel read here is
        // the new colour and not the old one.
        HDC dc = ::GetDC(item(w, IDC_GEO_LIGHT_COLOUR));
        const COLORREF px = ::GetPixel(dc, 4, 4);
        ::ReleaseDC(item(w, IDC_GEO_LIGHT_COLOUR), dc);
        // GetPixel gives CLR_INVALID when the point is clipped, for instance in a window not
        // visible on this desktop. The colour is then not checked, as that says nothing about the
        // dialog.
        if (px != CLR_INVALID) {
            // The screen gets the upper byte of each channel: 0x2000 becomes 0x20, 0x8000 becomes
            // 0x80 and 0xC000 becomes 0xC0.
            EXPECT_EQ(px, RGB(0x20, 0x80, 0xC0));
        }
        // A click beside the swatch opens nothing.
        ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        // No answer is prepared for a further dialog, and the count shows that the click at 2, 2
        // has changed nothing.
        EXPECT_EQ(d.renders(), start + 1);
        click(w, IDCANCEL);
    });
}

TEST_F(BlockDialogs, GlassJitterAndOkWithThePreviewOff)
{
    Recording<FilterStainedGlassDlg> d;
    const int ok = run(d, [&](CDialog* w) {
        click(w, IDC_GLASS_JITTER);
        type(w, IDC_GLASS_RATIO_EDIT, "0");
        // The jitter click and the typed ratio both changed the record, but the picture waits for
        // OK, which must then bring both in one render.
        EXPECT_EQ(d.renders(), 0);
        click(w, IDOK);
    });
    EXPECT_EQ(ok, IDOK);
    ASSERT_EQ(d.renders(), 1);
    EXPECT_EQ(*d.applied.back(), (FilterStainedGlassParam{3470, 40, 0, 1}));
    Recording<FilterStainedGlassDlg> p;
    run(p, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        const int start = p.renders();
        click(w, IDC_GLASS_JITTER);
        EXPECT_EQ(p.renders(), start + 1);
        // The first dialog left the jitter at 1 in the static record, so this click switches it
        // off. The result is 0 because the second dialog carries on from the first.
        EXPECT_EQ(FilterStainedGlassDlg::current().jitter, 0);
        click(w, IDCANCEL);
    });
}

TEST_F(BlockDialogs, SolidsAndGlassBlocksOfAnotherSizeAreRefused)
{
    // Plain dialogs without the render log, as blocks go in and out here without a window being
    // opened.
    Filter3DGeometryDlg d;
    FilterStainedGlassDlg g;
    // 56 bytes is this record's exact size. One byte less or more is refused, in both directions
    // of the transfer.
    std::vector<uint8_t> block(56);
    QV::RecordBlock::toBlock(Filter3DGeometryParam::defaults(), block.data());
    EXPECT_EQ(d.GetParamSize(), 56);
    EXPECT_FALSE(d.SetParam(block.data(), 55));
    EXPECT_FALSE(d.SetParam(block.data(), 57));
    EXPECT_FALSE(d.GetParam(block.data(), 55));
    // Type indexes outside the list are kept: they draw nothing.
    block[4] = 7;
    EXPECT_TRUE(d.SetParam(block.data(), 56));
    EXPECT_EQ(Filter3DGeometryDlg::current().type, 7);
    EXPECT_EQ(g.GetParamSize(), 16);
    std::vector<uint8_t> glass(16);
    QV::RecordBlock::toBlock(FilterStainedGlassParam{3470, 9, 9, 1}, glass.data());
    // One byte short is refused even though the contents are valid; the full 16 bytes of the same
    // block are then taken.
    EXPECT_FALSE(g.SetParam(glass.data(), 15));
    ASSERT_TRUE(g.SetParam(glass.data(), 16));
    std::vector<uint8_t> back(16);
    ASSERT_TRUE(g.GetParam(back.data(), 16));
    // Written in and read back, the block must be the same byte for byte, so no field is lost,
    // moved or corrected on the way.
    EXPECT_EQ(back, glass);
}

} // namespace block_dialogs_test

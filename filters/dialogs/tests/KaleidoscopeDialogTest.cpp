// The kaleidoscope dialog driven in process: the highlighted thumbnail of
// a layer, drags on the thumbnail and the dial, the divisions and the
// reflection box, and a tool engine without a layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/Pinsel.h"
#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/artistic/FilterKaleidoscopeDlg.h"
#include "filters/dialogs/model/KaleidoscopeAngles.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "framework/TestSeams.h"

namespace kaleidoscope_dialog_test {
namespace {

using QV::FilterKaleidoscopeParam;
namespace Angles = QV::KaleidoscopeAngles;

class KaleidoscopeDialog : public ::testing::Test, protected dialog_test::DialogDriver {
protected:
    void SetUp() override
    {
        FilterKaleidoscopeDlg::resetStaticsForTest();
        FilterDialogStore::resetForTest();
        fw::test::Reset();
    }
    static void mouse(CDialog* w, UINT message, int x, int y)
    {
        ::SendMessageA(w->m_hWnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
};

// A document whose layer is a left-to-right ramp.
struct Document : dialog_test::LayerDocument {
    Document() : LayerDocument(120, 80, [](int x, int y) {
        return std::array<uint16_t, 3>{uint16_t(x * 500), uint16_t(y * 700), 0x4000};
    }) {}
};

TEST_F(KaleidoscopeDialog, ThumbnailKeepsItsColoursAndInvertsTheOutsideOfTheWedge)
{
    Document doc;
    dialog_test::RecordingDialog<FilterKaleidoscopeDlg> d;
    d.toolEngine = doc.engine.get();
    run(d, [&](CDialog* w) {
        ASSERT_GT(d.thumbWidth, 0);
        ASSERT_GT(d.thumbHeight, 0);
        // The layer's aspect, within a pixel.
        EXPECT_LE(std::abs(d.thumbWidth * 80 - d.thumbHeight * 120), 120);
        EXPECT_EQ(d.rowBytes, (3 * d.thumbWidth + 3) / 4 * 4);
        // The thumbnail's colours are the layer's, blue, green, red in a row
        // of the bottom-up picture: red grows to the right, green downwards,
        // blue is a quarter everywhere.
        auto sample = [&](int x, int y, int k) {
            return int(d.plain[size_t(d.thumbHeight - 1 - y) * d.rowBytes + 3 * size_t(x) + size_t(k)]);
        };
        const int right = d.thumbWidth - 1, bottom = d.thumbHeight - 1;
        EXPECT_LT(sample(0, 0, 2), 0x10);
        EXPECT_GT(sample(right, 0, 2), 0xD0);
        EXPECT_LT(sample(0, 0, 1), 0x10);
        EXPECT_GT(sample(0, bottom, 1), 0xC0);
        EXPECT_NEAR(sample(right, bottom, 0), 0x40, 2);
        auto check = [&] {
            const FilterKaleidoscopeParam& r = FilterKaleidoscopeDlg::current();
            const float sector = Angles::sectorAngle(r.divisions);
            int inside = 0, outside = 0;
            for (int i = 0; i < d.thumbHeight; ++i)
                for (int x = 0; x < d.thumbWidth; ++x) {
                    const size_t at = size_t(i) * d.rowBytes + 3 * size_t(x);
                    const bool in = Angles::InWedge(x, d.thumbHeight - 1 - i, d.thumbWidth, d.thumbHeight, r.angle, sector);
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(d.highlighted[at + k], in ? d.plain[at + k] : uint8_t(~d.plain[at + k]));
                    (in ? inside : outside)++;
                }
            EXPECT_GT(inside, 0);
            EXPECT_GT(outside, inside);
        };
        check();
        // A press straight above the thumbnail's centre: the middle points up.
        const int l = d.square.diameter() - 4;
        const int cx = d.square.left() + 2 + (l - d.thumbWidth) / 2 + d.thumbWidth / 2;
        const int top = d.square.top() + 2 + (l - d.thumbHeight) / 2;
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        mouse(w, WM_LBUTTONDOWN, cx, top + 1);
        EXPECT_FLOAT_EQ(FilterKaleidoscopeDlg::current().angle, -11.25f);
        mouse(w, WM_MOUSEMOVE, cx + 30, top + 1);
        EXPECT_EQ(d.renders(), start);
        check();
        mouse(w, WM_LBUTTONUP, cx + 30, top + 1);
        EXPECT_EQ(d.renders(), start + 1);
        // The reflection box renders but leaves the thumbnail.
        const std::vector<uint8_t> before = d.highlighted;
        click(w, IDC_KALEIDO_REFLECTION);
        EXPECT_EQ(FilterKaleidoscopeDlg::current().reflection, 1);
        EXPECT_EQ(d.renders(), start + 2);
        EXPECT_EQ(d.highlighted, before);
        click(w, IDOK);
    });
}

TEST_F(KaleidoscopeDialog, DialDivisionsAndNoLayer)
{
    // A tool engine without a layer: no thumbnail, the rest works.
    QV::Pinsel empty(nullptr, nullptr);
    dialog_test::RecordingDialog<FilterKaleidoscopeDlg> d;
    d.toolEngine = &empty;
    run(d, [&](CDialog* w) {
        EXPECT_EQ(d.thumbWidth, 0);
        EXPECT_TRUE(d.plain.empty());
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        // The dial's centre as the angle takes it: halves of left + right.
        const int size = d.dial.diameter();
        const int dx = (2 * d.dial.left() + size - 1) / 2, dy = (2 * d.dial.top() + size - 1) / 2;
        mouse(w, WM_LBUTTONDOWN, dx + 15, dy);
        EXPECT_FLOAT_EQ(FilterKaleidoscopeDlg::current().angle, 90.0f - 11.25f);
        mouse(w, WM_MOUSEMOVE, dx, dy - 15);
        EXPECT_FLOAT_EQ(FilterKaleidoscopeDlg::current().angle, -11.25f);
        EXPECT_EQ(::GetCapture(), w->m_hWnd);
        EXPECT_EQ(d.renders(), start);
        mouse(w, WM_LBUTTONUP, dx, dy - 15);
        EXPECT_EQ(d.renders(), start + 1);
        EXPECT_NE(::GetCapture(), w->m_hWnd);
        // A typed digit renders at once; the wedge keeps its middle.
        type(w, IDC_KALEIDO_DIVISIONS_EDIT, "3");
        EXPECT_EQ(FilterKaleidoscopeDlg::current().divisions, 3);
        EXPECT_FLOAT_EQ(FilterKaleidoscopeDlg::current().angle, -22.5f);
        EXPECT_EQ(d.renders(), start + 2);
        type(w, IDC_KALEIDO_DIVISIONS_EDIT, "99");
        EXPECT_EQ(FilterKaleidoscopeDlg::current().divisions, 10);
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterKaleidoscopeDlg::current(), FilterKaleidoscopeParam::defaults());
        click(w, IDOK);
    });
}

} // namespace
} // namespace kaleidoscope_dialog_test

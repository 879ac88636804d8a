// Shots of the lighting, kaleidoscope and line-gradation dialogs at their
// defaults, and of the lighting dialog with the point-light style and a
// hot light, which the shots entry compares with baselines.
#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/Pinsel.h"
#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/artistic/FilterKaleidoscopeDlg.h"
#include "filters/dialogs/artistic/FilterLineGradationDlg.h"
#include "filters/dialogs/lighting/FilterLightingDlg.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "framework/TestSeams.h"

namespace dialog_shots_test {
namespace {

// A layer of soft colour bands, 160 x 120.
struct Document : dialog_test::LayerDocument {
    // The bands stay inside 16 bits: the largest red is 159 * 400 = 63600 and the largest green
    // 119 * 500 = 59500. Larger factors or a larger layer could wrap round and break the soft run
    // of colour.
    Document() : LayerDocument(160, 120, [](int x, int y) {
        return std::array<uint16_t, 3>{uint16_t(x * 400), uint16_t(y * 500), 0x9000};
    }) {}
};

class DialogShots : public ::testing::Test, protected dialog_test::DialogDriver {
protected:
    // The pictures depend on the dialogs' static records, so these go back to their defaults
    // first. The lighting style is set to 0 by a line of its own.
    void SetUp() override
    {
        FilterLightingDlg::resetStaticsForTest();
        FilterLightingDlg::styleNumber() = 0;
        FilterKaleidoscopeDlg::resetStaticsForTest();
        FilterLineGradationDlg::resetStaticsForTest();
        FilterDialogStore::resetForTest();
        fw::test::Reset();
    }
    // RDW_UPDATENOW with RDW_ALLCHILDREN paints the window and its controls before the call
    // returns, so the shot does not catch a paint still pending.
    static void shot(CDialog* w, const char* name)
    {
        ::RedrawWindow(w->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_TRUE(fw::test::SaveWindowShot(w->m_hWnd, name)) << name;
    }
    // Owns the engine that the dialogs receive as a plain pointer. As a member of the fixture it
    // outlives the dialogs, which are locals of the test.
    Document doc;
};

TEST_F(DialogShots, PaintAsTheBaselinesShow)
{
    {
        dialog_test::RecordingDialog<FilterLightingDlg> d;
        d.toolEngine = doc.engine.get();
        // The same size as the layer in doc; the two have to be changed together.
        d.workWidth = 160;
        d.workHeight = 120;
        run(d, [&](CDialog* w) {
            shot(w, "lighting-dialog");
            choose(w, IDC_LIGHT_STYLE, 8);
            // The pointer over the last light makes it hot.
            const QV::LightSourceParam& l = FilterLightingDlg::current().lights.back();
            const QV::LightingPanel::PanelPoint p =
                QV::LightingPanel::toPanel(l.x, l.y, d.side, d.panelScale().reference);
            ::SendMessageA(w->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(d.panelLeft + p.x, d.panelTop + p.y));
            // Confirms the hit before the shot is taken, so a missed light fails here and not just
            // as a different picture.
            EXPECT_EQ(d.hot.record, 3);
            shot(w, "lighting-dialog-points");
            click(w, IDCANCEL);
        });
    }
    {
        dialog_test::RecordingDialog<FilterKaleidoscopeDlg> d;
        d.toolEngine = doc.engine.get();
        run(d, [&](CDialog* w) {
            shot(w, "kaleidoscope-dialog");
            click(w, IDCANCEL);
        });
    }
    {
        dialog_test::RecordingDialog<FilterLineGradationDlg> d;
        run(d, [&](CDialog* w) {
            shot(w, "line-gradation-dialog");
            click(w, IDCANCEL);
        });
    }
}

} // namespace
} // namespace dialog_shots_test

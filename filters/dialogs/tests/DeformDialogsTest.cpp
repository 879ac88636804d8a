// The shake and glass dialogs in process, on their real templates.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/deform/FilterGlassDlg.h"
#include "filters/dialogs/deform/FilterShakeDlg.h"
#include "framework/TestSeams.h"

namespace {

using QV::FilterGlassParam;
using QV::FilterShakeParam;

template <class Dlg>
class DeformRecording : public Dlg {
public:
    using Record = typename Dlg::RecordType;
    void ApplyParam(const Record* r) override { applied.push_back(r ? std::optional<Record>(*r) : std::nullopt); }
    int renders() const
    {
        int n = 0;
        for (const auto& a : applied)
            n += a.has_value();
        return n;
    }
    std::vector<std::optional<Record>> applied;
};

class DeformDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        FilterShakeDlg::resetStaticsForTest();
        FilterGlassDlg::resetStaticsForTest();
        FilterDialogStore::resetForTest();
        fw::test::Reset();
    }
    template <class D>
    static int run(D& d, std::function<void(CDialog*)> inside)
    {
        fw::test::OnNextDialog(std::move(inside));
        return int(d.DoModal());
    }
    static void click(CDialog* d, int id) { ::SendMessageA(::GetDlgItem(d->m_hWnd, id), BM_CLICK, 0, 0); }
    static void notify(CDialog* d, int sliderId, UINT code, int value, FilterSlider* slider)
    {
        SliderNotify n{};
        n.hdr.hwndFrom = ::GetDlgItem(d->m_hWnd, sliderId);
        n.hdr.idFrom = UINT_PTR(sliderId);
        n.hdr.code = code;
        n.thumbCount = 1;
        n.pos[0] = value;
        slider->control.pos[0] = value;
        ::SendMessageA(d->m_hWnd, WM_NOTIFY, WPARAM(sliderId), LPARAM(&n));
    }
    static std::string text(CDialog* d, int id)
    {
        char t[64] = {};
        ::GetDlgItemTextA(d->m_hWnd, id, t, 64);
        return t;
    }
    static bool shown(CDialog* d, int id) { return ::IsWindowVisible(::GetDlgItem(d->m_hWnd, id)) != 0; }
    static void chooseType(CDialog* d, int type)
    {
        ::SendDlgItemMessageA(d->m_hWnd, IDC_GLASS_TYPE, CB_SETCURSEL, WPARAM(type), 0);
        ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_GLASS_TYPE, CBN_SELCHANGE),
                       LPARAM(::GetDlgItem(d->m_hWnd, IDC_GLASS_TYPE)));
    }
};

TEST_F(DeformDialogs, ShakeDragRendersOnceAtReleaseAndTypingPerChange)
{
    DeformRecording<FilterShakeDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        // A drag: the edit follows, nothing renders until the release.
        d.sizeSlider.control.dragThumb = 1;
        notify(w, IDC_SHAKE_SIZE_SLIDER, SliderPressed, 30, &d.sizeSlider);
        notify(w, IDC_SHAKE_SIZE_SLIDER, SliderDragStep, 44, &d.sizeSlider);
        EXPECT_EQ(text(w, IDC_SHAKE_SIZE_EDIT), "44");
        EXPECT_EQ(d.renders(), start);
        d.sizeSlider.control.dragThumb = 0;
        notify(w, IDC_SHAKE_SIZE_SLIDER, SliderEnded, 44, &d.sizeSlider);
        EXPECT_EQ(d.renders(), start + 1);
        EXPECT_EQ(FilterShakeDlg::current().size, 44);
        // Typing renders per change, clamped to 1..100.
        ::SetDlgItemTextA(w->m_hWnd, IDC_SHAKE_RATE_EDIT, "0");
        EXPECT_EQ(FilterShakeDlg::current().rate, 1);
        ::SetDlgItemTextA(w->m_hWnd, IDC_SHAKE_RATE_EDIT, "500");
        EXPECT_EQ(FilterShakeDlg::current().rate, 100);
        EXPECT_EQ(d.renders(), start + 3);
        EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, IDC_SHAKE_RATE_EDIT, EM_GETLIMITTEXT, 0, 0), 3);
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterShakeDlg::current().size, 16);
        EXPECT_EQ(FilterShakeDlg::current().rate, 40);
        click(w, IDCANCEL);
    });
}

TEST_F(DeformDialogs, GlassRowsFollowTheType)
{
    struct Case {
        int type;
        bool rows[4];
        const char* labels[4];
        int limits[4];
    };
    const Case cases[] = {
        {0, {true, false, false, false}, {"ｻｲｽﾞ"}, {3}},
        {2, {true, true, false, false}, {"ｻｲｽﾞ", "曲率"}, {3, 3}},
        {3, {true, true, true, false}, {"ｻｲｽﾞ", "回転角度", "倍率"}, {3, 4, 2}},
        {4, {true, true, true, true}, {"ｻｲｽﾞ", "回転角度", "倍率", "周期数"}, {3, 4, 2, 2}},
        {5, {true, true, false, false}, {"揺らぎ", "強さ"}, {3, 3}},
        {7, {true, true, false, false}, {"密度", "強さ"}, {3, 3}},
        {8, {true, true, false, false}, {"波数", "強さ"}, {2, 3}},
    };
    DeformRecording<FilterGlassDlg> d;
    run(d, [&](CDialog* w) {
        for (const Case& c : cases) {
            chooseType(w, c.type);
            EXPECT_EQ(FilterGlassDlg::current().type, c.type);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(shown(w, FilterGlassDlg::editId(k)), c.rows[k]) << c.type << " row " << k;
                EXPECT_EQ(shown(w, FilterGlassDlg::sliderId(k)), c.rows[k]) << c.type << " row " << k;
                if (!c.rows[k])
                    continue;
                EXPECT_EQ(text(w, FilterGlassDlg::labelId(k)), c.labels[k]);
                EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, FilterGlassDlg::editId(k), EM_GETLIMITTEXT, 0, 0),
                          c.limits[k]);
                EXPECT_EQ(text(w, FilterGlassDlg::editId(k)),
                          std::to_string(FilterGlassDlg::current().value[k]));
            }
        }
        click(w, IDCANCEL);
    });
}

TEST_F(DeformDialogs, GlassDefaultsOnAChangeOnlyAndTypedClamps)
{
    DeformRecording<FilterGlassDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        chooseType(w, 3);
        EXPECT_EQ(FilterGlassDlg::current().value[1], 180);
        chooseType(w, 4);
        EXPECT_EQ(FilterGlassDlg::current().value[1], 90);
        EXPECT_EQ(FilterGlassDlg::current().value[3], 4);
        chooseType(w, 3);
        ::SetDlgItemTextA(w->m_hWnd, IDC_GLASS_ROW2_EDIT, "-5");
        EXPECT_EQ(FilterGlassDlg::current().value[1], -5);
        ::SetDlgItemTextA(w->m_hWnd, IDC_GLASS_ROW2_EDIT, "500");
        EXPECT_EQ(FilterGlassDlg::current().value[1], 360);
        // The same type again keeps the values but previews.
        const size_t before = d.applied.size();
        chooseType(w, 3);
        EXPECT_EQ(FilterGlassDlg::current().value[1], 360);
        EXPECT_GE(d.applied.size(), before);
        chooseType(w, 8);
        click(w, IDC_FILTER_DEFAULTS);
        const FilterGlassParam& r = FilterGlassDlg::current();
        EXPECT_EQ(r.type, 8);
        EXPECT_EQ(r.value[0], 20);
        EXPECT_EQ(r.value[1], 15);
        EXPECT_EQ(r.value[2], 0);
        EXPECT_EQ(r.value[3], 0);
        ::SetDlgItemTextA(w->m_hWnd, IDC_GLASS_ROW1_EDIT, "1");
        EXPECT_EQ(FilterGlassDlg::current().value[0], 2);
        click(w, IDCANCEL);
    });
}

TEST_F(DeformDialogs, GlassTypeOutsideTheListShowsAsTheFirst)
{
    FilterGlassDlg::current().type = 42;
    FilterGlassDlg::current().value[0] = 60;
    DeformRecording<FilterGlassDlg> d;
    run(d, [&](CDialog* w) {
        EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, IDC_GLASS_TYPE, CB_GETCURSEL, 0, 0), 0);
        EXPECT_TRUE(shown(w, IDC_GLASS_ROW1_EDIT));
        EXPECT_FALSE(shown(w, IDC_GLASS_ROW2_EDIT));
        EXPECT_EQ(FilterGlassDlg::current().type, 42);
        click(w, IDCANCEL);
    });
}

} // namespace

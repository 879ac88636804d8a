#pragma once
// What the dialog tests share: a dialog that logs the records it hands the
// engine, and a live dialog driven through its controls.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/Pinsel.h"
#include "filters/dialogs/FilterSlider.h"
#include "framework/TestSeams.h"
#include "resources/FilterDialogIds.h"
#include "ui/controls/SliderNotify.h"

namespace dialog_test {

// Logs each record it is handed (nullopt for none), then runs `during`
// when it is set.
template <class Dlg>
class RecordingDialog : public Dlg {
public:
    using Record = typename Dlg::RecordType;
    void ApplyParam(const Record* r) override
    {
        applied.push_back(r ? std::optional<Record>(*r) : std::nullopt);
        if (during)
            during();
    }
    int renders() const
    {
        int n = 0;
        for (const auto& a : applied)
            n += a.has_value();
        return n;
    }
    std::vector<std::optional<Record>> applied;
    std::function<void()> during;
};

// A document of one opaque layer whose red, green and blue at (x, y) come
// from colour(x, y), with a tool engine on it for the dialogs that show
// the picture.
struct LayerDocument {
    LayerDocument(int width, int height, const std::function<std::array<uint16_t, 3>(int, int)>& colour)
    {
        root.reset(QV::newDocumentTree(width, height, true, 16));
        layer = (*(*root)[0])[0];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::array<uint16_t, 3> c = colour(x, y);
                for (int k = 0; k < 3; ++k)
                    layer->channel(k)->setValueAt(QV::Point(x, y), c[size_t(k)], false);
                layer->mask->setValueAt(QV::Point(x, y), 0xFFFF, false);
            }
        engine = std::make_unique<QV::Pinsel>(layer, nullptr);
        engine->display = (*root)[0];
    }
    std::unique_ptr<QV::FBitmapRoot> root;
    QV::FBitmap* layer = nullptr;
    std::unique_ptr<QV::Pinsel> engine;
};

// A text typed into an edit and the value its field must take; the
// slider, when given, follows the field.
template <class Record>
struct TypedText {
    int edit;
    const char* text;
    int32_t Record::*field;
    int32_t value;
    FilterSlider* slider = nullptr;
};

// A control a template must have: its window class, its text (null: not
// compared) and an edit's length limit (0: not compared).
struct DialogControl {
    int id;
    const char* cls;
    const char* text;
    int limit = 0;
};

struct DialogDriver {
    // Opens the dialog modally with the steps run inside it.
    template <class D>
    static int run(D& d, std::function<void(CDialog*)> inside)
    {
        fw::test::OnNextDialog(std::move(inside));
        return int(d.DoModal());
    }
    static HWND item(CDialog* d, int id) { return ::GetDlgItem(d->m_hWnd, id); }
    static void click(CDialog* d, int id) { ::SendMessageA(item(d, id), BM_CLICK, 0, 0); }
    static void type(CDialog* d, int id, const char* t) { ::SetDlgItemTextA(d->m_hWnd, id, t); }
    static void choose(CDialog* d, int listId, int index)
    {
        ::SendMessageA(item(d, listId), CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE), LPARAM(item(d, listId)));
    }
    static std::string text(CDialog* d, int id)
    {
        char t[128] = {};
        ::GetDlgItemTextA(d->m_hWnd, id, t, int(sizeof t));
        return t;
    }
    // A drop-down list's items, in order.
    static std::vector<std::string> listItems(CDialog* d, int listId)
    {
        std::vector<std::string> items;
        const int n = int(::SendMessageA(item(d, listId), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char t[64] = {};
            ::SendMessageA(item(d, listId), CB_GETLBTEXT, WPARAM(i), LPARAM(t));
            items.push_back(t);
        }
        return items;
    }
    static bool enabled(CDialog* d, int id) { return ::IsWindowEnabled(item(d, id)) != FALSE; }
    static bool checked(CDialog* d, int id) { return ::IsDlgButtonChecked(d->m_hWnd, id) == BST_CHECKED; }
    // A slider's notification as the control sends it, its thumb moved first.
    static void notify(CDialog* d, int sliderId, UINT code, int value, FilterSlider* slider = nullptr)
    {
        SliderNotify n{};
        n.hdr.hwndFrom = item(d, sliderId);
        n.hdr.idFrom = UINT_PTR(sliderId);
        n.hdr.code = code;
        n.thumbCount = 1;
        n.pos[0] = value;
        if (slider)
            slider->control.pos[0] = value;
        ::SendMessageA(d->m_hWnd, WM_NOTIFY, WPARAM(sliderId), LPARAM(&n));
    }
    static void notify(CDialog* d, int sliderId, UINT code, int value, FilterSlider& slider)
    {
        notify(d, sliderId, code, value, &slider);
    }
    // A thumb dragged from one value to another renders nothing until the
    // release, and then once; during runs while the thumb is held.
    template <class D>
    static void expectDragRendersAtRelease(CDialog* d, D& dlg, int sliderId, FilterSlider& slider, int from, int to,
                                           const std::function<void()>& during = {})
    {
        const int start = dlg.renders();
        slider.control.dragThumb = 1;
        notify(d, sliderId, SliderPressed, from, slider);
        notify(d, sliderId, SliderDragStep, to, slider);
        if (during)
            during();
        EXPECT_EQ(dlg.renders(), start);
        slider.control.dragThumb = 0;
        notify(d, sliderId, SliderEnded, to, slider);
        EXPECT_EQ(dlg.renders(), start + 1);
    }
    // Types each text: the field clamped to its value, the text left as
    // typed.
    template <class Dlg>
    static void expectTyped(CDialog* w, std::initializer_list<TypedText<typename Dlg::RecordType>> typed)
    {
        for (const auto& k : typed) {
            type(w, k.edit, k.text);
            EXPECT_EQ(Dlg::current().*k.field, k.value) << k.text;
            if (k.slider) {
                EXPECT_EQ(k.slider->pos(), k.value) << k.text;
            }
            EXPECT_EQ(text(w, k.edit), k.text);
        }
    }
    // The caption, then each control and the four every filter dialog has.
    static void expectControls(CDialog* w, const char* caption, std::vector<DialogControl> controls)
    {
        char t[64] = {};
        ::GetWindowTextA(w->m_hWnd, t, 64);
        EXPECT_STREQ(t, caption);
        controls.insert(controls.end(), {{IDOK, "Button", "OK"},
                                         {IDCANCEL, "Button", "ｷｬﾝｾﾙ"},
                                         {IDC_FILTER_PREVIEW, "Button", "ﾌﾟﾚﾋﾞｭｰ(&P)"},
                                         {IDC_FILTER_DEFAULTS, "Button", "初期設定"}});
        for (const DialogControl& c : controls) {
            HWND h = item(w, c.id);
            ASSERT_NE(h, nullptr) << caption << " " << c.id;
            char cls[64] = {};
            ::GetClassNameA(h, cls, 64);
            EXPECT_STRCASEEQ(cls, c.cls) << caption << " " << c.id;
            if (c.text) {
                EXPECT_EQ(text(w, c.id), c.text) << caption << " " << c.id;
            }
            if (c.limit) {
                EXPECT_EQ(::SendMessageA(h, EM_GETLIMITTEXT, 0, 0), c.limit) << caption << " " << c.id;
            }
        }
    }
};

} // namespace dialog_test

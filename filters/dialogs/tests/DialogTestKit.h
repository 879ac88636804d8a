#pragma once
// What the dialog tests share: a dialog that logs the records it hands the
// engine, and a live dialog driven through its controls.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "filters/dialogs/FilterSlider.h"
#include "framework/TestSeams.h"
#include "ui/controls/SliderNotify.h"

namespace dialog_test {

// Logs each record it is handed (nullopt for none).
template <class Dlg>
class RecordingDialog : public Dlg {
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
};

} // namespace dialog_test

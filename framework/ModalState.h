#pragma once
// While a modal window is open (a dialog, a file dialog, a folder chooser,
// a message box), the main window and the windows it owns (its panels, a
// dialog the modal one stands over) take no input; when it ends each is
// enabled or not as it was before, whatever the modal window's own end did
// to it.
#include <windows.h>

#include <utility>
#include <vector>

class CWnd;

namespace fw {
class ModalState {
public:
    // `owner` is the modal window's owner: the modal window itself disables
    // and enables it, so that it is the window activated again at its end.
    explicit ModalState(HWND owner);
    ~ModalState();
    ModalState(const ModalState&) = delete;
    ModalState& operator=(const ModalState&) = delete;

    // The owner of a modal window opened from `from`: its top-level window,
    // unless that is a panel, is missing or takes no input; then the dialog
    // in front of the main window, or the main window.
    static HWND OwnerFor(HWND from);
    static HWND OwnerFor(const CWnd* from);

private:
    HWND owner_;
    std::vector<std::pair<HWND, bool>> windows_;
};
} // namespace fw

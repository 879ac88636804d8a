#pragma once
// The preview's timer: armed once for the debounced form, suppressed while
// a drag runs, and killed on every way out.
#include <windows.h>

class CWnd;

class FilterPreview {
public:
    explicit FilterPreview(bool debounced) : debounced_(debounced) {}
    ~FilterPreview() { kill(); }
    FilterPreview(const FilterPreview&) = delete;
    FilterPreview& operator=(const FilterPreview&) = delete;

    bool debounced() const { return debounced_; }
    bool pending() const { return pending_; }
    // Arms the timer on the window unless it is already pending.
    void arm(CWnd* window);
    void kill();

    // While the user drags on a drawn control.
    bool dragging = false;

private:
    bool debounced_;
    bool pending_ = false;
    CWnd* window_ = nullptr;
    HWND handle_ = nullptr;
};

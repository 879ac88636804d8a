#pragma once
// A filter command's own tool engine: it holds the render's undo list
// instead of recording it, and reports progress to the view with a
// handshake the worker waits on.
#include "document/TvkPinsel.h"

class FilterViewHook;

class CWFilterPinsel : public TvkPinsel {
public:
    CWFilterPinsel() = default;
    ~CWFilterPinsel() override;

    // Keeps the list (deleting the one held before).
    void pushUndo(void* context, QV::Pinsel* engine, QV::FBitmap::UndoAry* list) override;
    void showProgress(int total, int position, const char* caption) override;
    void hideProgress() override {}
    // False once the cancel event is set.
    bool advanceProgress(int delta) override;

    // The held list, handed over.
    QV::FBitmap::UndoBase* TakeHeldUndo();
    bool HoldsUndo() const { return held != nullptr; }
    // Applies the held list (restoring the pixels) and deletes it.
    void RestoreHeld();

    QV::FBitmap::UndoBase* held = nullptr;   // owned
    FilterViewHook* view = nullptr;
    int shownTotal = 0;
    int shownPosition = 0;

private:
    // Sends a progress message; waits for its acknowledgement (or a cancel)
    // when asked, with the pixel lock let go meanwhile.
    void report(bool wait);
};

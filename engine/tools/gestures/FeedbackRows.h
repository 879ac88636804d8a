#pragma once
// Feedback lists that gestures fill through their shapes and hand to an
// overlay row of the display node; whatever is left is deleted with the
// list.
#include "engine/geometry/GStroke.h"
#include "engine/tiles/Array.h"
#include "engine/tools/Pinsel.h"

namespace QV {

class FeedbackList {
public:
    FeedbackList() = default;
    FeedbackList(const FeedbackList&) = delete;
    FeedbackList& operator=(const FeedbackList&) = delete;
    ~FeedbackList() { clear(); }

    void clear()
    {
        for (int i = 0; i < items.count(); ++i)
            delete items[i];
        items.clear();
    }

    // Moves the items into the display coordinates and into the row.
    void show(Pinsel* engine, int row)
    {
        if (!engine || !engine->display) {
            clear();
            return;
        }
        Pinsel::feedbackToDisplay(engine, items);
        addToRow(engine->display, row);
    }

    // Moves the items, already in the display's coordinates, into the row.
    void addToRow(FBitmap* display, int row)
    {
        Array<OverlayItem*> moved;
        moved.reserve(items.count());
        for (int i = 0; i < items.count(); ++i)
            moved.add(items[i]);
        items.clear();
        try {
            display->addOverlays(moved, row, true);
        } catch (...) {
            for (int i = 0; i < moved.count(); ++i)
                delete moved[i];
            throw;
        }
    }

    Array<GStroke*> items;
};

inline void clearFeedbackRow(Pinsel* engine, int row)
{
    if (engine && engine->display)
        engine->display->clearOverlays(row, true);
}

} // namespace QV

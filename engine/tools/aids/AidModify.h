#pragma once
// The frame of every transform of the floats: it floats the selection,
// shows the outline and handles, drags handles, previews after a second in
// bands of 64 rows per engine tick, and commits on a click inside or
// abandons on a click outside.
#include <utility>
#include <vector>

#include "engine/tiles/FRect.h"
#include "engine/tiles/TmpPoint.h"
#include "engine/tiles/TmpPolygon.h"
#include "engine/tools/Aid.h"

namespace QV {

class Pinsel::AidModify : public Pinsel::Aid {
public:
    using Aid::Aid;
    ~AidModify() override;

    bool acceptsEngine(Pinsel* engine) override;
    void begin(Pinsel* engine) override;
    void end(Pinsel* engine) override;
    void mouseDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int hotSpot) override;
    void mouseUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int hotSpot) override;
    void mouseMove(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int hotSpot) override;
    void keyDown(void* c, Pinsel* e, int key, int flags) override;
    void keyUp(void* c, Pinsel* e, int key, int flags) override;
    void timer(void* c, Pinsel* e) override;
    // The preview after a handle is let go, then its bands.
    bool waitsOnTimer() const override { return previewPending || refining; }

    // --- the shape ---
    virtual void handlePoints(TmpPolygon<float>&) {}
    virtual void outlinePoints(TmpPolygon<float>& out) { handlePoints(out); }
    // Even-odd test against the outline.
    virtual bool containsPoint(const TmpPoint<float>& p);
    virtual void saveShape() {}
    virtual void restoreShape() {}
    virtual bool dragHandle(Pinsel*, int, const TmpPoint<float>&) { return false; }
    // The transformed copy of one float's content placed by its offset
    // (the caller's), or null; quick gives the blank result only.
    virtual FBitmap* transformBitmap(Pinsel* engine, FBitmap* source, bool quick) = 0;
    virtual void refineRows(Pinsel*, FBitmap*, FBitmap*, int, int) {}
    virtual void drawFeedback(Pinsel* engine);

    // Renders every shown float: the preview (quick) keeps each float's
    // untouched content aside; the commit is one undo step.
    void transformFloats(void* ctx, Pinsel* engine, bool quick);
    // The untouched content kept for a float during the preview, or null.
    FBitmap* keptContent(FBitmap* node) const;

    FRect bounds;
    TmpPoint<float> lastPoint;
    TmpPoint<float> dragStart;
    int handle = -1;
    int refineRow = 0;
    int refineStep = 64;
    int refineEnd = 0;
    int releaseTime = 0;
    int previewDelay = 1000;
    uint8_t previewPending = 0;
    uint8_t refining = 0;
    FBitmap::UndoAry* floatUndo = nullptr;   // owned
    uint8_t constrained = 0;
    // The float whose content transformBitmap is making (its source may
    // be the kept content, which stands in no tree).
    FBitmap* currentFloat = nullptr;
    TmpPoint<float> lastMouse;

protected:
    // (float, its untouched content), owned by the Aid, never by the node.
    std::vector<std::pair<FBitmap*, FBitmap*>> kept_;

    // The absolute offset of the current float's parent.
    Point parentOffset() const;

private:
    void replayMove(Pinsel* engine);
    void putKeptBack();
    int hitFor(const TmpPoint<float>& p, int hotSpot);
};

} // namespace QV

#pragma once
// The drag gesture: spans a rectangle or a line between the press point
// and the pointer and has the shape fill it, previewed as an outline and
// applied at the release, or applied live at every move.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/FRect.h"
#include "engine/tools/UI.h"

namespace QV {

class Pinsel::UIDrag : public Pinsel::UI {
public:
    enum SizeMode : int32_t { Free = 0, Square = 1, FixedWidth = 2, FixedHeight = 3, FixedSize = 4 };

    UIDrag(int32_t sizeMode, uint8_t fromCentre, float fixedWidth, float fixedHeight);
    ~UIDrag() override;

    void mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void mouseUp(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                 int hotSpot) override;
    void keyDown(void* context, Pinsel* engine, int key, int flags) override;
    void keyUp(void* context, Pinsel* engine, int key, int flags) override;
    void* getParam(int* size) override;
    void paramChanged() override;
    bool acceptsForm(FormBase* form) override;

    // The corners for the anchor and the pointer; the fixed size mode
    // moves the anchor to the pointer.
    virtual void constrain(TmpPoint<float>& anchorPoint, const TmpPoint<float>& pointer, TmpPoint<float>& c1,
                           TmpPoint<float>& c2);
    virtual void showFeedback(Pinsel* engine, const TmpPoint<float>& c1, const TmpPoint<float>& c2);
    virtual void hideFeedback(Pinsel* engine, const TmpPoint<float>& c1, const TmpPoint<float>& c2);
    // The shape's mask for the corners through the compose; the bounds.
    virtual FRect applyShape(FRect& bounds, void* context, Pinsel* engine, const TmpPoint<float>& c1,
                             const TmpPoint<float>& c2);

    // The Shift rule: the pointer limited to the shape's directions.
    static TmpPoint<float> shiftConstrain(const TmpPoint<float>& a, const TmpPoint<float>& p, bool square,
                                          bool axes);

    uint8_t preview = 1;   // the settings record
    TmpPoint<float> lastPointer;
    TmpPoint<float> anchor;
    TmpPoint<float> currentCorner;
    TmpPoint<float> corner1, corner2;
    uint8_t constrained = 0;
    uint8_t started = 0;
    uint8_t fromCentre;
    float fixedWidth, fixedHeight;
    int32_t sizeMode;
    FBitmap* mask = nullptr;   // owned
    uint8_t allowConstrain = 1;
    uint8_t showStatus = 1;

private:
    // Preview whatever the record says when the compose is a selection's.
    bool previewing(Pinsel* engine) const;
    void showCorners(Pinsel* engine, const TmpPoint<float>& c1, const TmpPoint<float>& c2, bool c1Changed,
                     bool c2Changed);
    // Ends what began and the drag itself, as a release does.
    void finishDrag(void* context, Pinsel* engine);
    // After an engine error: the feedback goes as far as it can, then the drag ends.
    void abandonDrag(void* context, Pinsel* engine);
    void liveMove(void* context, Pinsel* engine, const TmpPoint<float>& c1, const TmpPoint<float>& c2);

    Compose* compose_ = nullptr;
    FormBase* form_ = nullptr;
    uint8_t composeBegun_ = 0;
    uint8_t formBegun_ = 0;
    uint8_t captured_ = 0;
    uint8_t strokeOpen_ = 0;
    uint8_t live_ = 0;
};

} // namespace QV

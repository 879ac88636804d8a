#pragma once
// The three-point circular arc: the chord's two ends, then the bulge;
// several arcs may form one chain, painted with the brush when it ends.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPolygon.h"
#include "engine/tools/UI.h"

namespace QV {

class Pinsel::UIFan2 : public Pinsel::UI {
public:
    enum State : int { Ready = 1, ChordEnd = 2, Bulge = 3, Ended = 4 };
    struct Arc {
        TmpPoint<float> a, b, p;
    };

    UIFan2();
    ~UIFan2() override;

    void mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void mouseUp(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                 int hotSpot) override;
    void doubleClick(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                     int hotSpot) override;
    void rightUp(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                 int hotSpot) override;
    void mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void keyDown(void* context, Pinsel* engine, int key, int flags) override;
    void keyUp(void* context, Pinsel* engine, int key, int flags) override;
    void timer(void*, Pinsel*) override {}
    bool acceptsForm(FormBase* form) override;
    void cancel(Pinsel* engine) override;

    // The arc through the current start, end and bulge: centre, radius,
    // angles, stamp count, or the straight chord.
    void computeArc();
    // The current arc as feedback shapes in the target's coordinates.
    virtual void arcFeedback(Array<GStroke*>& list, bool withHandle);
    // The points a painted arc is stamped at, appended.
    void arcPoints(TmpPolygon<float>& out, bool skipShared);
    // Paints every recorded arc as one curve, one application.
    void paintArcs(void* context, Pinsel* engine);
    // The Shift rule of the chord end.
    static TmpPoint<float> constrainChord(const TmpPoint<float>& a, const TmpPoint<float>& p);

    uint8_t chain = 0;
    uint8_t firstArc = 0;
    uint8_t captured = 0;
    uint8_t hasEnd = 0;
    uint8_t arcValid = 0;
    int state = Ready;
    TmpPoint<float> start, end, bulge;
    TmpPoint<float> chordMiddle, apex, centre;
    float spacing = 1.0f;
    float arcLength = 0;
    float radius = 0;
    float bulgeScale = 1.0f;
    double startAngle = 0;
    double endAngle = 0;
    uint8_t reversed = 0;
    int stampCount = 0;
    TmpPoint<float> lastPointer;
    Array<Arc> arcs;

private:
    void takeSpacing(Pinsel* engine);
    // The spacing taken, the point snapped and kept as the last pointer.
    TmpPoint<float> takePointer(Pinsel* engine, const TmpPoint<float>& point);
    void releasePointer(void* context, Pinsel* engine);
    void showArcStatus(Pinsel* engine);
    // The remaining arcs drawn again into the finished row.
    void redrawArcs(Pinsel* engine);
    void abandon(void* context, Pinsel* engine);

    // The document the pointer was captured for, while it is held.
    void* captureContext_ = nullptr;
};

} // namespace QV

#pragma once
// The freehand pen gesture: samples the pointer path into brush stamps,
// collects them in a stroke mask and re-applies the compose through it
// from the pixels before the stroke, so a stroke is one undo step and never
// darkens where it crosses itself.
#include <cstdint>
#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/MaskBuffer.h"
#include "engine/tools/UI.h"
#include "engine/tools/shapes/FormBasePen.h"

namespace QV {

class Pinsel::UIPen : public Pinsel::UI {
public:
    // Holds the clone mode's reference node and forgets it when the node
    // dies or leaves its parent.
    class RefBitmap : public FBStat {
    public:
        RefBitmap() = default;
        RefBitmap(const RefBitmap&) = delete;
        RefBitmap& operator=(const RefBitmap&) = delete;
        ~RefBitmap() override;
        // Observes the node (null: none) instead of the previous one.
        void observe(FBitmap* n);
        void detached() override { node = nullptr; }
        void event(int code, FBitmap* n, void* other, int a, int b, int c) override;

        FBitmap* node = nullptr;
    };

    // The settings record as tools and macros store it.
    struct Param {
        int32_t lineMode;   // 0 free, 1 horizontal, 2 vertical
        uint8_t showOutline;
        uint8_t spacedStamps;
        uint8_t smudge;
        uint8_t clone;
        uint8_t smoothing;
        uint8_t repeatAtRest;
        uint8_t reserved[2];
        float spacing;   // pixels; 0 takes the shape's
        int32_t repeatInterval;
    };
    static_assert(sizeof(Param) == 20, "pen gesture record is 20 bytes");
    static constexpr int kParamSize = 20;

    UIPen();
    ~UIPen() override;

    // The values the command panel builds the gesture with.
    void initParam();

    void mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                   int hotSpot) override;
    void mouseUp(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure, bool eraser,
                 int hotSpot) override;
    void idle(void* context, Pinsel* engine) override;
    void timer(void* context, Pinsel* engine) override;
    // A press held still stamps again on the timer.
    bool waitsOnTimer() const override { return busy && block.repeatAtRest; }
    void* getParam(int* size) override;
    void loadParam(ARCBase& archive) override;
    void saveParam(ARCBase& archive) override;
    void paramChanged() override;
    bool acceptsForm(FormBase* form) override;

    Param block = {};

    // Stroke state.
    TmpPoint<float> lastPoint;
    int stampCount = 0;
    Point stampOffset;
    std::unique_ptr<FBitmap16Bit> strokeMask;
    uint16_t stampPressure = 0;
    uint8_t outlineShown = 0;
    uint16_t lastPressure = 0;
    uint8_t eraser = 0;
    int lastStampTime = 0;
    TmpPoint<float> previousPoint;
    uint8_t hasPrevious = 0;

    // One clone stamp: the reference's pixels at the source position copied
    // into the engine's target through the stamp.
    void cloneStamp(void* context, Pinsel* engine, FBitmap* stamp, FBitmap* referenceNode, const Point& source);

    // Smudge and clone.
    FBitmap* smudgeSource = nullptr;   // not owned
    RefBitmap reference;
    TmpPoint<float> referenceOffset;
    TmpPoint<float> origin;
    uint8_t originSet = 0;

    // Curve points through p0, p1 and p2: the point between p1 and p2 and
    // the one between p0 and p1; false when p2 equals p0.
    static bool curvePoints(const TmpPoint<float>& p0, const TmpPoint<float>& p1, const TmpPoint<float>& p2,
                            TmpPoint<float>& between12, TmpPoint<float>& between01);

private:
    struct Dirty {
        Rect pixels;
        FRect area;
    };

    // A clone press starts nothing with Ctrl held or without a reference.
    bool modeStartsStroke(Pinsel* engine) const
    {
        return !block.clone || (!(engine->modifiers & CtrlHeld) && reference.node);
    }
    // The first stamp of a smudge or clone stroke.
    void modeFirstStamp(void* context, Pinsel* engine, const TmpPoint<float>& p, FBitmap* stampNode);
    // A release without a stroke: with Ctrl the clone source is chosen.
    void chooseCloneSource(Pinsel* engine, const TmpPoint<float>& p);
    void showCrossHair(Pinsel* engine, const TmpPoint<float>& pointer);
    // The source position of a clone stamp whose corner is `offset` from p.
    Point cloneSource(const TmpPoint<float>& p, const Point& offset) const;
    // The selection masks of a copy; none while the target is a float.
    void copyMasks(Pinsel* engine, Array<FBitmap*>& masks) const;
    TmpPoint<float> smudgeSegment(void* context, Pinsel* engine, FormBasePen* pen, const TmpPoint<float>& a,
                                  const TmpPoint<float>& b, uint16_t p1, float s, Dirty& dirty);
    TmpPoint<float> cloneSegment(void* context, Pinsel* engine, FormBasePen* pen, const TmpPoint<float>& a,
                                 const TmpPoint<float>& b, uint16_t p1, float s, Dirty& dirty);

    float stepSpacing(FormBasePen* pen);
    // Ends a running stroke as a release does.
    void endStroke(void* context, Pinsel* engine);
    void strokeMove(void* context, Pinsel* engine, TmpPoint<float> point, uint16_t pressure, bool eraserFlag,
                    FormBasePen* pen);
    void hover(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure);
    void spacedStamping(void* context, Pinsel* engine, FormBasePen* pen, const TmpPoint<float>& point,
                        uint16_t pressure, float s, float dist, int now, bool eraserFlag);
    void singleStamping(void* context, Pinsel* engine, FormBasePen* pen, const TmpPoint<float>& point,
                        uint16_t pressure, int now, bool eraserFlag);
    TmpPoint<float> segment(void* context, Pinsel* engine, FormBasePen* pen, const TmpPoint<float>& a,
                            const TmpPoint<float>& b, uint16_t p1, float s, Dirty& dirty);
    void accumulate(FBitmap* stampNode, Dirty& dirty);
    void applyWithUndo(void* context, Pinsel* engine, const Rect& dirty);
    // Marks r of the stroke mask changed and writes w there with its corner at at.
    void writeStrokeMask(const Rect& r, const Point& at, const MaskBuffer& w);

    MaskBuffer work_{0, 0, 0};
    MaskBuffer stampWork_{0, 0, 0};
    MaskBuffer probe_{0, 0, 0};
    Compose* composeInUse_ = nullptr;
    FormBase* formInUse_ = nullptr;
    uint8_t strokeStartedCalled_ = 0;
    uint8_t captured_ = 0;
};

} // namespace QV

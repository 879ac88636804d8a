#pragma once
// The image hose: sprays scaled copies of a set of pictures along a
// stroke, at sizes, offsets and opacities driven by the stamp count or the
// position. One long-lived command of the command panel.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/CrtRand.h"
#include "engine/tiles/Rect.h"
#include "engine/tools/Cmd.h"

namespace QV {

class FBitmapSimpleColor;

class Pinsel::CmdCharPen : public Pinsel::Cmd {
public:
    enum Mode : int {
        Constant = 0,
        StampCount = 1,
        TopToBottom = 2,
        BottomToTop = 3,
        LeftToRight = 4,
        RightToLeft = 5,
        RectangularDistance = 6,
        RadialDistance = 7,
    };
    static constexpr int kVariants = 8;
    static constexpr float kMinScale = 0.1f;
    static constexpr float kMaxScale = 2.0f;
    static constexpr int kMaxCountSpan = 1000;
    // The title of the preparation's progress.
    static const char* const kPrepareTitle;
    // The message of a press with no pictures to spray.
    static const char* const kNoPictures;

    CmdCharPen();
    ~CmdCharPen() override;

    void setSource(FBitmap* node);
    void setMinScale(float v);
    void setMaxScale(float v);
    void setCountSpan(int v);
    void setMode(int v);
    // With queryOnly: whether a press would first rebuild the copies.
    // Without: rebuilds them when needed; true when it did.
    bool preparePictures(Pinsel* engine, bool queryOnly);

    void mouseDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void mouseUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void mouseMove(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    bool isBusy() const override { return stroking != 0; }
    bool paintsPixels() const override { return true; }

    // The settings as the stamps use them.
    float limitedMinScale() const;
    float limitedMaxScale() const;
    int limitedCountSpan() const;
    float limitedSpacingFactor() const;
    float limitedSizeJitter() const;
    float limitedScatter() const;
    int limitedMode() const;
    int limitedBlendMode() const;
    // The scale range the copies are made for.
    void scaleRange(float& lo, float& hi) const;
    // The progression of a stamp at p.
    float progression(const TmpPoint<float>& p) const;
    // Places one stamp at p.
    void placeStamp(Pinsel* engine, const TmpPoint<float>& p);

    // The generator of this thread, which starts at 1 on every thread.
    static CrtRand& random();

    int32_t mode = StampCount;
    int32_t unused[3] = {0, 0, 0};
    float sizeJitter = 0.3f;
    FBitmap* source = nullptr;   // not owned
    uint8_t stroking = 0;
    float spacingFactor = 1.0f;
    uint16_t opacityScale = 0xFFFF;
    FBitmapSimpleColor* opacityNode = nullptr;   // owned
    float minScale = 0.2f;
    float maxScale = 1.2f;
    int32_t countSpan = 1000;
    float preparedMin = 0;
    float preparedMax = 0;
    int lastPicture = 0;
    uint8_t hasPrevious = 0;
    uint16_t minOpacity = 0x8000;
    uint16_t maxOpacity = 0xFFFF;
    float scatter = 0.5f;
    Array<FBitmap*> pictures;   // not owned
    Array<FBitmap*> prepared;   // owned
    TmpPoint<float> pressPoint;
    TmpPoint<float> lastStampPoint;
    int stampCount = 0;
    int dirty = 0;
    float nextDistance = 0;
    int variantCount = kVariants;
    Rect area;
    int32_t blendMode = 1;

private:
    void collectPictures();
    void deletePrepared();
    // A scaled copy of one picture.
    FBitmap* scaledPicture(FBitmap* picture, int width, int height);
    // Ends a stroke as the release does.
    void endStroke(void* context, Pinsel* engine);
    // Ends the stroke after an engine error and clears the overlays; an
    // error while ending is dropped for the one being raised.
    void abandonStroke(void* context, Pinsel* engine);

    FBitmap* strokeTarget_ = nullptr;
    uint8_t captured_ = 0;
    uint8_t groupOpen_ = 0;
};

} // namespace QV

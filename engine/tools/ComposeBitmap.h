#pragma once
// Paints a source into the target through the coverage.
#include <cstdint>

#include "engine/tools/Compose.h"

namespace QV {

class Pinsel::ComposeBitmap : public Pinsel::Compose {
public:
    // The size of the settings record as stored in tool settings and macros.
    static constexpr int kParamSize = 24;
    static constexpr int kMaxBlurRadius = 1024;

    ComposeBitmap();

    void* getParam(int* size) override;
    // Field by field; the three pointer fields are written as 0 and never
    // taken from a stream.
    void loadParam(ARCBase& archive) override;
    void saveParam(ARCBase& archive) override;
    void clearInput(Pinsel* engine) override;
    void setInput(Pinsel* engine, FBitmap* node) override;
    bool isComplete(Pinsel* engine) override;
    bool extraQuery(Pinsel* engine) override;
    bool beginApply(void* context, Pinsel* engine) override;
    void endApply(void* context, Pinsel* engine) override;
    void apply(void* context, Pinsel* engine, FBitmap* mask, const Rect* tileRect) override;
    FBitmap* target(Pinsel* engine) override;
    uint8_t paintOption() const override { return optionByte; }

    // The settings defaults with a blend mode.
    void initPaint(int mode);

    // The source provider answers the source node for each apply.
    class SourceProvider : public Pinsel::Obj {
    public:
        virtual void prepare(int) {}
        virtual FBitmap* source() { return nullptr; }
    };

    // The settings.
    SourceProvider* provider = nullptr;
    FBitmap* source = nullptr;
    FBitmap* secondCoverage = nullptr;
    int32_t blendMode = 1;
    uint8_t alphaFlag = 1;
    uint8_t gradientCheck = 1;
    uint8_t optionByte = 0;
    uint8_t lineGiven = 0;
    int32_t blurRadius = 0;

private:
    bool lineIsMissing(Pinsel* engine) { return !isComplete(engine) && !lineGiven; }
    uint8_t record_[kParamSize] = {};
};

// Maps a stored blend mode to one the merge knows (others become normal).
int32_t sanitizeBlendMode(int32_t mode);

} // namespace QV

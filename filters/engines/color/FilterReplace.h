#pragma once
// Replaces one colour by another, turns it transparent, or fills
// transparency with a colour, block by block.
#include <cstdint>

#include "filters/framework/FilterPixBlk.h"

namespace QV {

class ARCBase;
class FBitmapSimpleColor;

// The settings of the colour replacement; owns its colour nodes.
struct ReplaceSpec {
    enum Mode : int32_t { ColourToColour = 0, ColourToTransparent = 1, TransparentToColour = 2 };
    static constexpr float kSoftness = 0.005f;

    ReplaceSpec() = default;
    ReplaceSpec(const ReplaceSpec& other);
    ReplaceSpec& operator=(const ReplaceSpec& other);
    ~ReplaceSpec();

    // Takes the node (null clears); the old one is deleted.
    void setTarget(FBitmapSimpleColor* colour);
    void setSource(FBitmapSimpleColor* colour);

    uint16_t tolerance = 0xFFFF;
    float softness = kSoftness;
    int32_t mode = ColourToColour;
    FBitmapSimpleColor* target = nullptr;   // owned
    FBitmapSimpleColor* source = nullptr;   // owned
};

class FilterReplace : public Pinsel::FilterPixBlk {
public:
    FilterReplace() = default;
    // Reads the fields after the Filter part. A colour record that is not
    // a flat colour of at least three values counts as absent.
    static FilterReplace* read(ARCBase& body);

    int processBlock(Pinsel* engine, const Point& origin, PixBlkList& channels, PixBlk16& mask,
                     PixBlk16& coverage) override;
    // Filling transparency works where nothing is selected yet.
    bool usesMask() const override { return spec.mode != ReplaceSpec::TransparentToColour; }
    bool allowsUniformShortcut() const override { return false; }
    // A colour replaced by itself (the layer's starting black to black).
    bool changesNothing() const override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override { return "色置換"; }
    const char* className() const override { return "FilterReplace"; }

    ReplaceSpec spec;
};

} // namespace QV

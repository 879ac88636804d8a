#pragma once
// Operations over every float with a mask: taking a black or white matte
// out of their soft edges.
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/Aid.h"

namespace QV {

class Pinsel::AidFloat : public Pinsel::Aid {
public:
    using Aid::Aid;
    // One undo step over the shown floats whose mask is on; an engine
    // error stops the run and keeps what was done.
    void begin(Pinsel* engine) override;
    virtual void apply(Pinsel*, FBitmap* /*node*/, FBitmap* /*mask*/) {}
    // Whether the parameters can run at all.
    virtual bool usable() const { return true; }
};

class Pinsel::AidFloatRemoveMat : public Pinsel::AidFloat {
public:
    enum Band : int { PartlyCovered = 1, InsideEdge = 2 };
    AidFloatRemoveMat(void* ctx, const ChannelValues& matte, int mode, int width)
        : AidFloat(ctx), matte(matte), mode(mode), width(width)
    {
    }
    const char* displayName() const override { return aidDisplayName(AidName::RemoveMatte); }
    void apply(Pinsel* engine, FBitmap* node, FBitmap* mask) override;
    bool usable() const override { return (mode == PartlyCovered || mode == InsideEdge) && width >= 1; }

    ChannelValues matte;
    int mode;
    int width;
};

// The pixels of the band (1 set): mode 1 the partly covered pixels, mode
// 2 the covered pixels within width of the coverage's edge. A one-bit
// node of the mask's size.
FBitmap* matteBand(FBitmap& mask, int mode, int width);

// A matte of one value on every channel.
class Pinsel::AidFloatRemoveMatGray : public Pinsel::AidFloatRemoveMat {
public:
    AidFloatRemoveMatGray(void* ctx, int mode, int width, uint16_t value)
        : AidFloatRemoveMat(ctx, ChannelValues(), mode, width), matteValue(value)
    {
    }
    void apply(Pinsel* engine, FBitmap* node, FBitmap* mask) override;
    uint16_t matteValue;
};

class Pinsel::AidFloatRemoveMatBlack : public Pinsel::AidFloatRemoveMatGray {
public:
    AidFloatRemoveMatBlack(void* ctx, int mode, int width) : AidFloatRemoveMatGray(ctx, mode, width, 0) {}
};

class Pinsel::AidFloatRemoveMatWhite : public Pinsel::AidFloatRemoveMatGray {
public:
    AidFloatRemoveMatWhite(void* ctx, int mode, int width) : AidFloatRemoveMatGray(ctx, mode, width, 0xFFFF) {}
};

} // namespace QV

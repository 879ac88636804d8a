/*
 * Swaps one flat colour for another, makes it transparent, or fills transparency with a colour.
 * ReplaceSpec holds the settings and owns two colour nodes, which are cloned on copy and deleted
 * on replacement. processBlock checks the settings, spreads the colours into block-sized planes
 * and hands them to the kernel for the mode. The record functions carry the same settings, with a
 * flag before each colour.
 */
#include "filters/engines/color/FilterReplace.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/NodeMarkers.h"
#include "engine/bitmap/kernels/ColourReplace.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "filters/framework/FilterMerge.h"

namespace QV {

namespace {

constexpr int kSamples = 64 * 64;

// Each spec deletes its own nodes, so a copy needs nodes of its own; sharing them would delete
// them twice.
FBitmapSimpleColor* cloneColour(const FBitmapSimpleColor* c)
{
    if (!c)
        return nullptr;
    auto* copy = new FBitmapSimpleColor(0);
    copy->values = c->values;
    copy->channels = c->channels;
    return copy;
}

void writeColour(ARCBase& ar, FBitmapSimpleColor* c)
{
    writeI32(ar, c ? 1 : 0);
    if (c)
        c->write(ar, nullptr);
}

// A colour node from a record; anything but a flat colour with three
// values or more is dropped.
FBitmapSimpleColor* readColour(ARCBase& ar)
{
    const int32_t present = readI32(ar);
    if (present == 0)
        return nullptr;
    // Only 0 (no colour) and 1 (a node follows) are valid; with another flag the reader could not
    // tell what the next bytes are.
    if (present != 1)
        throwError(ErrStream);
    // The node is read whole before it is judged, so the stream stands at the next field even when
    // the colour is dropped. The unique_ptr deletes a rejected node.
    std::unique_ptr<FBitmap> node(FBitmap::createFromArchive(ar, nullptr));
    auto* colour = dynamic_cast<FBitmapSimpleColor*>(node.get());
    if (!colour || colour->values.count() < 3)
        return nullptr;
    node.release();
    return colour;
}

// A flat colour as planes of one block: channels, then alpha.
struct ColourPlanes {
    // Four runs of 4096 samples, with the alpha starting at 12288; the plane pointers point into
    // this vector.
    std::vector<uint16_t> samples;
    const uint16_t* planes[3] = {};
    const uint16_t* alpha = nullptr;

    explicit ColourPlanes(const FBitmapSimpleColor& c) : samples(static_cast<size_t>(4 * kSamples))
    {
        for (int k = 0; k < 4; ++k) {
            // The first three values must exist, which processBlock checks beforehand; a missing
            // fourth means opaque.
            const uint16_t v = k < 3 ? *c.values.at(k) : c.values.count() > 3 ? *c.values.at(3) : 0xFFFF;
            uint16_t* p = &samples[static_cast<size_t>(k) * kSamples];
            for (int i = 0; i < kSamples; ++i)
                p[i] = v;
            if (k < 3)
                planes[k] = p;
            else
                alpha = p;
        }
    }
};

} // namespace

ReplaceSpec::ReplaceSpec(const ReplaceSpec& o)
    : tolerance(o.tolerance), softness(o.softness), mode(o.mode), target(cloneColour(o.target)),
      source(cloneColour(o.source))
{
}

ReplaceSpec& ReplaceSpec::operator=(const ReplaceSpec& o)
{
    if (this != &o) {
        tolerance = o.tolerance;
        softness = o.softness;
        mode = o.mode;
        setTarget(cloneColour(o.target));
        setSource(cloneColour(o.source));
    }
    return *this;
}

ReplaceSpec::~ReplaceSpec()
{
    delete target;
    delete source;
}

void ReplaceSpec::setTarget(FBitmapSimpleColor* c)
{
    // Passing the node already held must do nothing, or it would be deleted and then kept.
    if (c == target)
        return;
    delete target;
    target = c;
}

void ReplaceSpec::setSource(FBitmapSimpleColor* c)
{
    if (c == source)
        return;
    delete source;
    source = c;
}

FilterReplace* FilterReplace::read(ARCBase& body)
{
    std::unique_ptr<FilterReplace> f(new FilterReplace());
    const uint32_t bits = readU32(body);
    float softness;
    std::memcpy(&softness, &bits, 4);
    // A NaN or infinite softness from a record falls back to the default.
    f->spec.softness = std::isfinite(softness) ? softness : ReplaceSpec::kSoftness;
    f->spec.tolerance = readU16(body);
    f->spec.mode = readI32(body);
    f->spec.setTarget(readColour(body));
    f->spec.setSource(readColour(body));
    readEndMarker(body);
    return f.release();
}

void FilterReplace::writeFields(ARCBase& ar)
{
    uint32_t bits;
    std::memcpy(&bits, &spec.softness, 4);
    writeU32(ar, bits);
    writeU16(ar, spec.tolerance);
    writeI32(ar, spec.mode);
    writeColour(ar, spec.target);
    writeColour(ar, spec.source);
    writeEndMarker(ar);
}

bool FilterReplace::changesNothing() const
{
    // The kernel's shares round: a colour swapped for itself would still
    // lose a unit in each channel.
    if (spec.mode != ReplaceSpec::ColourToColour || !spec.target || !spec.source)
        return false;
    const ChannelValues& a = spec.target->values;
    const ChannelValues& b = spec.source->values;
    if (a.count() < 3 || b.count() < 3)
        return false;
    // Alpha counts too, and a missing one is taken as opaque: three values equal the same three
    // followed by 0xFFFF.
    for (int c = 0; c < 4; ++c) {
        const uint16_t x = c < a.count() ? *a.at(c) : 0xFFFF, y = c < b.count() ? *b.at(c) : 0xFFFF;
        if (x != y)
            return false;
    }
    return true;
}

int FilterReplace::processBlock(Pinsel*, const Point&, PixBlkList& channels, PixBlk16& mask, PixBlk16& coverage)
{
    // These checks come before any plane is made writable, so a refused block keeps its samples.
    // The mode may be any 32-bit number from a record, and both colours are required in every
    // mode.
    if (!spec.target || !spec.source || spec.mode < 0 || spec.mode > 2)
        return 0;
    if (spec.target->values.count() < 3 || spec.source->values.count() < 3 || channels.length() != 3)
        return 0;
    uint16_t* pixels[3];
    for (int c = 0; c < 3; ++c)
        pixels[c] = channels.at(c).writableDataExpanded();
    // The processed mask is the pixels' alpha; the coverage weighs the change.
    uint16_t* alpha = mask.writableDataExpanded();
    uint16_t scratch[kSamples];
    // Full coverage is passed as a null weight, which spares expanding a uniform plane.
    const uint16_t* weight = coverage.isUniform() && coverage.fill == 0xFFFF ? nullptr : coverage.samples(scratch);
    const ColourPlanes target(*spec.target);
    // The spec is public, so a softness set without going through read is checked here as well.
    const float softness = std::isfinite(spec.softness) ? spec.softness : ReplaceSpec::kSoftness;
    if (spec.mode == ReplaceSpec::TransparentToColour) {
        fillTransparentRuns(2 * kSamples, 3, pixels, alpha, target.planes, target.alpha, weight, spec.tolerance);
    } else {
        const ColourPlanes source(*spec.source);
        // The size is in bytes: 4096 samples of two bytes. Null target planes tell the kernel that
        // there is no replacement colour, as when the colour turns transparent.
        replaceColorRuns(2 * kSamples, 3, pixels, alpha, source.planes, source.alpha,
                         spec.mode == ReplaceSpec::ColourToColour ? target.planes : nullptr, target.alpha, weight,
                         spec.tolerance, softness);
    }
    coverage.compact();
    return MergeByMask;
}

} // namespace QV

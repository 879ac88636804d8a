/*
 * Puts a filter's processed channels and mask back into the target's blocks, in place.
 * mergeFilterBlock turns the coverage and the processed mask into one 16-bit weight per sample,
 * according to the merge kind, and blendChannels moves the channels towards their processed copies
 * by that weight. Where the weight is full throughout, blocks can be assigned whole instead. When
 * MergeWithMask or MergeOver meets an active mask, the mask is updated first, because the channel
 * weights are derived from its new values.
 */
#include "filters/framework/FilterMerge.h"

#include "engine/tiles/Arith16.h"
#include "engine/tiles/QVGlobal.h"

namespace QV {

namespace {

constexpr int kSamples = 64 * 64;

bool uniformIs(const PixBlk16& b, uint16_t v) { return b.isUniform() && b.fill == v; }

// Samples of a block for reading: its own, or the fill repeated.
class BlockReader {
public:
    // p_ may point into scratch_, so a copied reader would go on reading the first one's buffer.
    explicit BlockReader(const PixBlk16& b) : p_(b.samples(scratch_)) {}
    uint16_t operator[](int i) const { return p_[i]; }

private:
    uint16_t scratch_[kSamples];
    const uint16_t* p_;
};

void blendChannels(PixBlkList& channels, const PixBlkList& processed, const uint16_t* weight)
{
    const int n = channels.length() < processed.length() ? channels.length() : processed.length();
    for (int c = 0; c < n; ++c) {
        BlockReader src(processed.at(c));
        uint16_t* d = channels.at(c).writableDataExpanded();
        for (int i = 0; i < kSamples; ++i)
            d[i] = lerp16Flat(d[i], src[i], weight[i]);
    }
}

void replaceChannels(PixBlkList& channels, const PixBlkList& processed)
{
    const int n = channels.length() < processed.length() ? channels.length() : processed.length();
    for (int c = 0; c < n; ++c)
        channels.at(c) = processed.at(c);
}

// Whether taking the processed blocks as they are leaves every channel,
// once compacted (as every caller does), in the form the full-weight blend
// would: the blend writes into the original, which compacts when it was
// uniform or marked changed; a processed block compacts likewise, and
// samples that differ stay a block either way.
bool formsAgree(const PixBlkList& channels, const PixBlkList& processed)
{
    const int n = channels.length() < processed.length() ? channels.length() : processed.length();
    for (int c = 0; c < n; ++c) {
        const PixBlk16& a = channels.at(c);
        const PixBlk16& b = processed.at(c);
        // Here one side would end compacted and the other not. A uniform processed block against a
        // plain, unchanged original fails: the blend would leave 4096 equal samples as a block,
        // the replacement a single fill.
        if ((a.isUniform() || a.changed) == (b.isUniform() || b.changed))
            continue;
        if (b.isUniform())
            return false;
        const uint16_t* p = b.data();
        bool differ = false;
        for (int i = 1; i < kSamples && !differ; ++i)
            differ = p[i] != p[0];
        if (!differ)
            return false;
    }
    return true;
}

} // namespace

bool mergeFilterBlock(int kind, PixBlkList& channels, const PixBlkList& processed, bool maskActive, PixBlk16& mask,
                      const PixBlk16& processedMask, const PixBlk16& coverage)
{
    if (kind < MergeWithMask || kind > MergeOver)
        return false;
    // MergeByMask takes no weight from the coverage, so zero coverage does not rule out a change
    // there.
    if (uniformIs(coverage, 0) && kind != MergeByMask)
        return false;
    BlockReader cov(coverage);
    BlockReader pm(processedMask);
    uint16_t w[kSamples];
    switch (kind) {
    case MergeChannels:
        if (uniformIs(coverage, 0xFFFF)) {
            replaceChannels(channels, processed);
            return true;
        }
        for (int i = 0; i < kSamples; ++i)
            w[i] = cov[i];
        blendChannels(channels, processed, w);
        return true;
    case MergeMaskOnly: {
        if (!maskActive)
            return false;
        uint16_t* m = mask.writableDataExpanded();
        for (int i = 0; i < kSamples; ++i)
            m[i] = lerp16Flat(m[i], pm[i], cov[i]);
        return true;
    }
    // With an active mask, channels and mask are taken whole and the processed mask weighs
    // nothing; without one, it is the weight.
    case MergeByMask:
        if (maskActive) {
            replaceChannels(channels, processed);
            mask = processedMask;
            return true;
        }
        for (int i = 0; i < kSamples; ++i)
            w[i] = pm[i];
        blendChannels(channels, processed, w);
        return true;
    case MergeWithMask:
    case MergeOver: {
        const bool fullWeight = uniformIs(coverage, 0xFFFF) && uniformIs(processedMask, 0xFFFF);
        if (fullWeight && (!maskActive || uniformIs(mask, 0xFFFF)) && formsAgree(channels, processed)) {
            // Full weight on every sample and a mask left full: the blend
            // would copy the processed samples.
            replaceChannels(channels, processed);
            if (maskActive)
                mask.fillValue(0xFFFF);
            return true;
        }
        uint16_t p[kSamples];
        for (int i = 0; i < kSamples; ++i)
            p[i] = mul16Flat(pm[i], cov[i]);
        if (!maskActive) {
            blendChannels(channels, processed, p);
            return true;
        }
        uint16_t* m = mask.writableDataExpanded();
        // MergeWithMask moves the mask towards the processed one by the coverage. MergeOver adds
        // p's share of what the mask leaves open: half over half gives 1/2 + 1/2 * 1/2 = 3/4.
        if (kind == MergeWithMask)
            for (int i = 0; i < kSamples; ++i)
                m[i] = lerp16Flat(m[i], pm[i], cov[i]);
        else
            for (int i = 0; i < kSamples; ++i)
                m[i] = static_cast<uint16_t>(m[i] + mul16Flat(p[i], inv16(m[i])));
        uint16_t anyBits = 0;
        for (int i = 0; i < kSamples; ++i)
            anyBits |= m[i];
        const bool anyMask = anyBits != 0;
        if (kind == MergeWithMask && !anyMask) {
            // Nothing is left selected: every channel block becomes empty.
            mask.fillValue(0);
            for (int c = 0; c < channels.length(); ++c)
                channels.at(c).fillValue(0);
            return true;
        }
        // The channels' weight is the processed part of the new mask, p / m: in the 3/4 case
        // above, 1/2 over 3/4 gives 2/3.
        for (int i = 0; i < kSamples; i += kRatioRow)
            ratio16Row(p + i, m + i, w + i);
        // A zero mask sample has no meaningful ratio, so its weight is forced to 0 and the blend
        // keeps the old sample.
        for (int i = 0; i < kSamples; ++i)
            w[i] = m[i] == 0 ? 0 : w[i];
        blendChannels(channels, processed, w);
        // MergeOver clears samples under a zero mask in every channel, even one without a
        // processed copy. This reads m, so it has to come before the mask is compacted.
        if (kind == MergeOver)
            for (int c = 0; c < channels.length(); ++c) {
                uint16_t* d = channels.at(c).writableDataExpanded();
                for (int i = 0; i < kSamples; ++i)
                    if (m[i] == 0)
                        d[i] = 0;
            }
        mask.compact();
        return true;
    }
    default:
        return false;
    }
}

} // namespace QV

#pragma once
// Blend kernels: one layer tile over the backdrop tile by blend mode, then
// mixed by the two coverages.
#include "engine/tiles/PixBlk16.h"


namespace QV {

class ColorSpecList;
class PixBlkList;

// Blend mode numbers the kernels know.
enum BlendMode : int {
    BlendNone = 0,
    BlendNormal = 1,
    BlendMultiply = 2,
    BlendInverseMultiply = 3,
    BlendScreen = 4,
    BlendLighten = 5,
    BlendDarken = 6,
    BlendAdd = 7,
    BlendSubtract = 8,
    BlendOverlay = 9,
    BlendGrey = 1024,
    BlendHue = 1025,
    BlendSaturation = 1026,
    BlendHueSaturation = 1027,
    BlendLuminosity = 1028,
    BlendDodge = 1029,
    BlendBurn = 1030,
    BlendHardLight = 1031,
    BlendSoftLight = 1032,
};

// Per-channel kernel. The mask is read for mode 1 only, the coverages for
// the other modes. The result carries no meaning.
int blendChannel(PixBlk16& backdrop, const PixBlk16& layer, const PixBlk16& mask, int mode,
                 const PixBlk16& backdropCoverage, const PixBlk16& layerCoverage);

// RGB kernel for modes from 1024 up (mode 1 acts per channel).
int blendRGB(PixBlk16& red, PixBlk16& green, PixBlk16& blue, const PixBlk16& layerRed,
             const PixBlk16& layerGreen, const PixBlk16& layerBlue, const PixBlk16& mask, int mode,
             const PixBlk16& backdropCoverage, const PixBlk16& layerCoverage);

// The list-level operations of a tile's blend (members of the block list
// in the design; free functions until the list declares them).
//
// Dispatch: modes from 1024 up run the RGB kernel, the others the
// per-channel kernel, pairing channels by the two channel lists.
int blendList(PixBlkList& backdrop, const ColorSpecList& backdropChannels, const PixBlkList& layer,
              const ColorSpecList& layerChannels, const PixBlk16& mask, int mode,
              const PixBlk16& backdropCoverage, const PixBlk16& layerCoverage);
// Normal mode through one mask for a whole list; the number of pairs.
int blendNormalList(PixBlkList& backdrop, const PixBlkList& layer, const PixBlk16& mask);
// Collapses changed entries whose samples are all equal; clears every changed flag.
void compactAll(PixBlkList& list);
bool hasUniformBlock(const PixBlkList& list);

} // namespace QV

#pragma once
// The eight kinds of adjustment layer the layer book makes: their codes,
// names and starting filters, and the layer made for each.
#include "ui/books/layers/LayerOperations.h"

namespace QV {
class FBitmapFilterPixBlk;
class LayerFilter;
}

namespace tv::books::layers {

enum class AdjustmentKind { Invert, ToneCurve, ColorBalance, BrightContrast, HueChange, SingleHue, AllHues, Grey };
constexpr int kAdjustmentKindCount = 8;

struct AdjustmentKindInfo {
    AdjustmentKind kind;
    const char* code;          // the effect plane's name
    const char* layerName;
    unsigned command;
    int step;
};

const AdjustmentKindInfo& AdjustmentInfo(AdjustmentKind kind);
// The kind of a step (1103..1110) or a command; false for any other.
bool AdjustmentKindOfStep(int step, AdjustmentKind* out);
bool AdjustmentKindOfCommand(unsigned command, AdjustmentKind* out);

// The kind's filter with its starting settings.
QV::LayerFilter* NewAdjustmentFilter(AdjustmentKind kind);
// The whole layer of that size: its name, filter and effect plane (8-bit
// for a document of depth 1, else 16-bit). Null when it cannot be made.
QV::FBitmapFilterPixBlk* NewAdjustmentLayerNode(AdjustmentKind kind, int width, int height, int documentDepth);
// Makes the layer above the selection and selects it; kNotDone without a
// shown group or when it cannot be made.
int NewAdjustmentLayer(LayerTarget& t, AdjustmentKind kind);

// The kind of a layer, from its filter's class; the effect plane's name
// only settles which of two kinds of one class it is. False for a node
// that is not an adjustment layer or a filter of no known kind.
bool AdjustmentKindOfLayer(const QV::FBitmap* node, AdjustmentKind* out);

}   // namespace tv::books::layers

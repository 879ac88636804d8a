#pragma once
// The settings button of an adjustment layer's row: the kind comes from
// the layer's filter, "nega" and "mono" only say they have no settings,
// and the other kinds run the editor registered for them (none: nothing).
#include <functional>
#include <mutex>

namespace QV {
class FBitmap;
class FBitmapFilterPixBlk;
class LayerFilter;
}

namespace tv::books::layers {

// Runs an editor on the layer and its filter; true when it ended with OK.
using AdjustmentEditor = std::function<bool(QV::FBitmapFilterPixBlk* layer, QV::LayerFilter* filter)>;

// Registers (or, with an empty function, withdraws) the editor of a kind
// by its code ("tone", "colb", ...).
void registerAdjustmentEditor(const char* kindCode, AdjustmentEditor editor);

enum class AdjustmentEditResult { Nothing, NoSettingsMessage, EditorOk, EditorCancelled, NoEditor };

// The message shown for a kind without settings.
struct NoSettingsMessage {
    const char* text = nullptr;
    const char* caption = nullptr;
};

// What the settings button does for the selected node; the message, when
// one is to be shown, comes back in `message`. With the document's pixel
// lock, nothing happens while a filter holds it (its worker writes the
// document), and the editor writes the layer's filter under it. `changed`
// tells whether an OK left the layer's filter other than it was.
AdjustmentEditResult EditAdjustment(QV::FBitmap* selected, NoSettingsMessage* message,
                                    std::mutex* pixelLock = nullptr, bool* changed = nullptr);

// The pixel lock of the document whose layer an editor is editing; null
// outside an edit or without one.
std::mutex* adjustmentEditLock();

}   // namespace tv::books::layers

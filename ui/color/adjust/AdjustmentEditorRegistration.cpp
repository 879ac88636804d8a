/*
 * Ties each adjustment layer kind to a function that opens its editor on the layer's filter. The
 * layer book gets these functions by a four-letter key and calls them later with a layer and a
 * filter.
 */
#include "ui/color/adjust/AdjustmentEditors.h"
#include "ui/books/layers/AdjustmentEditing.h"

namespace {

// The editor of a filter class on the layer; a filter of another class
// (a damaged document) is left alone.
template <class Editor, class Filter>
tv::books::layers::AdjustmentEditor editorOf()
{
    return [](QV::FBitmapFilterPixBlk* layer, QV::LayerFilter* filter) {
        auto* f = dynamic_cast<Filter*>(filter);
        if (!f)
            return false;
        // The editor lives on the stack for one edit. Cancel answers false, the same as a filter
        // of the wrong class.
        Editor editor(layer, f);
        return editor.Edit() == kEditOk;
    };
}

} // namespace

void registerAdjustmentEditors()
{
    using tv::books::layers::registerAdjustmentEditor;
    registerAdjustmentEditor("tone", editorOf<TvkToneCurveAja, QV::Pinsel::FilterToneCurve>());
    registerAdjustmentEditor("colb", editorOf<CFilterColorBalanceAja, QV::Pinsel::FilterColorBrance3>());
    registerAdjustmentEditor("brco", editorOf<CFilterContrastAja, QV::Pinsel::FilterBrightContrast>());
    registerAdjustmentEditor("repl", editorOf<TvkColorChangeHueAja, QV::FilterReplace>());
    // Both hue kinds use FilterHLS, so the cast cannot tell them apart; the key alone chooses the
    // editor.
    registerAdjustmentEditor("hls1", editorOf<TvkColorChangeHueOneAja, QV::FilterHLS>());
    registerAdjustmentEditor("hlsa", editorOf<TvkColorChangeHueAllAja, QV::FilterHLS>());
}

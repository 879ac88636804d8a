#pragma once
// The channel book's list of the channels of the layer the layer list selected: a white area for now.
#include "framework/Controls.h"

class DocImage;
namespace QV {
class FBitmap;
}

class CEleChannelView : public CStatic {
public:
    static constexpr UINT kControlId = 1373;
    // Shows the channels of layer `layer` of the document and makes the
    // layer's composite the edit target; null shows nothing.
    void SetTarget(DocImage* doc, int layer);
    // Makes channel `channel` of the shown layer the edit target.
    void SelectChannel(int channel);
    // A channel row of the node changed, or the layer's pixels did: the
    // rows are repainted once the list shows them.
    void UpdateChannel(QV::FBitmap* node, int channel) { (void)node; (void)channel; }
    void OnBitmapChanged(QV::FBitmap* node) { (void)node; }
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // Brings the thumbnails of the visible rows up to date; true when it did work.
    bool IdleUpdate(int budgetMs);

    DocImage* document = nullptr;
    int layerIndex = 0;
};

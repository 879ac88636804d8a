#pragma once
// The channel book's list: the composite, the three colour planes and the
// display mask of the layer the layer list selected, one 37-pixel row each
// with its eye and a 32 x 32 thumbnail. The selected row is the channel the
// tools edit.
#include "engine/bitmap/FBitmap.h"
#include "ui/books/box/CBookRowList.h"

class TvkEleChannel;

class CEleChannelView : public CBookRowList {
    FW_MESSAGE_MAP(CEleChannelView, CBookRowList);

public:
    static constexpr UINT kControlId = 1373;

    CEleChannelView();

    // Shows the channels of layer `layer` of the document and makes the
    // layer's composite the edit target; null shows nothing. Nothing
    // happens when the same layer of the same document is shown already.
    void SetTarget(DocImage* doc, int layer);
    // Makes channel `channel` of the shown layer the edit target.
    void SelectChannel(int channel);
    // Row `channel` of the node is about to go: its thumbnail is dropped
    // and the selection corrected; the list is laid out at the next idle pass.
    void UpdateChannel(QV::FBitmap* node, int channel);
    // The node's rows changed (a display mask came back).
    void OnBitmapChanged(QV::FBitmap* node);
    // Brings the thumbnail of one visible row up to date within the budget
    // (ms) and draws it, or lays out after a removal; false when there was
    // no work.
    bool IdleUpdate(int budgetMs);

    static QV::FBitmap* GetChannel(QV::FBitmap* node, int index);
    static int ChannelCount(const QV::FBitmap* node);
    QV::FBitmap* ListNode() const override { return node; }
    int Count() const override { return ChannelCount(node); }
    QV::FBitmap* RowNode(int index) const override { return GetChannel(node, index); }

    // The thumbnail: the row's 64 x 64 icon reduced to 32 x 32 (ChannelViewPaint.cpp).
    void DrawThumbnail(CDC* dc, int index, int top) override;

    void OnRButtonUp(UINT flags, CPoint pt);

    QV::FBitmap* node = nullptr;
    int layerIndex = 0;

    TvkEleChannel* page = nullptr;

private:
    const char* RowText(int index, QV::FBitmap* n) const override;
    void RowReleased(int index) override;
    void EyeDragEnded() override;
    void UpdateScroll() override;
};

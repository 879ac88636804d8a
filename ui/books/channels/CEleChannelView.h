#pragma once
// The channel book's list: the composite, the three colour planes and the
// display mask of the layer the layer list selected, one 37-pixel row each
// with its eye and a 32 x 32 thumbnail. The selected row is the channel the
// tools edit.
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "framework/Controls.h"

class DocImage;
class TvkEleChannel;

class CEleChannelView : public CStatic {
    FW_MESSAGE_MAP(CEleChannelView, CStatic);

public:
    static constexpr UINT kControlId = 1373;
    static constexpr int kEyeWidth = 22;

    CEleChannelView() = default;
    ~CEleChannelView() override;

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
    void SetFirstRow(int row);
    // Brings the thumbnail of one visible row up to date within the budget
    // (ms) and draws it, or lays out after a removal; false when there was
    // no work.
    bool IdleUpdate(int budgetMs);

    static QV::FBitmap* GetChannel(QV::FBitmap* node, int index);
    static int ChannelCount(const QV::FBitmap* node);
    int Count() const { return ChannelCount(node); }

    // Painting (ChannelViewPaint.cpp).
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void DrawRow(CDC* dc, int index, int top);
    void DrawThumbnail(CDC* dc, int index, int top);
    void RedrawRow(int index);
    void RedrawEye(int index);

    // Mouse.
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    // The 64 x 64 icon of a row's node, made and registered on first use.
    QV::FBitmap::CacheIcon* IconFor(QV::FBitmap* channelNode);
    // Unregisters and deletes every icon the list made.
    void ReleaseIcons();

    DocImage* document = nullptr;
    QV::FBitmap* node = nullptr;
    int firstRow = 0;
    int selected = 0;
    bool dragging = false;
    int eyeDragStart = -1;
    struct Icon {
        QV::FBitmap* node;
        QV::FBitmap::CacheIcon* icon;
    };
    std::vector<Icon> icons;
    bool refreshPending = false;
    int layerIndex = 0;

    TvkEleChannel* page = nullptr;

private:
    void UpdateScroll();
    void ActivateMain();
    // An eye the user pressed or dragged over: the document changed.
    void EyeChanged(int row);
    int RowUnder(int y) const;
};

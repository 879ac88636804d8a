#pragma once
// The layer page's list: the children of the document's current group,
// top child first, one 37-pixel row each, with in-place editors on the
// selected row. Name, opacity, blend, visibility and mask changes act on
// the node directly; tree changes go through the tool engine.
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "framework/Controls.h"
#include "ui/books/box/NodeIcons.h"
#include "ui/books/layers/LayerEditBoxes.h"
#include "ui/controls/CRopButton.h"
#include "ui/controls/CmdButtons.h"
#include "ui/controls/TvkCustomSliders.h"

class DocImage;
class CEleChannelView;
class TvkEleLayer;

class CEleLayerView : public CStatic {
    FW_MESSAGE_MAP(CEleLayerView, CStatic);

public:
    static constexpr UINT kControlId = 1009;
    static constexpr UINT kSliderId = 1811;
    static constexpr UINT kBlendButtonId = 1814;
    static constexpr UINT kAdjustButtonId = 1815;
    static constexpr UINT_PTR kScrollTimer = 1;
    static constexpr UINT kScrollPeriod = 150;
    static constexpr int kParkedY = -37;
    static constexpr int kMarkerCount = 5;
    static constexpr int kBarWidth = 280;

    CEleLayerView();
    ~CEleLayerView() override;

    // Made by the page's initialisation.
    bool CreateEditors();

    void SetDocImage(DocImage* image);
    // Brings the thumbnail of one row up to date within the budget (ms) and
    // draws it, or relays out after a removal; false when there was no work.
    bool IdleRefresh(int budgetMs);
    // Paints the list at once, then runs the idle pass until nothing is left.
    void FlushThumbnails();
    void SelectIndex(int index);
    void ChangeSelection(int index);
    void EnterGroup(QV::FBitmap* group, QV::FBitmap* node);
    void SetFirstRow(int row);
    static QV::FBitmap* ChildAt(QV::FBitmap* group, int index);
    QV::FBitmap* SelectedChild() const { return ChildAt(group, selected); }

    // The document tree's events for a root or group node.
    void OnGroupChanged(QV::FBitmap* node);
    void OnChildInserted(QV::FBitmap* node, int index);
    void OnChildRemoved(QV::FBitmap* node, int index);

    // The thumbnail registered on the node, made when there is none.
    QV::FBitmap::CacheIcon* ThumbnailFor(QV::FBitmap* node);
    // Deletes the thumbnails of the node and everything below it.
    void ReleaseThumbnails(QV::FBitmap* node);

    // Editors.
    void LayoutEditors();
    void LoadEditors();
    void HideEditors();
    void ShowEditors();
    // The editors loaded from the selected row without echoing as edits,
    // laid out and shown.
    void RefillEditors();
    void SetBlendMode(UINT command);

    // Painting (LayerViewPaint.cpp).
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void DrawRow(CDC* dc, QV::FBitmap* node, int top, bool isSelected);
    void DrawThumbnail(CDC* dc, QV::FBitmap* node, int top);
    void RedrawRowBand(int row);

    // Mouse (LayerViewMouse.cpp).
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnLButtonDblClk(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);
    void OnTimer(UINT_PTR id);
    void OnCaptureChanged(CWnd* taker);
    void ShowInsertLine(int index);
    void ShowGroupFrame(int index);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);
    bool OnToolTipText(NMHDR* nm, LRESULT* result);

    // Commands and editor notifications (LayerViewEditors.cpp).
    void OnBlendCommand(UINT id);
    void OnBlendMenu();
    void OnAdjustSettings();
    // The settings of the selected adjustment layer, by its filter's kind.
    void OnEditAdjustment();
    void OnNameChange();
    void OnOpacityChange();
    // The slider's notifications (all codes) and the name box's (swallowed).
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnSliderNotify(NMHDR* nm);

    CLayerNameBox nameBox;
    TvkCustomSimpleSlider slider;
    CLayerOpequeBox opacityBox;
    CCmdButton arrowButton;
    CCmdButton adjustButton;
    CRopButton blendButton;
    DocImage* document = nullptr;
    QV::FBitmap* group = nullptr;
    int firstRow = 0;
    int selected = -1;
    bool dragging = false;
    int visibilityDrag = -1;
    bool reversed = true;
    NodeIcons thumbnails;
    bool relayoutPending = false;
    int dragSource = -1;
    CStatic markers[kMarkerCount];
    // Where the insertion line and the group frame were last shown, -1 hidden.
    int lineShownAt = -1;
    int frameShownAt = -1;

    TvkEleLayer* page = nullptr;
    CEleChannelView* channels = nullptr;

private:
    void RefreshPage();
    void UpdateTitle();
    void ActivateMain();
    void MarkModified();
    void PointEngineAt(int index);
    void HideMarkers();
    void EndDrag();
    // Moves child `source` of the shown group to `to` (-1 appends) in
    // `into` as one undo step; false when nothing moved.
    bool MoveChild(int source, int to, QV::FBitmap* into);
    int ClientHeight() const;
    // Set while the list fills the editors itself: their change handlers
    // must not write the node back.
    bool loadingEditors = false;
};

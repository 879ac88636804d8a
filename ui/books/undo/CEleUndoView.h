#pragma once
// The undo book's list: one 37-pixel row per snapshot with its pin, its
// thumbnail and its name, the name editable in a box over the selected row.
#include <string>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "framework/Controls.h"
#include "ui/books/box/NodeIcons.h"
#include "ui/books/layers/LayerEditBoxes.h"
#include "ui/books/undo/UndoBook.h"

class TvkEleUndo;

class CEleUndoView : public CStatic, public books::UndoBookListener {
    FW_MESSAGE_MAP(CEleUndoView, CStatic);

public:
    static constexpr UINT kControlId = 1383;
    static constexpr UINT kNameBoxId = 1817;
    static constexpr int kRowHeight = 37;
    static constexpr int kPinWidth = 22;

    ~CEleUndoView() override;
    void CreateControls();
    void SetContainer(QV::FBitmap* node);
    void SelectRow(int index);
    void SetFirstVisible(int index);
    // Brings the thumbnail of one row in view up to date; true when it did
    // work, false when every row in view is drawn.
    bool IdleUpdate(int budgetMs);

    // books::UndoBookListener
    void childRemoving(int index) override;
    void containerChanged() override;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    int childCount() const { return container ? container->count() : 0; }
    QV::FBitmap* child(int i) const { return container && i >= 0 && i < container->count() ? (*container)[i] : nullptr; }

    TvkEleUndo* page = nullptr;
    CLayerNameBox nameBox;
    QV::FBitmap* container = nullptr;
    int firstVisible = 0;
    int selected = -1;
    bool mouseDown = false;
    int pinDragStart = -1;
    NodeIcons icons;
    bool relayoutPending = false;

private:
    QV::FBitmap::CacheIcon* IconFor(QV::FBitmap* node);
    void ReleaseIcon(QV::FBitmap* node);
    void ReleaseIcons();
    void CommitName();
    void PlaceNameBox();
    void HideNameBox();
    void DrawRow(CDC* dc, int index, int width);
    void DrawThumbnail(CDC* dc, QV::FBitmap* node, int top);
    void RedrawRow(int index);
    void RefreshScrollBar();
};

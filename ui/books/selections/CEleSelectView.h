#pragma once
// The selection book's list: the entries of the document's "Select" group,
// one 37-pixel row each with its eye and thumbnail, and the in-place name
// box over the selected row. Each document keeps its own selected row.
#include <string>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "framework/Controls.h"
#include "ui/books/layers/LayerEditBoxes.h"

class DocImage;
class TvkEleSelect;

class CEleSelectView : public CStatic {
    FW_MESSAGE_MAP(CEleSelectView, CStatic);

public:
    static constexpr UINT kControlId = 1393;
    static constexpr UINT kNameBoxId = 1816;
    static constexpr int kEyeWidth = 22;
    static constexpr int kIconSide = 32;

    CEleSelectView() = default;
    ~CEleSelectView() override;

    // Made by the page's initialisation.
    bool CreateNameBox();
    // The active document, or null; the book box hands it on.
    void SetDocument(DocImage* image);
    void SelectRow(int index);
    // An entry was appended to the group.
    void AfterAdd(QV::FBitmap* g);
    // Entry `index` of the group is about to go.
    void BeforeRemove(QV::FBitmap* g, int index);
    void SetFirstRow(int row);
    // The box's text into the selected entry, and back.
    void CommitName();
    void LoadName();
    void PlaceNameBox();
    // Brings the thumbnail of one visible row up to date within the budget
    // (ms) and draws it, or lays out after a removal; false when there was
    // no work.
    bool IdleUpdate(int budgetMs);
    int Count() const { return group ? group->count() : 0; }
    QV::FBitmap* EntryAt(int index) const;

    // Painting (SelectViewPaint.cpp).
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
    bool OnToolTipText(NMHDR* nm, LRESULT* result);

    QV::FBitmap::CacheIcon* IconFor(QV::FBitmap* entry);
    void ReleaseIcons();

    CLayerNameBox nameBox;
    DocImage* document = nullptr;
    QV::FBitmap* group = nullptr;
    int firstRow = 0;
    int selected = -1;
    bool dragging = false;
    int eyeDragStart = -1;
    struct Icon {
        QV::FBitmap* node;
        QV::FBitmap::CacheIcon* icon;
    };
    std::vector<Icon> icons;
    bool refreshPending = false;

    TvkEleSelect* page = nullptr;

private:
    void UpdateScroll();
    void ActivateMain();
    // An eye the user pressed or dragged over: the document changed.
    void EyeChanged(int row);
    void ShowNameBox();
    void HideNameBox();
    int RowUnder(int y) const;
};

#pragma once
// The selection book's list: the entries of the document's "Select" group,
// one 37-pixel row each with its eye and thumbnail, and the in-place name
// box over the selected row. Each document keeps its own selected row.
#include "engine/bitmap/FBitmap.h"
#include "ui/books/box/CBookRowList.h"
#include "ui/books/layers/LayerEditBoxes.h"

class TvkEleSelect;

class CEleSelectView : public CBookRowList {
    FW_MESSAGE_MAP(CEleSelectView, CBookRowList);

public:
    static constexpr UINT kControlId = 1393;
    static constexpr UINT kNameBoxId = 1816;
    static constexpr int kIconSide = 32;

    CEleSelectView();

    // Made by the page's initialisation.
    bool CreateNameBox();
    // The active document, or null; the book box hands it on.
    void SetDocument(DocImage* image);
    void SelectRow(int index);
    // An entry was appended to the group.
    void AfterAdd(QV::FBitmap* g);
    // Entry `index` of the group is about to go.
    void BeforeRemove(QV::FBitmap* g, int index);
    void SetFirstRow(int row) override;
    // The box's text into the selected entry, and back.
    void CommitName();
    void LoadName();
    void PlaceNameBox();
    // Brings the thumbnail of one visible row up to date within the budget
    // (ms) and draws it, or lays out after a removal; false when there was
    // no work.
    bool IdleUpdate(int budgetMs);
    QV::FBitmap* ListNode() const override { return group; }
    int Count() const override { return group ? group->count() : 0; }
    QV::FBitmap* RowNode(int index) const override { return EntryAt(index); }
    QV::FBitmap* EntryAt(int index) const;

    // The entry's picture (SelectViewPaint.cpp).
    void DrawThumbnail(CDC* dc, int index, int top) override;

    void OnRButtonUp(UINT flags, CPoint pt);
    bool OnToolTipText(NMHDR* nm, LRESULT* result);

    CLayerNameBox nameBox;
    QV::FBitmap* group = nullptr;

    TvkEleSelect* page = nullptr;

private:
    const char* RowText(int index, QV::FBitmap* n) const override;
    void RowReleased(int index) override;
    void UpdateScroll() override;
    void ShowNameBox();
    void HideNameBox();
};

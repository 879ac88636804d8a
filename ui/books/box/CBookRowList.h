#pragma once
// A book's list of 37-pixel rows, each a node with its eye and a thumbnail:
// what the channel and the selection lists do alike. The subclass says
// which node stands behind each row, what a row's text is and how its
// thumbnail is drawn, and what a click on a row chooses.
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "framework/Controls.h"

class DocImage;

class CBookRowList : public CStatic {
    FW_MESSAGE_MAP(CBookRowList, CStatic);

public:
    static constexpr int kEyeWidth = 22;

    // Where a list's rows differ: the control id the help reports, the side
    // of the icon a row's node keeps, and the eye's frame height, top and
    // the height of the cell redrawn when it changes.
    struct Look {
        UINT controlId;
        int iconSide;
        int eyeFrameHeight;
        int eyeTop;
        int eyeCellHeight;
    };

    explicit CBookRowList(const Look& look) : look(look) {}
    ~CBookRowList() override;

    // The node whose rows are shown, or null.
    virtual QV::FBitmap* ListNode() const = 0;
    virtual int Count() const = 0;
    // The node behind row `index`, or null.
    virtual QV::FBitmap* RowNode(int index) const = 0;
    virtual void SetFirstRow(int row);
    UINT ControlId() const { return look.controlId; }

    // Painting.
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void DrawRow(CDC* dc, int index, int top);
    virtual void DrawThumbnail(CDC* dc, int index, int top) = 0;
    void RedrawRow(int index);
    void RedrawEye(int index);

    // Mouse.
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    // The icon of a row's node, made and registered on first use.
    QV::FBitmap::CacheIcon* IconFor(QV::FBitmap* rowNode);
    // Unregisters and deletes every icon the list made.
    void ReleaseIcons();

    DocImage* document = nullptr;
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

protected:
    // The text at the right of row `index` (its node `n`), or null.
    virtual const char* RowText(int index, QV::FBitmap* n) const = 0;
    // A press on a row (not its eye) released over row `index`, a row of the list.
    virtual void RowReleased(int index) = 0;
    // An eye drag ended.
    virtual void EyeDragEnded() {}
    virtual void UpdateScroll() = 0;

    // The icon of a node about to go: unregistered and deleted.
    void ForgetIcon(QV::FBitmap* going);
    // The thumbnail of one visible row brought up to date within the
    // budget (ms) and drawn; false when there was no work.
    bool UpdateThumbnail(int budgetMs);
    // Row `index` redrawn when it is a row of the list within the view.
    void RedrawRowIfShown(int index);
    void ActivateMain();
    int RowUnder(int y) const;

private:
    // An eye the user pressed or dragged over: the document changed.
    void EyeChanged(int row);

    Look look;
};

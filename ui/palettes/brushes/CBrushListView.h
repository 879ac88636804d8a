#pragma once
// The brush page's list: ten cells in five columns and two rows, each a
// small preview of a brush with its diameter. Reports clicks, its context
// menu's commands and drops of the preview's brush to the page. Owns no
// description.
#include <array>

#include "framework/Controls.h"
#include "ui/palettes/brushes/BrushStat.h"

class CBrushListView : public CStatic {
    FW_MESSAGE_MAP(CBrushListView, CStatic);

public:
    static constexpr UINT kMenu = 184;
    enum Command : UINT {
        CmdReplace = 34927, CmdSave = 34928, CmdLoad = 34929,
        CmdShowTransform = 34858, CmdDelete = 34859, CmdFromSelection = 34860, CmdReset = 34861, CmdRegister = 34862,
    };
    enum Code : UINT {
        CodeShowTransform = 100, CodeRegister = 101, CodeDelete = 102, CodeFromSelection = 103, CodeReset = 104,
        CodeLoad = 105, CodeSave = 106, CodeReplace = 107, CodeDrop = 150,
    };
    // The preview's drag codes.
    enum DragCode : UINT { DragMoved = 0, DragEnded = 1 };

    void SetCell(int cell, CBrushStat* entry);
    CBrushStat* Cell(int cell) const { return cell >= 0 && cell < 10 ? cells_[size_t(cell)] : nullptr; }
    // -1 redraws the whole view with the selection frame; 0..9 one cell.
    void RedrawCells(int cell);

    // The page's mode and overlay, read when the menu opens.
    bool lineMode = false;
    bool transformShown = true;
    // Set while the context menu is open.
    static bool menuOpen;

    int dropCell = -1;

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnRButtonDown(UINT flags, CPoint pt);
    void OnMenuCommand(UINT id);
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    // The cell under a client point as the menu and drags take it.
    int MenuCellAt(CPoint pt) const;
    // What a menu shows for a cell (greyed and checked items), for the
    // menu and its tests.
    void PrepareMenu(HMENU popup, int cell) const;

private:
    void NotifyParent(UINT code);
    void DrawContent(HDC dc, int cell) const;
    void DrawGrid(HDC dc) const;
    void DrawFrame(HDC dc, int cell, COLORREF colour) const;
    std::array<CBrushStat*, 10> cells_{};
};

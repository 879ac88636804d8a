#pragma once
// The image brush page's preview: copies of an image's layers, one shown
// fitted over the panel's checkerboard. Dragged out, the shown layer floats
// on a document view or becomes a new document on the main window's empty
// background.
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "framework/Controls.h"

class CmdPanelTools;

class CCharPenView : public CStatic {
    FW_MESSAGE_MAP(CCharPenView, CStatic);

public:
    void SetSource(QV::FBitmap* tree);
    void SetCurrent(int index);
    int GetCount() const;
    int Current() const { return current_; }
    QV::FBitmapRoot* Pages() const { return pages_.get(); }
    // Drops the shown layer's copy at a screen point, as a release does.
    void DropAt(CPoint screen);

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt) { (void)flags, (void)pt; }
    void OnLButtonUp(UINT flags, CPoint pt);

    // The panel whose checkerboard is drawn behind the layer (may be null).
    const CmdPanelTools* tools = nullptr;

private:
    std::unique_ptr<QV::FBitmapRoot> pages_;
    int current_ = 0;
    bool pressed_ = false;
};

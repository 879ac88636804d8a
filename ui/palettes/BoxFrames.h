#pragma once
// The panel's boxes whose contents other parts bring: each is a palette
// page from its template, told of tools and colours through operations
// that do nothing yet.
#include "ui/controls/PaletteDialog.h"

// Where the brush page goes when the tool layout takes it out of the pen box.
class TvkBrushBox : public CPaletteDialog {
public:
    TvkBrushBox() : CPaletteDialog(180) {}
    bool Create(CWnd* parent) override;
};

// Where the option page goes when the tool layout takes it out of the pen box.
class TvkOptionBox : public CPaletteDialog {
public:
    TvkOptionBox() : CPaletteDialog(181) {}
    bool Create(CWnd* parent) override;
};

#pragma once
// The panel's boxes whose contents other parts bring: each is a palette
// page from its template, told of tools and colours through operations
// that do nothing yet.
#include "ui/controls/PaletteDialog.h"

// The colour box (130) and tool box (131) until their own
// classes take their places.
class TvkBoxFrame : public CPaletteDialog {
public:
    using CPaletteDialog::CPaletteDialog;
};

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

/*
 * Creates the box windows and then adds child clipping, so a box does not paint over its children.
 */
#include "ui/palettes/BoxFrames.h"

namespace {
bool createClipping(CPaletteDialog& box, CWnd* parent)
{
    // The qualified name bypasses the override, which would otherwise call itself without end.
    if (!box.CPaletteDialog::Create(parent))
        return false;
    box.ModifyStyle(0, WS_CLIPCHILDREN);
    return true;
}
} // namespace

bool TvkBrushBox::Create(CWnd* parent)
{
    return createClipping(*this, parent);
}

bool TvkOptionBox::Create(CWnd* parent)
{
    return createClipping(*this, parent);
}

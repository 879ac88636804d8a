#pragma once
// The tool-window layout: the panel's boxes stacked in three, four or five
// rows, the pen box's pages moved into the brush and option boxes and its
// tabs matched, and the book box in the panel or in the book-tool bar.
#include <functional>

#include "ui/palettes/TarvCmdPanel.h"
#include "ui/palettes/ToolBoxLayout.h"

class CEleDlgBar;

struct ToolLayoutTargets {
    CTarvCmdPanel& panel;
    CEleDlgBar* bookBar = nullptr;
    std::function<void(bool show)> showBookBar;
    int& bookBarMode;
    int& savedPanelHeight;
};

// False, and nothing changed, for an invalid choice.
bool applyToolLayout(ToolLayoutTargets& t, const toolbox::ToolBoxLayoutRecord& record);

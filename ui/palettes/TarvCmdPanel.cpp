#include "ui/palettes/TarvCmdPanel.h"

bool CTarvCmdPanel::Create(CWnd*)
{
    return true;
}

bool CTarvCmdPanel::SelectTool(int tool, bool)
{
    switch (tool) {
    case ToolBrush:
    case ToolEyedropper:
    case ToolLoupe:
    case ToolEraser:
    case ToolPan:
        tool_ = tool;
        inputMode = 0;
        return true;
    default:
        return false;
    }
}

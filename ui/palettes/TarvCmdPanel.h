#pragma once
// The command panel: the current tool, the input mode and the drawing
// colours that the views and the status bar read. It has no window yet.
#include <cstdint>

class CWnd;

class CTarvCmdPanel {
public:
    enum Tool : int {
        ToolBrush = 1113,
        ToolEyedropper = 1115,
        ToolLoupe = 1122,
        ToolEraser = 1127,
        ToolPan = 1129,
    };
    struct Color {
        uint16_t r = 0, g = 0, b = 0, a = 0xFFFF;
    };

    bool Create(CWnd* parent);
    // False for a tool the panel does not know; the tool stays.
    bool SelectTool(int tool, bool notify);
    int CurrentTool() const { return tool_; }
    void SetColor(const Color& c) { drawColor_ = c; }
    const Color& DrawColor() const { return drawColor_; }
    const Color& BackColor() const { return backColor_; }

    // 5 while the eyedropper picks.
    int inputMode = 0;
    bool toolSwitch = false;
    int paintSourceKind = 0;
    int batchIndex = -1;
    bool visible = true;

private:
    int tool_ = 0;
    Color drawColor_{0, 0, 0, 0xFFFF};
    Color backColor_{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

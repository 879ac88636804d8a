#pragma once
// The command panel: the current tool and its engine command, the input
// mode and the drawing colours that the views and the status bar read. It
// owns the tool objects; it has no window yet.
#include <cstdint>
#include <memory>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tools/CmdZoom.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/ComposeErase.h"
#include "engine/tools/gestures/UIPen.h"
#include "ui/palettes/CWFormPen.h"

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
    enum InputMode : int {
        InputNone = 0,
        InputEngine = 1,
        InputPan = 2,
        InputEyedropper = 4,
        InputEyedropperPressed = 5,
    };
    struct Color {
        uint16_t r = 0, g = 0, b = 0, a = 0xFFFF;
    };

    CTarvCmdPanel();
    ~CTarvCmdPanel();
    CTarvCmdPanel(const CTarvCmdPanel&) = delete;
    CTarvCmdPanel& operator=(const CTarvCmdPanel&) = delete;

    bool Create(CWnd* parent);
    // The engine the panel's commands are installed in (may be null).
    void BindEngine(QV::Pinsel* engine);
    // False for a tool the panel does not know; the tool stays.
    bool SelectTool(int tool, bool notify);
    int CurrentTool() const { return tool_; }
    QV::Pinsel::Cmd* CurrentCommand() const { return command_.get(); }
    void SetColor(const Color& c);
    const Color& DrawColor() const { return drawColor_; }
    const Color& BackColor() const { return backColor_; }
    // The freehand pen gesture's smoothing flag, written before each press.
    void SetPenSmoothing(bool on) { penGesture.block.smoothing = on ? 1 : 0; }

    int inputMode = InputNone;
    bool toolSwitch = false;
    int paintSourceKind = 0;
    int batchIndex = -1;
    bool visible = true;

    // The tool objects.
    QV::FBitmapSimpleColor drawColorNode;
    QV::FBitmapSimpleColor backColorNode;
    QV::Pinsel::ComposeBitmap brushCompose;
    QV::Pinsel::ComposeErase eraseCompose;
    QV::Pinsel::UIPen penGesture;
    CWFormPen brushPen;

private:
    QV::Pinsel* engine_ = nullptr;
    std::unique_ptr<QV::Pinsel::Cmd> command_;
    int tool_ = 0;
    Color drawColor_{0, 0, 0, 0xFFFF};
    Color backColor_{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

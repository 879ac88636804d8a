#include "ui/palettes/TarvCmdPanel.h"

#include "engine/tiles/Color16.h"
#include "engine/tools/Cmd.h"

namespace {
constexpr float kBrushRadius = 5.0f;
constexpr int kBrushSpacing = 25;
} // namespace

CTarvCmdPanel::CTarvCmdPanel()
    : drawColorNode(QV::Color16{0, 0, 0, 0xFFFF}),
      backColorNode(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}),
      brushPen(kBrushRadius, kBrushSpacing)
{
    brushPen.BuildStamp(kBrushRadius, 100.0f, 100.0f, 0.0f);
    brushCompose.source = &drawColorNode;
}

CTarvCmdPanel::~CTarvCmdPanel()
{
    BindEngine(nullptr);
}

bool CTarvCmdPanel::Create(CWnd*)
{
    return true;
}

void CTarvCmdPanel::BindEngine(QV::Pinsel* engine)
{
    if (engine_ && engine_->tool == command_.get())
        engine_->setTool(nullptr);
    engine_ = engine;
    if (engine_)
        engine_->setTool(command_.get());
}

bool CTarvCmdPanel::SelectTool(int tool, bool notify)
{
    std::unique_ptr<QV::Pinsel::Cmd> fresh;
    int mode = InputNone;
    switch (tool) {
    case ToolBrush:
        penGesture.initParam();
        fresh = std::make_unique<QV::Pinsel::CmdStd>(&brushCompose, &penGesture, &brushPen);
        mode = InputEngine;
        break;
    case ToolEraser:
        penGesture.initParam();
        fresh = std::make_unique<QV::Pinsel::CmdStd>(&eraseCompose, &penGesture, &brushPen);
        mode = InputEngine;
        break;
    case ToolLoupe:
        fresh = std::make_unique<QV::Pinsel::CmdZoom>();
        mode = InputEngine;
        break;
    case ToolEyedropper:
        mode = InputEyedropper;
        break;
    case ToolPan:
        mode = InputPan;
        break;
    default:
        return false;
    }
    // The engine lets go of the old command before it is deleted.
    if (engine_)
        engine_->setTool(fresh.get());
    command_ = std::move(fresh);
    tool_ = tool;
    inputMode = mode;
    if (tool != ToolLoupe)
        toolSwitch = notify;
    return true;
}

void CTarvCmdPanel::SetColor(const Color& c)
{
    drawColor_ = c;
    drawColorNode.values = QV::ChannelValues(QV::Color16{c.r, c.g, c.b, c.a});
}

// The Tools menu's generators: their shared enabling and the gradation
// command, which renders the edited gradation into a new layer and pastes
// it into the active document as a floating selection.
#include <windows.h>

#include <algorithm>
#include <memory>

#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "app/shell/CBmpFileLoadIo.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/tools/aids/AidMove.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "generators/common/GeneratorLayer.h"
#include "generators/common/win/PictureThumbnail.h"
#include "generators/fractal/win/FilterFractalDlg.h"
#include "generators/gradation/GradationRender.h"
#include "generators/gradation/win/ToolGradationDlg.h"
#include "generators/mapping3d/win/Tool3DMappingDlg.h"
#include "generators/text3d/win/Tool3DStringDlg.h"

namespace {

bool escapeDown() { return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

// A panel colour's first three channels (0 for a channel it lacks), opaque.
QV::Color16 panelColour(QV::FBitmapSimpleColor* node)
{
    QV::Color16 c(0, 0, 0, 0xFFFF);
    if (!node)
        return c;
    const int n = node->values.count();
    c.r = n > 0 ? *node->values.at(0) : 0;
    c.g = n > 1 ? *node->values.at(1) : 0;
    c.b = n > 2 ? *node->values.at(2) : 0;
    return c;
}

// A square generator's layer (gradation, fractal) rendered under the wait
// cursor with one progress step a row; null, after the memory message, when
// the square is too large.
template <class Render>
std::unique_ptr<QV::GeneratorLayer> renderSquare(TvkPinsel& engine, int width, int height, const Render& render)
{
    const int side = QV::GeneratorLayer::squareSide(width, height);
    if (!QV::GeneratorLayer::sideAllowed(side)) {
        showMemoryMessage();
        return nullptr;
    }
    CWaitCursor wait;
    engine.showProgress(side, 0, nullptr);
    std::unique_ptr<QV::GeneratorLayer> layer = render(std::function<void()>([&engine] { engine.advanceProgress(1); }));
    engine.hideProgress();
    return layer;
}

// A square generator's command (gradation, fractal): its dialog at the
// target's size (`sizeWithoutTarget` without one), prepared and shown, then
// the square rendered and pasted.
template <class Dlg, class Prepare, class Render>
void runSquareGenerator(CTarvMainFrame& frame, int sizeWithoutTarget, Prepare prepare, Render render)
{
    TvkPinsel& engine = frame.engine;
    if (!QV::GeneratorLayer::targetAccepted(engine.target))
        return;
    Dlg dlg(&frame);
    dlg.docWidth = engine.target ? engine.target->width : sizeWithoutTarget;
    dlg.docHeight = engine.target ? engine.target->height : sizeWithoutTarget;
    prepare(dlg);
    if (dlg.DoModal() != IDOK)
        return;
    frame.PasteGenerated(renderSquare(engine, dlg.docWidth, dlg.docHeight,
                                      [&](const std::function<void()>& rowDone) { return render(dlg, rowDone); }));
}

// The 3D generators open at the target's size (0 without one), with the
// panel's drawing and background colours and the program's picture chooser.
template <class Dlg>
void prepare3D(Dlg& dlg, int& width, int& height, const QV::FBitmap* target, CTarvCmdPanel* panel)
{
    generators::PictureThumbnail::setFileDialog([](char* path) { return askImageFileName(nullptr, path); });
    width = target ? target->width : 0;
    height = target ? target->height : 0;
    dlg.setColors(panelColour(panel ? panel->DrawColorNode() : nullptr),
                  panelColour(panel ? panel->BackColorNode() : nullptr));
}

// A 3D generator's command: its dialog prepared and shown, then the final
// render under the wait cursor (`render` sets the layer and answers false
// when it was refused for memory), then the memory message or the layer
// pasted where it was drawn.
template <class Dlg, class Render>
void run3DGenerator(CTarvMainFrame& frame, int Dlg::*width, int Dlg::*height, Render render)
{
    TvkPinsel& engine = frame.engine;
    if (!QV::GeneratorLayer::targetAccepted(engine.target))
        return;
    Dlg dlg(nullptr);
    prepare3D(dlg, dlg.*width, dlg.*height, engine.target, getCmdPanel());
    if (dlg.DoModal() != IDOK)
        return;
    std::unique_ptr<QV::FBitmapRGB> layer;
    bool rendered = false;
    {
        CWaitCursor wait;
        rendered = render(dlg, layer);
        engine.hideProgress();
    }
    if (!rendered) {
        showMemoryMessage();
        return;
    }
    // Nothing drawn, or no document: nothing is pasted.
    frame.PasteGeneratedLayer(std::move(layer));
}

} // namespace

std::function<bool()> CTarvMainFrame::generatorCancelled = escapeDown;

void CTarvMainFrame::OnUpdateToolGradation(CCmdUI* ui)
{
    ui->Enable(QV::GeneratorLayer::targetAccepted(engine.target));
}

DocImage* CTarvMainFrame::ActiveDocImage()
{
    CMDIChildWnd* child = MDIGetActive();
    auto* view = child ? dynamic_cast<CTarvView*>(child->GetActiveView()) : nullptr;
    return view ? view->GetDocImage() : nullptr;
}

void CTarvMainFrame::PasteGenerated(std::unique_ptr<QV::GeneratorLayer> layer)
{
    DocImage* image = ActiveDocImage();
    // Without a document the layer is dropped here.
    if (!layer || !image || !engine.target)
        return;
    engine.startAid(new QV::Pinsel::AidSetFloat(image, engine.target, layer->release()));
}

void CTarvMainFrame::OnToolGradation()
{
    runSquareGenerator<ToolGradationDlg>(
        *this, 0, [](ToolGradationDlg&) {},
        [](ToolGradationDlg& dlg, const std::function<void()>& rowDone) {
            return QV::GradationRender::render(dlg.preview, dlg.docWidth, dlg.docHeight, generatorCancelled, rowDone);
        });
}

void CTarvMainFrame::OnToolFractal()
{
    runSquareGenerator<FilterFractalDlg>(
        *this, 1,
        [](FilterFractalDlg& dlg) {
            CTarvCmdPanel* panel = getCmdPanel();
            dlg.SetColours(panelColour(panel ? panel->DrawColorNode() : nullptr),
                           panelColour(panel ? panel->BackColorNode() : nullptr));
        },
        [](FilterFractalDlg& dlg, const std::function<void()>& rowDone) {
            return dlg.RenderResult(generatorCancelled, rowDone);
        });
}

void CTarvMainFrame::PasteGeneratedLayer(std::unique_ptr<QV::FBitmapRGB> layer)
{
    DocImage* image = ActiveDocImage();
    if (!layer || !image || !engine.target)
        return;
    engine.startAid(new QV::Pinsel::AidSetFloat(image, engine.target, layer.release()));
}

void CTarvMainFrame::OnTool3DMapping()
{
    run3DGenerator(*this, &Tool3DMappingDlg::documentWidth, &Tool3DMappingDlg::documentHeight,
                   [this](Tool3DMappingDlg& dlg, std::unique_ptr<QV::FBitmapRGB>& layer) {
                       engine.showProgress(std::max(dlg.documentWidth, dlg.documentHeight), 0, nullptr);
                       QV::Render3D::Outcome outcome =
                           dlg.renderFinal(generatorCancelled, [this](int rows) { engine.advanceProgress(rows); });
                       layer = std::move(outcome.layer);
                       return outcome.result != QV::Render3D::Result::Refused;
                   });
}

void CTarvMainFrame::OnTool3DString()
{
    run3DGenerator(*this, &Tool3DStringDlg::docWidth, &Tool3DStringDlg::docHeight,
                   [this](Tool3DStringDlg& dlg, std::unique_ptr<QV::FBitmapRGB>& layer) {
                       int shown = 0;
                       layer = dlg.renderFinal(generatorCancelled, [this, &shown](int done, int total) {
                           if (shown == 0)
                               engine.showProgress(total, 0, nullptr);
                           engine.advanceProgress(done - shown);
                           shown = done;
                       });
                       return dlg.finalStatus != QV::TextRender::Status::Refused;
                   });
}

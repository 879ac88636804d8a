// The Tools menu's generators: their shared enabling and the gradation
// command, which renders the edited gradation into a new layer and pastes
// it into the active document as a floating selection.
#include <windows.h>

#include <memory>

#include "app/model/DocImage.h"
#include "app/model/TvkPinsel.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/tools/aids/AidMove.h"
#include "generators/common/GeneratorLayer.h"
#include "generators/gradation/GradationRender.h"
#include "generators/gradation/win/ToolGradationDlg.h"

namespace {

bool escapeDown() { return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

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
    if (!QV::GeneratorLayer::targetAccepted(engine.target))
        return;
    ToolGradationDlg dlg(this);
    dlg.docWidth = engine.target ? engine.target->width : 0;
    dlg.docHeight = engine.target ? engine.target->height : 0;
    if (dlg.DoModal() != IDOK)
        return;
    const int side = QV::GeneratorLayer::squareSide(dlg.docWidth, dlg.docHeight);
    if (!QV::GeneratorLayer::sideAllowed(side)) {
        showMemoryMessage();
        return;
    }
    std::unique_ptr<QV::GeneratorLayer> layer;
    {
        CWaitCursor wait;
        engine.showProgress(side, 0, nullptr);
        layer = QV::GradationRender::render(dlg.preview, dlg.docWidth, dlg.docHeight, generatorCancelled,
                                            [this] { engine.advanceProgress(1); });
        engine.hideProgress();
    }
    PasteGenerated(std::move(layer));
}

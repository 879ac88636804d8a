// The Edit menu's workers: the clipboard commands, clear and duplicate,
// fill and draw border, and a bitmap dropped on the view.
#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/dialogs/ViewCommandParams.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvViewCommands.h"
#include "app/shell/ViewComposes.h"
#include "app/shell/dialogs/CEditDrawEdgeDlg.h"
#include "app/shell/dialogs/CEditPaintDlg.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/tools/aids/AidEdit.h"
#include "engine/tools/aids/AidMove.h"
#include "engine/tools/aids/AidPathTrace.h"
#include "engine/tools/aids/AidSelection.h"
#include "resources/TarvResource.h"
#include "ui/palettes/TarvCmdPanel.h"

using namespace viewcommands;

namespace {

// Gives null when there is no main frame. The clipboard Aids receive the handle as a plain
// pointer.
void* mainWindow()
{
    CTarvMainFrame* main = getMainFrame();
    return main ? static_cast<void*>(main->GetSafeHwnd()) : nullptr;
}

// The compose commands (fill, path fill, border): their rule before the
// dialog and again after it, then the compose of `kind` installed with the
// dialog's opacity, blend and protection and the Aid started; the step
// recorded with the dialog's values.
template <class Dialog, class UseBackground, class Rule, class MakeAid>
int runComposeDialog(CTarvView* view, UINT id, ViewComposes::Kind kind, UseBackground useBackground, Rule rule,
                     bool show, bool writeBack, void* blob, int length, MakeAid make)
{
    TvkPinsel* e = engineFor(view);
    CTarvCmdPanel* panel = getCmdPanel();
    // The panel is required as well as the engine, because install below takes it by reference.
    if (!e || !panel || !rule(*e))
        return kNotHere;
    Dialog dlg(dialogParent(view, show));
    if (!runDialog(dlg, show, writeBack, blob, length))
        return kCancelled;
    // The document may have changed while the dialog was up, so the engine is fetched and the rule
    // tested again before anything is installed.
    e = engineFor(view);
    ViewComposes* composes = viewComposes();
    if (!e || !composes || !rule(*e))
        return kNotHere;
    BusyScope busy;
    // A reference into the dialog, so dlg must outlive the install and the making of the Aid.
    const auto& s = dlg.state;
    // The order matters: the compose is installed before the Aid that paints with it starts. If
    // the install fails, make is not called and no Aid is allocated.
    if (!composes->install(kind, *e, *panel, useBackground(s), s.opacity, s.blendIndex, s.protect != 0) ||
        !start(e, make(s)))
        return kNotHere;
    // Reached only once the Aid has started, so cancelled or refused commands leave no step in the
    // macro.
    view->RecordMacroStep(int(id), &dlg);
    return kDone;
}

} // namespace

int CTarvView::DoCut()
{
    return runAid(this, &TvkPinsel::canCut, [this] { return new QV::Pinsel::AidEditCut(GetDocImage(), mainWindow()); });
}

int CTarvView::DoCopy()
{
    return runAid(this, &TvkPinsel::canCopy, [this] { return new QV::Pinsel::AidEditCopy(GetDocImage(), mainWindow()); });
}

int CTarvView::DoPaste()
{
    TvkPinsel* e = engineFor(this);
    if (!e || !e->canPaste(true))
        return kNotHere;
    CRect client;
    GetClientRect(&client);
    // The paste is aimed at the middle of the visible area, not of the image: an 800 by 600 client
    // area gives the view point (400, 300), which is then converted to image coordinates.
    const QV::TmpPoint<float> at = ClientToImageF(CPoint(client.Width() / 2, client.Height() / 2));
    return start(e, new QV::Pinsel::AidEditPaste(GetDocImage(), at, true, mainWindow())) ? kDone : kNotHere;
}

int CTarvView::DoPasteNewLayer()
{
    TvkPinsel* e = engineFor(this);
    BookPanelHook* panel = appHooks().bookPanel;
    // Everything that can refuse is asked before the layer is made, so a refused paste does not
    // leave a new empty layer behind.
    if (!e || !panel || !panel->offersNewTransparentLayer() || !e->canPaste(false))
        return kNotHere;
    if (!panel->newTransparentLayer(GetDocImage()))
        return kNotHere;
    // The new layer must already exist here. Unlike DoPaste, this passes the image origin, a false
    // flag matching the canPaste(false) test, and no window.
    return start(e, new QV::Pinsel::AidEditPaste(GetDocImage(), QV::TmpPoint<float>(0, 0), false, nullptr))
               ? kDone
               : kNotHere;
}

int CTarvView::DoClear()
{
    return runAid(this, &TvkPinsel::canClear, [this] { return new QV::Pinsel::AidEditClear(GetDocImage()); });
}

int CTarvView::DoDuplicate()
{
    return runAid(this, &TvkPinsel::canDuplicate, [this] { return new QV::Pinsel::AidEditDup(GetDocImage()); });
}

int CTarvView::DoFill(bool show, bool writeBack, void* blob, int length)
{
    return RunFill(false, show, writeBack, blob, length);
}

// Fill and path fill: the fill dialog, then the compose installed and the
// fill started while the command's rule still holds after the dialog.
int CTarvView::RunFill(bool alongPath, bool show, bool writeBack, void* blob, int length)
{
    // The command id, compose kind, rule and Aid all hang on alongPath and must stay in step.
    // Colour choice 1 selects the background colour. The Aids take only the image; opacity, blend
    // and protection reach them through the installed compose.
    return runComposeDialog<CEditPaintDlg>(
        this, alongPath ? ID_PATH_FILL : ID_EDIT_FILL, alongPath ? ViewComposes::PathFill : ViewComposes::Fill,
        [](const EditPaintState& s) { return s.colorChoice == 1; },
        alongPath ? pathRule : targetHasPixels, show, writeBack, blob, length,
        [this, alongPath](const EditPaintState&) -> QV::Pinsel::Aid* {
            if (alongPath)
                return new QV::Pinsel::AidPathTraceFill(GetDocImage());
            return new QV::Pinsel::AidFill(GetDocImage());
        });
}

int CTarvView::DoDrawBorder(bool show, bool writeBack, void* blob, int length)
{
    // A border needs a selection to follow and does not ask for the background colour.
    return runComposeDialog<CEditDrawEdgeDlg>(
        this, ID_EDIT_DRAW_BORDER, ViewComposes::Border, [](const EditDrawEdgeState&) { return false; },
        [](const QV::Pinsel& engine) { return engine.hasSelection(); }, show, writeBack, blob, length,
        [this](const EditDrawEdgeState& s) {
            // The one width from the dialog is split by the chosen position into a part outside
            // the selection edge and a part inside it.
            const auto [outside, inside] = viewcmd::borderWidths(s.width, s.position);
            return new QV::Pinsel::AidSelectionBorderFill(GetDocImage(), 0, outside, inside);
        });
}

void CTarvView::FloatBitmapAtCentre(QV::FBitmap* bitmap)
{
    // Takes ownership at once, so the bitmap is deleted on each early return below.
    std::unique_ptr<QV::FBitmap> owned(bitmap);
    TvkPinsel* e = engineFor(this);
    if (!owned || !e || !e->target)
        return;
    CRect client;
    GetClientRect(&client);
    const QV::Point centre = ClientToImage(QV::Point(client.Width() / 2, client.Height() / 2));
    // The float's place is its layer's, which may be moved in the view.
    const QV::TmpPoint<float> shift = e->targetInDisplay();
    // Image coordinates become layer coordinates by taking off the layer's shift, then half the
    // bitmap centres it. With centre (500, 400), shift (20, 10) and a 200 by 100 bitmap, the
    // offset is (380, 340). This must come before release, which leaves owned empty.
    owned->setOffset(QV::Point(centre.x - int(shift.x) - owned->width / 2, centre.y - int(shift.y) - owned->height / 2));
    // From here the bitmap belongs to the Aid, and the target was checked for null above.
    start(e, new QV::Pinsel::AidSetFloat(GetDocImage(), e->target, owned.release()));
}

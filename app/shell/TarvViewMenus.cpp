// The Edit, Arrange and Selection menus' routing: each item's enable test,
// its handler (the worker, then the step for commands without a dialog)
// and the replay of its recorded step.
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvViewCommands.h"
#include "document/DocImage.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Basis.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/Drafter.h"
#include "framework/Frame.h"
#include "resources/TarvResource.h"
#include "engine/tools/aids/AidRotate.h"
#include "ui/books/macro/MacroCommandTable.h"

namespace viewcommands {

// Answers the shared engine only when it can work for this view now: the document is loaded and
// not busy, and no filter is running. Null means the commands have nothing to act on.
TvkPinsel* engineFor(CTarvView* view)
{
    CTarvMainFrame* main = getMainFrame();
    CTarvDoc* doc = view ? view->GetDocument() : nullptr;
    if (!main || !doc || doc->busy || view->IsFilterRunning() || !doc->image.root)
        return nullptr;
    TvkPinsel* engine = &main->engine;
    // The main frame has one engine for all views, and it may still be set to another document.
    // Comparing roots keeps a command from changing that one instead.
    return engine->root() == doc->image.root ? engine : nullptr;
}

// Having no target counts as having no pixels.
bool targetHasPixels(const QV::Pinsel& engine) { return engine.target && engine.target->hasPixels(); }

namespace {
// The drafter and its basis may both be null, and a basis may be empty; in each of these cases
// there is no path to work on.
bool basisHoldsElement(const QV::Pinsel& engine)
{
    return engine.drafter && engine.drafter->basis && engine.drafter->basis->firstElement() != nullptr;
}
} // namespace

// While a path tool is current the command is meant for the path, so either an element in the
// basis or a path in the drafter is enough and canTransform is not asked. With other tools
// canTransform decides.
bool transformOrPathRule(const QV::Pinsel& engine)
{
    if (engine.pathToolCurrent())
        return basisHoldsElement(engine) || (engine.drafter && engine.drafter->hasPath());
    return engine.canTransform();
}

// Needs both sides: a path to follow and a target with pixels.
bool pathRule(const QV::Pinsel& engine) { return targetHasPixels(engine) && basisHoldsElement(engine); }

// Lives on the stack around a long command. The destructor ends the wait cursor on every way out,
// an exception included.
BusyScope::BusyScope()
{
    if (CTarvMainFrame* main = getMainFrame()) {
        // The command will keep the message loop from running, so the status bar's pending paint
        // is forced through now.
        if (main->statusBar.GetSafeHwnd())
            main->statusBar.UpdateWindow();
        main->BeginWaitCursor();
    }
}

BusyScope::~BusyScope()
{
    if (CTarvMainFrame* main = getMainFrame())
        main->EndWaitCursor();
}

// Takes over the aid from the moment of the call: if there is no engine the aid is deleted here,
// otherwise it is handed to startAid. The caller must not use or delete it afterwards.
bool start(TvkPinsel* engine, QV::Pinsel::Aid* aid)
{
    std::unique_ptr<QV::Pinsel::Aid> owned(aid);
    if (!engine || !owned)
        return false;
    engine->startAid(owned.release());
    return true;
}

// Null when no dialog is to be shown, so a silent replay needs no parent window.
CWnd* dialogParent(CTarvView* view, bool show) { return show && view ? view->GetParentFrame() : nullptr; }

} // namespace viewcommands

using namespace viewcommands;

namespace {

using Plain = int (CTarvView::*)();
using WithDialog = int (CTarvView::*)(bool, bool, void*, int);

// A row uses at most one of the two pointers. It may also have neither, as free rotation does,
// which is dispatched by its id instead.
struct MenuCommand {
    UINT id;
    Plain plain;            // records its step after answering done
    WithDialog dialog;      // records its own step
};

// The order of the rows does not matter, because findCommand looks for the id. A new row also
// needs a case in MenuCommandEnabled: without one the default there answers false and the item
// stays grey.
const MenuCommand kCommands[] = {
    {ID_EDIT_CUT_VIEW, &CTarvView::DoCut, nullptr},
    {ID_EDIT_COPY_VIEW, &CTarvView::DoCopy, nullptr},
    {ID_EDIT_PASTE_VIEW, &CTarvView::DoPaste, nullptr},
    {ID_EDIT_PASTE_LAYER, &CTarvView::DoPasteNewLayer, nullptr},
    {ID_EDIT_CLEAR_VIEW, &CTarvView::DoClear, nullptr},
    {ID_EDIT_DUPLICATE, &CTarvView::DoDuplicate, nullptr},
    {ID_EDIT_FILL, nullptr, &CTarvView::DoFill},
    {ID_EDIT_DRAW_BORDER, nullptr, &CTarvView::DoDrawBorder},
    {ID_EDIT_REDUCE_COLORS, nullptr, nullptr},
    {ID_ARRANGE_FLIP_VERTICAL, &CTarvView::DoFlipVertical, nullptr},
    {ID_ARRANGE_FLIP_HORIZONTAL, &CTarvView::DoFlipHorizontal, nullptr},
    {ID_ARRANGE_ROTATE180, &CTarvView::DoRotate180, nullptr},
    {ID_ARRANGE_ROTATE_RIGHT, &CTarvView::DoRotateRight90, nullptr},
    {ID_ARRANGE_ROTATE_LEFT, &CTarvView::DoRotateLeft90, nullptr},
    {ID_ARRANGE_FREE_ROTATE, nullptr, nullptr},
    {ID_ARRANGE_ROTATE_ANGLE, nullptr, &CTarvView::DoRotateByAngle},
    {ID_ARRANGE_FREE_SCALE, &CTarvView::DoFreeScale, nullptr},
    {ID_ARRANGE_SLANT, &CTarvView::DoSlant, nullptr},
    {ID_ARRANGE_TRAPEZOID, &CTarvView::DoTrapezoid, nullptr},
    {ID_ARRANGE_FREE_TRANSFORM, &CTarvView::DoFreeTransform, nullptr},
    {ID_ARRANGE_SCALE_SIZE, nullptr, &CTarvView::DoScaleBySize},
    {ID_SELECT_ALL, &CTarvView::DoSelectAll, nullptr},
    {ID_SELECT_NONE, &CTarvView::DoDeselect, nullptr},
    {ID_SELECT_INVERT, &CTarvView::DoInvertSelection, nullptr},
    {ID_SELECT_COLOR_ADD, nullptr, &CTarvView::DoColorRangeToSelection},
    {ID_SELECT_COLOR_REMOVE, nullptr, &CTarvView::DoColorRangeFromSelection},
    {ID_SELECT_GROW, &CTarvView::DoGrowSelection, nullptr},
    {ID_SELECT_SIMILAR, &CTarvView::DoSelectSimilar, nullptr},
    {ID_SELECT_TO_FLOAT, &CTarvView::DoSelectionToFloat, nullptr},
    {ID_SELECT_TO_FLOAT_ALL, &CTarvView::DoSelectionToFloatAllLayers, nullptr},
    {ID_SELECT_DROP_FLOAT, &CTarvView::DoDropFloat, nullptr},
    {ID_SELECT_FEATHER, nullptr, &CTarvView::DoFeatherSelection},
    {ID_SELECT_BORDER, nullptr, &CTarvView::DoBorderSelection},
    {ID_SELECT_EXPAND, nullptr, &CTarvView::DoExpandSelection},
    {ID_SELECT_CONTRACT, nullptr, &CTarvView::DoContractSelection},
    {ID_SELECT_MATTING, nullptr, &CTarvView::DoMatting},
    {ID_SELECT_TO_LAYER, &CTarvView::DoSelectionToNewLayer, nullptr},
    {ID_PATH_TO_SELECTION, &CTarvView::DoPathToSelection, nullptr},
    {ID_PATH_FILL, nullptr, &CTarvView::DoFillPath},
    {ID_PATH_TRACE, &CTarvView::DoTracePath, nullptr},
};

// The result points into the constant table and stays valid for the whole run. Null means the id
// is not one of these commands.
const MenuCommand* findCommand(UINT id)
{
    for (const MenuCommand& c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Without the hook or its panel, no new layer is offered, and the commands that would make one are
// disabled.
bool newLayerOffered()
{
    BookPanelHook* panel = appHooks().bookPanel;
    return panel && panel->offersNewTransparentLayer();
}

} // namespace

// Each item's test asks about the state its worker needs. All of them depend on engineFor, so a
// busy document, a running filter or an engine set to another document greys the whole set at
// once.
bool CTarvView::MenuCommandEnabled(UINT id)
{
    TvkPinsel* e = engineFor(this);
    if (!e)
        return false;
    switch (id) {
    case ID_EDIT_CUT_VIEW: return e->canCut();
    case ID_EDIT_COPY_VIEW: return e->canCopy();
    case ID_EDIT_PASTE_VIEW: return e->canPaste(true);
    case ID_EDIT_PASTE_LAYER: return newLayerOffered() && e->canPaste(false);
    case ID_EDIT_CLEAR_VIEW: return e->canClear();
    case ID_EDIT_DUPLICATE: return e->canDuplicate();
    case ID_EDIT_FILL: return targetHasPixels(*e);
    case ID_EDIT_DRAW_BORDER: return e->hasSelection();
    case ID_EDIT_REDUCE_COLORS: return false;
    case ID_ARRANGE_FLIP_VERTICAL:
    case ID_ARRANGE_FLIP_HORIZONTAL:
    case ID_ARRANGE_ROTATE_ANGLE:
    // These four can also act on a path, hence the wider rule. The rotations by fixed angles and
    // the free transformations below go by canTransform alone.
    case ID_ARRANGE_SCALE_SIZE: return transformOrPathRule(*e);
    case ID_ARRANGE_ROTATE180:
    case ID_ARRANGE_ROTATE_RIGHT:
    case ID_ARRANGE_ROTATE_LEFT:
    case ID_ARRANGE_FREE_ROTATE:
    case ID_ARRANGE_FREE_SCALE:
    case ID_ARRANGE_SLANT:
    case ID_ARRANGE_TRAPEZOID:
    case ID_ARRANGE_FREE_TRANSFORM: return e->canTransform();
    case ID_SELECT_ALL: return e->canSelectAll();
    case ID_SELECT_NONE: return e->hasSelectionOrPath();
    case ID_SELECT_INVERT:
    case ID_SELECT_GROW:
    case ID_SELECT_SIMILAR:
    case ID_SELECT_FEATHER:
    case ID_SELECT_BORDER:
    case ID_SELECT_EXPAND:
    case ID_SELECT_CONTRACT: return e->hasSelection();
    case ID_SELECT_COLOR_ADD:
    // A target is enough here; unlike filling, picking colours into the selection does not ask
    // whether it has pixels.
    case ID_SELECT_COLOR_REMOVE: return e->target != nullptr;
    case ID_SELECT_TO_FLOAT: return e->canFloatSelection();
    case ID_SELECT_TO_FLOAT_ALL: return e->canFloatSelectionAllLayers();
    case ID_SELECT_DROP_FLOAT:
    case ID_SELECT_MATTING: return e->hasFloat();
    case ID_SELECT_TO_LAYER: {
        // The cheap question comes first, so the selection image is not asked for when no layer
        // could be made.
        if (!newLayerOffered())
            return false;
        // The test answers the root itself (not a copy) or null.
        return e->selectionImage(GetDocImage(), true, false, false) != nullptr;
    }
    case ID_PATH_TO_SELECTION:
    case ID_PATH_FILL:
    case ID_PATH_TRACE: return pathRule(*e);
    default: return false;
    }
}

// Answers true when the message was dealt with here, and false to let the routing go on. The same
// entry point serves the grey state, the probe and the command itself.
bool CTarvView::MenuCommandMsg(UINT id, int code, void* extra)
{
    const MenuCommand* c = findCommand(id);
    if (!c)
        return false;
    // The item counts as handled even when it is disabled; otherwise the routing would keep
    // looking for another handler.
    if (code == fw::CN_UPDATE_COMMAND_UI) {
        static_cast<CCmdUI*>(extra)->Enable(MenuCommandEnabled(id));
        return true;
    }
    // The probe asks only whether a handler exists, so the command must not run.
    if (code == fw::CN_PROBE)
        return true;
    if (code != fw::CN_COMMAND)
        return false;
    // Comes before the pointer tests because its row has none. Below, a dialog command is started
    // with its dialog shown and no stored block. A plain one gets its step recorded only if it
    // answered kDone, so one that was cancelled or failed leaves nothing in the macro.
    if (id == ID_ARRANGE_FREE_ROTATE)
        OnFreeRotate();
    else if (c->dialog)
        (this->*c->dialog)(true, false, nullptr, 0);
    else if (c->plain && (this->*c->plain)() == kDone)
        RecordMacroStep(int(id));
    return true;
}

// Runs a recorded step by way of the same table as the menu. A step that has no row, no command or
// no entry answers kNotHere, which tells the caller that it was not run here.
int CTarvView::ReplayMenuStep(int stepId, bool showDialog, bool updateParams, void* block, int length)
{
    const MacroCommandRow* row = macroRowOfStep(stepId);
    // Zero stands for no command, and the test below lets only positive ids through to the lookup.
    const int id = row ? row->commandId : 0;
    const MenuCommand* c = id > 0 ? findCommand(UINT(id)) : nullptr;
    if (!c)
        return kNotHere;
    // The recorded parameters in block and the two flags go straight to the worker, which decides
    // about showing its dialog.
    if (c->dialog)
        return (this->*c->dialog)(showDialog, updateParams, block, length);
    // Called without RecordMacroStep, unlike in MenuCommandMsg, so replaying a plain step does not
    // record it a second time from here.
    if (c->plain)
        return (this->*c->plain)();
    // The condition passed along is the same canTransform that enables the menu item. The aid is
    // made by the lambda from this view's image, so it is created only if runAid calls for it.
    if (id == ID_ARRANGE_FREE_ROTATE) {
        return runAid(this, &TvkPinsel::canTransform, [this] { return new QV::Pinsel::AidRotate(GetDocImage()); });
    }
    return kNotHere;
}

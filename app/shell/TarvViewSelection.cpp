// The Selection menu's workers and the path commands.
#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/dialogs/ViewCommandParams.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvViewCommands.h"
#include "app/shell/ViewComposes.h"
#include "app/shell/dialogs/CSelectEdgeDlg.h"
#include "app/shell/dialogs/CSelectExtendDlg.h"
#include "app/shell/dialogs/CSelectExtendDlg2.h"
#include "app/shell/dialogs/CSelectMatDlg.h"
#include "app/shell/dialogs/CSelectShadeOff.h"
#include "app/shell/dialogs/ColorAreaToSelectionDlg.h"
#include "app/shell/dialogs/ColorAreaToSelectionDlg2.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tools/aids/AidFloat.h"
#include "engine/tools/aids/AidMove.h"
#include "engine/tools/aids/AidPathTrace.h"
#include "engine/tools/aids/AidSelection.h"
#include "resources/TarvResource.h"
#include "ui/palettes/TarvCmdPanel.h"

using namespace viewcommands;

namespace {

// The one-value selection dialogs: the dialog, then the Aid from its amount.
template <class Dialog, class MakeAid>
int runAmountDialog(CTarvView* view, UINT id, bool show, bool writeBack, void* blob, int length, MakeAid make)
{
    // hasSelection is the shared condition, and make builds the Aid from the dialog's state. The
    // callers' lambdas take auto& because each command brings its own dialog type.
    return runDialogAid<Dialog>(view, id, &TvkPinsel::hasSelection, show, writeBack, blob, length, make);
}

// Read at each command rather than kept, so a change in the command panel counts at once. Without
// a panel the tolerance is 0x2000, that is 8192.
int floodTolerance()
{
    const CTarvCmdPanel* panel = getCmdPanel();
    return panel ? panel->options.floodTolerance : 0x2000;
}

int floodAntiAlias()
{
    const CTarvCmdPanel* panel = getCmdPanel();
    return panel ? panel->options.floodAntiAlias : 2;
}

} // namespace

int CTarvView::DoSelectAll()
{
    // The engine rule and the lambda are handed over separately: the lambda reads GetDocImage()
    // only when it runs, not when the command is set up. The commands below follow the same
    // pattern.
    return runBusy(this, &TvkPinsel::canSelectAll, [this] { return new QV::Pinsel::AidSelectionAll(GetDocImage(), 0); });
}

int CTarvView::DoDeselect()
{
    // A path without a selection is enough here, unlike in the inverting, growing and
    // similar-colour commands.
    return runBusy(this, &TvkPinsel::hasSelectionOrPath,
                   [this] { return new QV::Pinsel::AidSelectionOff(GetDocImage(), 0); });
}

int CTarvView::DoInvertSelection()
{
    return runBusy(this, &TvkPinsel::hasSelection, [this] { return new QV::Pinsel::AidSelectionRev(GetDocImage(), 0); });
}

int CTarvView::DoGrowSelection()
{
    return runBusy(this, &TvkPinsel::hasSelection, [this] {
        return new QV::Pinsel::AidSelectionFlood(GetDocImage(), 0, floodTolerance(), floodAntiAlias());
    });
}

int CTarvView::DoSelectSimilar()
{
    // Takes the same tolerance as growing does, but not the anti-alias setting; the 4096 is fixed
    // here and doesn't follow the panel.
    return runBusy(this, &TvkPinsel::hasSelection,
                   [this] { return new QV::Pinsel::AidSelectionNearColor(GetDocImage(), 0, floodTolerance(), 4096); });
}

int CTarvView::DoSelectionToFloat()
{
    return runBusy(this, &TvkPinsel::canFloatSelection,
                   [this] { return new QV::Pinsel::AidSelectionToFloat(GetDocImage(), 0); });
}

int CTarvView::DoSelectionToFloatAllLayers()
{
    return runBusy(this, &TvkPinsel::canFloatSelectionAllLayers,
                   [this] { return new QV::Pinsel::AidSelectionToFloatAsView(GetDocImage(), 0); });
}

int CTarvView::DoDropFloat()
{
    return runBusy(this, &TvkPinsel::hasFloat, [this] { return new QV::Pinsel::AidSelectionFromFloat(GetDocImage(), 0); });
}

int CTarvView::DoFeatherSelection(bool show, bool writeBack, void* blob, int length)
{
    return runAmountDialog<CSelectShadeOff>(this, ID_SELECT_FEATHER, show, writeBack, blob, length, [this](auto& d) {
        return new QV::Pinsel::AidSelectionOutFocus(GetDocImage(), 0, d.state.amount);
    });
}

int CTarvView::DoBorderSelection(bool show, bool writeBack, void* blob, int length)
{
    return runAmountDialog<CSelectEdgeDlg>(this, ID_SELECT_BORDER, show, writeBack, blob, length, [this](auto& d) {
        // The inside value goes on raised by one, the outside value as it is: a state of outside 3
        // and inside 0 gives the Aid 3 and 1.
        return new QV::Pinsel::AidSelectionBorder(GetDocImage(), 0, d.state.outside, d.state.inside + 1);
    });
}

int CTarvView::DoExpandSelection(bool show, bool writeBack, void* blob, int length)
{
    return runAmountDialog<CSelectExtendDlg>(this, ID_SELECT_EXPAND, show, writeBack, blob, length, [this](auto& d) {
        return new QV::Pinsel::AidSelectionExtend(GetDocImage(), 0, d.state.amount, 0);
    });
}

int CTarvView::DoContractSelection(bool show, bool writeBack, void* blob, int length)
{
    return runAmountDialog<CSelectExtendDlg2>(this, ID_SELECT_CONTRACT, show, writeBack, blob, length,
                                              [this](auto& d) {
                                                  // The last argument, 0 for expanding and 1 here,
                                                  // tells the two directions apart, not the sign of
                                                  // the amount. An amount of 5 gives 5, 0 there and 5,
                                                  // 1 here.
                                                  return new QV::Pinsel::AidSelectionExtend(GetDocImage(), 0,
                                                                                            d.state.amount, 1);
                                              });
}

namespace {

// Needs only a target, so both colour range commands can run with nothing selected.
bool colorRangeRule(const QV::Pinsel& engine) { return engine.target != nullptr; }

// One body for both colour range commands. merge is 0 when the range is added to the selection and
// 1 when it is taken away; it goes to the Aid and also into the dialog's excludeTitle.
template <class Dialog>
int colorRange(CTarvView* view, UINT id, int merge, bool show, bool writeBack, void* blob, int length)
{
    auto make = [view, merge](Dialog& dlg) -> QV::Pinsel::Aid* {
        const ColorAreaState& s = dlg.state;
        const uint16_t tolerance = viewcmd::rangeTolerance(s.tolerance);
        const viewcmd::RangeTarget t = viewcmd::rangeTarget(s.rangeKind, uint32_t(s.pickedColor));
        // Brightness ranges are split off first because they are given by a band, not by a colour,
        // and take a different Aid.
        if (t.brightness)
            return new QV::Pinsel::AidSelectionColorBright(view->GetDocImage(), merge, 0, tolerance, t.band);
        // The default value goes to the Aid when the range kind has no colour of its own.
        // Otherwise the three channels are joined by a fourth at the 16-bit maximum, 0xFFFF.
        QV::ChannelValues colours;
        if (t.hasColor)
            colours = QV::ChannelValues(QV::Color16{t.red, t.green, t.blue, 0xFFFF});
        return new QV::Pinsel::AidSelectionColor(view->GetDocImage(), merge, 0, colours, tolerance, 1, 1, 1);
    };
    return runDialogAid<Dialog>(view, id, colorRangeRule, show, writeBack, blob, length, make,
                                [merge](Dialog& dlg) { dlg.state.excludeTitle = merge; });
}

} // namespace

int CTarvView::DoColorRangeToSelection(bool show, bool writeBack, void* blob, int length)
{
    return colorRange<ColorAreaToSelectionDlg>(this, ID_SELECT_COLOR_ADD, 0, show, writeBack, blob, length);
}

int CTarvView::DoColorRangeFromSelection(bool show, bool writeBack, void* blob, int length)
{
    return colorRange<ColorAreaToSelectionDlg2>(this, ID_SELECT_COLOR_REMOVE, 1, show, writeBack, blob, length);
}

int CTarvView::DoMatting(bool show, bool writeBack, void* blob, int length)
{
    // The floats may go while the dialog is up: then nothing is done.
    return runDialogAid<CSelectMatDlg>(this, ID_SELECT_MATTING, &TvkPinsel::hasFloat, show, writeBack, blob, length,
                                       [this](CSelectMatDlg& dlg) -> QV::Pinsel::Aid* {
                                           const viewcmd::MatteParams m =
                                               viewcmd::matteParams(dlg.state.mode, dlg.state.width);
                                           // Only a matte of exactly 0xFFFF goes to the white Aid;
                                           // other values, 0 included, go to the black one. Both
                                           // get the same kind and width.
                                           if (m.matte == 0xFFFF)
                                               return new QV::Pinsel::AidFloatRemoveMatWhite(GetDocImage(), m.kind,
                                                                                             m.width);
                                           return new QV::Pinsel::AidFloatRemoveMatBlack(GetDocImage(), m.kind,
                                                                                         m.width);
                                       });
}

int CTarvView::DoSelectionToNewLayer()
{
    TvkPinsel* e = engineFor(this);
    BookPanelHook* panel = appHooks().bookPanel;
    if (!e || !panel || !panel->offersNewTransparentLayer() || !e->hasSelectionOrPath())
        return kNotHere;
    BusyScope busy;
    DocImage* image = GetDocImage();
    // The floats go with their own record before the group opens.
    std::unique_ptr<QV::FBitmap> bitmap(e->selectionImage(image, false, true, true));
    // An empty result ends the command here, before the undo group opens, so no group is opened
    // for nothing.
    if (!bitmap) {
        if (CTarvMainFrame* main = getMainFrame())
            main->MessageBox("選択範囲に何もありません。", "ｴﾗｰ", MB_OK);
        return kNotHere;
    }
    // Layer, float and deselection are recorded as one group. A return added between here and the
    // closing call would leave the group open.
    e->undoGroup(image, true);
    bool done = false;
    // target is read after the layer is made, so the float goes to the target as that call left
    // it, not to the one from before.
    if (panel->newTransparentLayer(image) && e->target) {
        // release() hands the bitmap to the Aid; if the layer can't be made, the unique_ptr still
        // owns it and frees it. The selection is dropped only once the float has started, so a
        // failure keeps it.
        done = start(e, new QV::Pinsel::AidSetFloat(image, e->target, bitmap.release()));
        if (done)
            start(e, new QV::Pinsel::AidSelectionOff(image, 0));
    }
    e->undoGroup(image, false);
    return done ? kDone : kNotHere;
}

int CTarvView::DoPathToSelection()
{
    return runAid(this, pathRule, [this] { return new QV::Pinsel::AidPathTraceSelection(GetDocImage(), 0); });
}

int CTarvView::DoFillPath(bool show, bool writeBack, void* blob, int length)
{
    return RunFill(true, show, writeBack, blob, length);
}

int CTarvView::DoTracePath()
{
    TvkPinsel* e = engineFor(this);
    CTarvCmdPanel* panel = getCmdPanel();
    if (!e || !panel || !pathRule(*e))
        return kNotHere;
    // The engine gets a pointer into the panel, not a copy, and it stays set after this call, so
    // the panel has to outlive its use. It is set after the path check, so a refused command
    // leaves the engine's compose setting alone.
    e->paintCompose = &panel->paintCompose;
    return start(e, new QV::Pinsel::AidPathTracePen(GetDocImage(), &panel->brushPen)) ? kDone : kNotHere;
}

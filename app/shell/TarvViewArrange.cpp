// The Arrange menu's workers: flips and quarter turns, the interactive
// transforms, rotation by an angle and scaling by a size.
#include <algorithm>

#include "document/DocImage.h"
#include "document/dialogs/ViewCommandParams.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvViewCommands.h"
#include "app/shell/dialogs/CArrangeRotDlg.h"
#include "app/shell/dialogs/CArrangeZoonDlg.h"
#include "engine/tools/aids/AidModifySingle.h"
#include "engine/tools/aids/AidResize.h"
#include "engine/tools/aids/AidRotate.h"
#include "engine/tools/aids/AidTransform.h"
#include "resources/TarvResource.h"
#include "ui/palettes/TarvCmdPanel.h"

using namespace viewcommands;

namespace {

// Without an application object the setting counts as 1. The setting is read on each call, so a
// change takes effect with the next scaling command.
int resampleMethod()
{
    const CTarvApp* app = getTarvApp();
    return viewcmd::resampleMethod(app ? app->settings.stretchCorrect : 1);
}

} // namespace

int CTarvView::DoFlipVertical()
{
    // Of the two flags, the first mirrors left to right and the second top to bottom; each flip
    // sets just one. The rule also lets flips run on a path.
    return runBusy(this, transformOrPathRule,
                   [this] { return new QV::Pinsel::AidModifyRev(GetDocImage(), false, true); });
}

int CTarvView::DoFlipHorizontal()
{
    return runBusy(this, transformOrPathRule,
                   [this] { return new QV::Pinsel::AidModifyRev(GetDocImage(), true, false); });
}

int CTarvView::DoRotate180()
{
    // The number counts clockwise quarter turns: 2 is the half turn, 1 turns right, and 3 turns
    // left, since 270 degrees clockwise equals 90 the other way.
    return runBusy(this, &TvkPinsel::canTransform, [this] { return new QV::Pinsel::AidModifyRot90(GetDocImage(), 2); });
}

int CTarvView::DoRotateRight90()
{
    return runBusy(this, &TvkPinsel::canTransform, [this] { return new QV::Pinsel::AidModifyRot90(GetDocImage(), 1); });
}

int CTarvView::DoRotateLeft90()
{
    return runBusy(this, &TvkPinsel::canTransform, [this] { return new QV::Pinsel::AidModifyRot90(GetDocImage(), 3); });
}

void CTarvView::OnFreeRotate()
{
    // Written out instead of using runAid because the macro step must follow only a successful
    // start, and runAid records nothing.
    TvkPinsel* e = engineFor(this);
    if (!e || !e->canTransform())
        return;
    if (start(e, new QV::Pinsel::AidRotate(GetDocImage())))
        RecordMacroStep(ID_ARRANGE_FREE_ROTATE);
}

int CTarvView::DoFreeScale()
{
    return runBusy(this, &TvkPinsel::canTransform,
                   [this] { return new QV::Pinsel::AidResize(GetDocImage(), resampleMethod()); });
}

int CTarvView::DoSlant()
{
    // Runs without the busy scope, so no wait cursor shows while the user works with the
    // interactive transform; DoTrapezoid and DoFreeTransform do the same.
    return runAid(this, &TvkPinsel::canTransform, [this] { return new QV::Pinsel::AidSlant(GetDocImage()); });
}

int CTarvView::DoTrapezoid()
{
    return runAid(this, &TvkPinsel::canTransform, [this] { return new QV::Pinsel::AidTrapezoid(GetDocImage()); });
}

int CTarvView::DoFreeTransform()
{
    return runAid(this, &TvkPinsel::canTransform, [this] { return new QV::Pinsel::AidTransform(GetDocImage()); });
}

int CTarvView::DoRotateByAngle(bool show, bool writeBack, void* blob, int length)
{
    return runDialogAid<CArrangeRotDlg>(this, ID_ARRANGE_ROTATE_ANGLE, transformOrPathRule, show, writeBack, blob, length,
                                        [this](CArrangeRotDlg& dlg) {
                                            // Runs after the dialog has closed and the rule has
                                            // passed again, so the angle and direction are the
                                            // final ones.
                                            const float radians = viewcmd::rotationRadians(
                                                dlg.state.angle, dlg.state.counterClockwise != 0);
                                            return new QV::Pinsel::AidModifyRot(GetDocImage(), radians);
                                        });
}

int CTarvView::DoScaleBySize(bool show, bool writeBack, void* blob, int length)
{
    TvkPinsel* e = engineFor(this);
    if (!e || !transformOrPathRule(*e))
        return kNotHere;
    const CTarvCmdPanel* panel = getCmdPanel();
    // Read once, before the dialog, so the reference size and the later unchanged-size test follow
    // the same mode.
    const bool pathMode = panel && panel->pathMode;
    // A path is measured against a nominal 100 by 100, so a width entered as 150 is compared with
    // 100.
    int refW = 100, refH = 100;
    if (!pathMode) {
        QV::Rect r;
        e->selectionBounds(r, true);
        if (!r.isSet() || r.right < r.left || r.bottom < r.top)
            return kNotHere;
        // The bounds include their last pixel: left 10 and right 19 make a width of 10.
        refW = r.right - r.left + 1;
        refH = r.bottom - r.top + 1;
    }
    CArrangeZoonDlg dlg(dialogParent(this, show));
    const bool ran = runDialog(dlg, show, writeBack, blob, length, [&dlg, show, refW, refH] {
        // A hidden run keeps the saved or given values as the new size; filling in the reference
        // would overwrite them.
        if (!show)
            return;
        // The dialog starts from the reference and ends with the new size.
        const int32_t link = dlg.state.linkAspect;
        // Only the dialog's starting values are capped. refW and refH keep the true size, and the
        // factors are taken against that.
        dlg.state = ArrangeZoonState{std::min(refW, ArrangeZoonState::kMaxPixels),
                                     std::min(refH, ArrangeZoonState::kMaxPixels), link};
    });
    if (!ran)
        return kCancelled;
    // The dialog runs a message loop, so the engine and its rule are looked up again rather than
    // trusting the earlier pointer.
    e = engineFor(this);
    if (!e || !transformOrPathRule(*e))
        return kNotHere;
    BusyScope busy;
    // Despite their names, these fields now hold the requested size.
    const int newW = dlg.state.sourceWidth, newH = dlg.state.sourceHeight;
    // An unchanged pixel size counts as done, with no Aid started and no macro step recorded.
    if (!pathMode && newW == refW && newH == refH)
        return kDone;
    if (!start(e, new QV::Pinsel::AidModifyScale(GetDocImage(), viewcmd::scaleFactor(newW, refW),
                                                 viewcmd::scaleFactor(newH, refH), resampleMethod())))
        return kNotHere;
    RecordMacroStep(ID_ARRANGE_SCALE_SIZE, &dlg);
    return kDone;
}

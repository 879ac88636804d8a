/*
 * Manages a track: the step it owns, its replay flags and its message. Constructor and Read both
 * filter the show-dialog flag through the step, so the step must be in place before that flag is
 * set. Clone and ReadNew free the unfinished track when something throws.
 */
#include "ui/books/macro/MacroTrack.h"

#include "engine/tiles/ARCBase.h"
#include "ui/books/macro/MacroInArc.h"
#include "ui/books/macro/MacroStep.h"

CMacroCmd::CMacroCmd(int stepId, bool show, bool enable, bool holdIt)
    : message("")
{
    step_ = CMacroBase::Create(stepId);
    showDialog = show && step_->HasDialog();
    enabled = enable;
    hold = holdIt && step_->CanHold();
}

CMacroCmd::~CMacroCmd() { delete step_; }

bool CMacroCmd::GetDisplayName(QV::String& out) const
{
    if (!step_) {
        out.assign("");
        return false;
    }
    return step_->GetDisplayName(out);
}

void CMacroCmd::setStep(CMacroBase* step)
{
    // Setting the same step again must not delete it, or the track would keep a dangling pointer.
    if (step == step_)
        return;
    delete step_;
    step_ = step;
}

CMacroCmd* CMacroCmd::Clone() const
{
    // Step 0 is a placeholder that setStep deletes. The flags are copied directly below, because
    // the constructor would filter them.
    CMacroCmd* copy = new CMacroCmd(0, false, false, false);
    try {
        copy->setStep(step_ ? step_->Clone() : nullptr);
        copy->message = message;
    } catch (...) {
        delete copy;
        throw;
    }
    copy->showDialog = showDialog;
    copy->enabled = enabled;
    copy->hold = hold;
    copy->messageOn = messageOn;
    copy->continueAllowed = continueAllowed;
    return copy;
}

bool CMacroCmd::Write(QV::ARCBase& ar) const
{
    // Refused before any byte is written, so a track without a step leaves no partial record.
    if (!step_)
        return false;
    const uint8_t flags[5] = {showDialog, enabled, hold, messageOn, continueAllowed};
    ar.write(flags, 5);
    message.write(ar);
    return step_->WriteStep(ar);
}

CMacroCmd* CMacroCmd::ReadNew(MacroInArc& ar)
{
    CMacroCmd* t = new CMacroCmd(Empty{});
    try {
        t->Read(ar);
    } catch (...) {
        delete t;
        throw;
    }
    return t;
}

void CMacroCmd::Read(MacroInArc& ar)
{
    uint8_t flags[5];
    ar.read(flags, 5);
    ar.readText(message);
    // Read before setStep, so the old step survives if the record is damaged. The message has
    // already been replaced by then, which is why a failed track is discarded.
    CMacroBase* step = CMacroBase::ReadStep(ar);
    setStep(step);
    showDialog = flags[0] != 0 && step->HasDialog();
    enabled = flags[1] != 0;
    // The stored hold byte, flags[2], is read to keep the position but its value is dropped.
    hold = 0;
    messageOn = flags[3] != 0;
    continueAllowed = flags[4] != 0;
}

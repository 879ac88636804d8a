#pragma once
// One track of a recorder: its step, the replay options the recorder book
// edits and the message shown before the step.
#include <cstdint>

#include "engine/tiles/String.h"

namespace QV {
class ARCBase;
}
class CMacroBase;
class MacroInArc;

class CMacroCmd {
public:
    // The step is CMacroBase::Create(stepId); show-dialog is kept only for a
    // step with a dialog, hold only for one that can hold (none can).
    CMacroCmd(int stepId, bool showDialog, bool enabled, bool hold);
    virtual ~CMacroCmd();
    CMacroCmd(const CMacroCmd&) = delete;
    CMacroCmd& operator=(const CMacroCmd&) = delete;

    virtual bool GetDisplayName(QV::String& out) const;

    CMacroBase* step() const { return step_; }
    // Replaces (and deletes) the step.
    void setStep(CMacroBase* step);

    CMacroCmd* Clone() const;

    // Defined with the player (tv_books_recorder). 1 done or skipped, 0
    // failed or stopped at the message, else the step's answer. The message
    // of the track playing started on is never shown.
    int Replay(bool startedHere);
    // The re-set button: the step's dialog with its stored block, the choice
    // written back; 2 for a disabled track or one without a step.
    int ReplayForReset();
    // A track read from a record (raises the stream error on damage).
    static CMacroCmd* ReadNew(MacroInArc& ar);

    // Track record: five flag bytes, the counted message, the step record.
    bool Write(QV::ARCBase& ar) const;
    // Replaces flags, message and step from a record; flags come back as
    // the constructor would set them. Raises the stream error on damage; the
    // caller then discards the track.
    void Read(MacroInArc& ar);

    uint8_t showDialog = 0;
    uint8_t enabled = 0;
    uint8_t hold = 0;
    uint8_t messageOn = 0;
    uint8_t continueAllowed = 0;
    QV::String message;

    // The smallest track record: five flags, a length, a step record.
    static constexpr int kMinRecord = 5 + 4 + 8;

private:
    struct Empty {};
    explicit CMacroCmd(Empty) {}   // no step, no text: filled by Read
    CMacroBase* step_ = nullptr;
};

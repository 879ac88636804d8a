#pragma once
// How recording places hand their steps over. A place calls
// macroRecordCommand (command, parameter source) or, with a block of its own,
// macroRecordTrack (track) after its operation answered 1. Both do nothing
// while the recording flag is off; a track handed over belongs to the sink
// (or is deleted when refused), so callers never keep a pointer to it.
#include <cstdint>

#include "ui/controls/dialogs/MacroParamSource.h"

class CMacroCmd;

// The program's one recording flag, kept by the main window.
class MacroHost {
public:
    virtual ~MacroHost() = default;
    virtual bool recordingActive() const = 0;
    virtual void setRecordingActive(bool on) = 0;
};

// The one recording target (the recorder book).
class MacroStepSink {
public:
    virtual ~MacroStepSink() = default;
    // True when the sink took the track (and owns it).
    virtual bool AppendStep(CMacroCmd* track) = 0;
};

MacroHost* setMacroHost(MacroHost* host);   // answers the previous one
MacroHost* macroHost();
MacroStepSink* setMacroBook(MacroStepSink* sink);
MacroStepSink* macroBook();   // null when none is registered

// Whether the recording flag is on (false without a host).
bool macroRecording();

// Records the command's step with the source's state as its block (none for
// a null source or a size of 0). Commands without a step or of kind 0 record
// nothing. True when a track reached the sink.
bool macroRecordCommand(int commandId, MacroParamSource* source);
// Hands a ready track over; it is deleted unless the sink took it (also
// while the flag is off). True when the sink took it.
bool macroRecordTrack(CMacroCmd* track);
// A track of the step with a copy of the block (none for size 0) and the
// step's show-dialog flag: the filter runner's recording.
bool macroRecordStep(int stepId, const void* block, uint32_t size);

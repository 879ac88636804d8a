/*
 * Carries a performed command to the registered sink as a track. macroRecordCommand finds the step
 * id and fetches the state, macroRecordStep wraps both in a track, and macroRecordTrack offers it
 * to the sink. The host and sink are borrowed pointers, so whoever registers one must withdraw it
 * before it dies.
 */
#include "ui/books/macro/MacroRecording.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"

namespace {

// Used on the user-interface thread only.
MacroHost* gHost = nullptr;
MacroStepSink* gSink = nullptr;

} // namespace

MacroHost* setMacroHost(MacroHost* host)
{
    return std::exchange(gHost, host);
}

MacroHost* macroHost() { return gHost; }

MacroStepSink* setMacroBook(MacroStepSink* sink)
{
    return std::exchange(gSink, sink);
}

MacroStepSink* macroBook() { return gSink; }

bool macroRecording() { return gHost && gHost->recordingActive(); }

bool macroRecordTrack(CMacroCmd* track)
{
    if (!track)
        return false;
    // The sink is asked last, once the flag is on and a sink exists. After any refusal the track
    // is deleted here, so the caller's pointer is dead when false comes back.
    if (!macroRecording() || !gSink || !gSink->AppendStep(track)) {
        delete track;
        return false;
    }
    return true;
}

bool macroRecordStep(int stepId, const void* block, uint32_t size)
{
    if (!macroRecording() || stepId == 0 || CMacroBase::KindOfStep(stepId) == 0)
        return false;
    // Declared outside the try so the handler can free it when copying the block fails. It is
    // still null if creating the track failed, and deleting null does nothing.
    CMacroCmd* track = nullptr;
    try {
        track = new CMacroCmd(stepId, true, true, false);
        if (size != 0 && block)
            track->step()->SetParam(block, size);
    } catch (const std::bad_alloc&) {
        delete track;   // a failure records nothing and changes nothing else
        return false;
    }
    return macroRecordTrack(track);
}

bool macroRecordCommand(int commandId, MacroParamSource* source)
{
    if (!macroRecording())
        return false;
    const int stepId = CMacroBase::StepFromCommand(commandId);
    if (stepId == 0)
        return false;
    std::vector<uint8_t> state;
    try {
        const uint32_t size = source ? source->GetStateSize() : 0;
        if (size != 0) {
            state.resize(size);
            // A source that cannot deliver its state loses the block, not the step: the cleared
            // vector passes size 0 on.
            if (!source->GetStateData(state.data(), size))
                state.clear();
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return macroRecordStep(stepId, state.data(), static_cast<uint32_t>(state.size()));
}

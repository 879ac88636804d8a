/*
 * Registers the probe as sink, and as host if asked, and puts the previous ones back on
 * destruction. Nested probes must therefore end in reverse order of creation.
 */
#include "ui/books/macro/testing/MacroRecordingProbe.h"

#include "ui/books/macro/MacroStep.h"

MacroRecordingProbe::MacroRecordingProbe(Flag flag) : ownsHost_(flag == Flag::Own)
{
    if (ownsHost_)
        previousHost_ = setMacroHost(this);
    previousSink_ = setMacroBook(this);
}

MacroRecordingProbe::~MacroRecordingProbe()
{
    setMacroBook(previousSink_);
    if (ownsHost_)
        setMacroHost(previousHost_);
}

bool MacroRecordingProbe::AppendStep(CMacroCmd* track)
{
    // Counted before the refusal; a refused track stays with the caller, who deletes it.
    ++offered;
    if (refuse)
        return false;
    tracks.emplace_back(track);
    return true;
}

std::vector<int> MacroRecordingProbe::stepIds() const
{
    std::vector<int> ids;
    for (const auto& t : tracks)
        ids.push_back(t->step() ? t->step()->GetStepId() : 0);
    return ids;
}

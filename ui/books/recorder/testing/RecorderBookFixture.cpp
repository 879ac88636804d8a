/*
 * Builds recorder lists from step ids and puts test doubles in the global slots for the recording
 * host and the replay targets. The constructors keep what was installed and the destructors put it
 * back, so nested doubles must end in reverse order of creation.
 */
#include "ui/books/recorder/testing/RecorderBookFixture.h"

#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"

namespace recorder_testing {

MacroList makeRecorders(std::initializer_list<RecorderSpec> specs)
{
    MacroList list;
    for (const RecorderSpec& s : specs) {
        std::unique_ptr<CMacro> r(new CMacro);
        r->name.assign(s.name);
        r->expanded = s.expanded;
        for (int id : s.steps)
            r->tracks.emplace_back(new CMacroCmd(id, true, true, false));
        list.push_back(std::move(r));
    }
    return list;
}

FlagHost::FlagHost() : previous_(setMacroHost(this)) {}
FlagHost::~FlagHost() { setMacroHost(previous_); }

LoggingTargets::LoggingTargets()
{
    for (int k = 0; k < kMacroKindCount; ++k)
        previous_[k] = registerMacroTarget(k, this);
}

LoggingTargets::~LoggingTargets()
{
    for (int k = 0; k < kMacroKindCount; ++k)
        registerMacroTarget(k, previous_[k]);
}

int LoggingTargets::ReplayMacroStep(const MacroReplayArgs& args)
{
    // The call is logged before the hook runs, so the hook already finds its own step in the log.
    calls.push_back({args.stepId, args.showDialog, args.updateParams});
    if (during)
        during(args.stepId);
    const auto it = answers.find(args.stepId);
    return it == answers.end() ? 1 : it->second;
}

std::vector<int> LoggingTargets::steps() const
{
    std::vector<int> out;
    for (const Call& c : calls)
        out.push_back(c.stepId);
    return out;
}

} // namespace recorder_testing

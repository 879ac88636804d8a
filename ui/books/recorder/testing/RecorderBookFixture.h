#pragma once
// Books for tests: recorders built from step-id lists, a host of the
// recording flag and replay targets that log the steps they are given.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/books/macro/MacroRecording.h"
#include "ui/books/macro/MacroTargets.h"
#include "ui/books/recorder/MacroPlayer.h"
#include "ui/books/recorder/RecorderBook.h"

namespace recorder_testing {

struct RecorderSpec {
    const char* name;
    std::vector<int> steps;
    bool expanded = true;
};

// A list of recorders whose tracks are enabled, with show-dialog where the
// step has a dialog.
MacroList makeRecorders(std::initializer_list<RecorderSpec> specs);

// Installs itself as the host of the recording flag; restores the old one.
class FlagHost : public MacroHost {
public:
    FlagHost();
    ~FlagHost() override;
    bool recordingActive() const override { return on; }
    void setRecordingActive(bool value) override { on = value; }
    bool on = false;

private:
    MacroHost* previous_;
};

// Registers itself for every kind; answers from `answers` by step id (1 when
// absent) and logs (step id, show dialog, update parameters).
class LoggingTargets : public MacroReplayTarget {
public:
    struct Call {
        int stepId;
        bool showDialog;
        bool updateParams;
        bool operator==(const Call&) const = default;
    };
    LoggingTargets();
    ~LoggingTargets() override;
    int ReplayMacroStep(const MacroReplayArgs& args) override;
    std::vector<int> steps() const;

    std::map<int, int> answers;
    std::vector<Call> calls;
    // Runs during a replay, for tests that act while a recorder plays.
    std::function<void(int stepId)> during;

private:
    MacroReplayTarget* previous_[kMacroKindCount];
};

// Message dialogs answered from a script; logs the texts shown.
class ScriptedMessages : public MacroMessages {
public:
    ScriptedMessages() : previous_(setMacroMessages(this)) {}
    ~ScriptedMessages() override { setMacroMessages(previous_); }
    bool askContinue(const char* text) override
    {
        asked.emplace_back(text);
        return goOn;
    }
    void showStop(const char* text) override { stopped.emplace_back(text); }
    bool goOn = true;
    std::vector<std::string> asked, stopped;

private:
    MacroMessages* previous_;
};

} // namespace recorder_testing

#pragma once
// The book pages' commands as macro steps: a command that answered 1
// records its step (no block); a registered page replays its kind's steps,
// saying "cannot continue" before it answers 2 for one of its own.
#include <functional>

#include "ui/books/layers/LayerOperations.h"
#include "ui/books/macro/MacroTargets.h"

namespace tv::books {

constexpr int kLayerBookKind = 16;
constexpr int kChannelBookKind = 17;
constexpr int kSelectionBookKind = 18;

// "処理を続行できません。中断します。"
extern const char* const kCannotContinue;

// Records the command's step when the answer is 1; answers the answer.
int RecordIfDone(unsigned command, int answer);

// A page's replay: `run` runs one of its steps (1, 2, or 0 when the user
// cancelled); steps outside [first, last] answer 2 without a message.
class BookReplayTarget : public MacroReplayTarget {
public:
    BookReplayTarget(int first, int last, std::function<int(int step)> run, std::function<void(const char*)> stop)
        : first_(first), last_(last), run_(std::move(run)), stop_(std::move(stop))
    {
    }
    int ReplayMacroStep(const MacroReplayArgs& args) override;

private:
    int first_;
    int last_;
    std::function<int(int)> run_;
    std::function<void(const char*)> stop_;
};

// Registers a target for the kind while it lives; the previous one comes
// back when it goes.
class BookReplayRegistration {
public:
    BookReplayRegistration(int kind, MacroReplayTarget* target)
        : kind_(kind), target_(target), previous_(registerMacroTarget(kind, target))
    {
    }
    ~BookReplayRegistration()
    {
        if (macroTarget(kind_) == target_)
            registerMacroTarget(kind_, previous_);
    }
    BookReplayRegistration(const BookReplayRegistration&) = delete;
    BookReplayRegistration& operator=(const BookReplayRegistration&) = delete;

private:
    int kind_;
    MacroReplayTarget* target_;
    MacroReplayTarget* previous_;
};

}   // namespace tv::books

namespace tv::books::layers {

// The step of a layer book command (34820 ...), 0 for none.
int LayerStepOfCommand(unsigned command);
// Runs a layer book step (1100..1122), the adjustment kinds included.
int RunLayerStep(int step, LayerTarget& t);

}   // namespace tv::books::layers

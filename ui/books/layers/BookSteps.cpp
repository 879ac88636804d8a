/*
 * Ties the book pages' commands to macro steps in both directions: a finished command is recorded
 * by its number, and a replayed step is range-checked, run and, on a stop answer, reported to the
 * user. For the layer book, a table turns command 34821 into step 1101, which RunLayerStep hands
 * to the adjustment maker or to an operation on the LayerTarget.
 */
#include "ui/books/layers/BookSteps.h"

#include "ui/books/layers/AdjustmentLayers.h"
#include "ui/books/macro/MacroRecording.h"

namespace tv::books {

const char* const kCannotContinue = "処理を続行できません。中断します。";

int RecordIfDone(unsigned command, int answer)
{
    if (answer == 1)
        macroRecordCommand(static_cast<int>(command), nullptr);
    return answer;
}

int BookReplayTarget::ReplayMacroStep(const MacroReplayArgs& args)
{
    if (args.stepId < first_ || args.stepId > last_ || !run_)
        return kMacroReplayNotHere;
    const int r = run_(args.stepId);
    if (r == kMacroReplayNotHere && stop_)
        stop_(kCannotContinue);
    return r;
}

}   // namespace tv::books

namespace tv::books::layers {

namespace {

struct CommandStep {
    unsigned command;
    int step;
};

// Command numbers do not rise with the steps (34919 is 1102, 34982 is 1116), so the step is looked
// up rather than computed.
const CommandStep kCommands[] = {
    {34820, 1100}, {34821, 1101}, {34919, 1102}, {34869, 1103}, {34872, 1104}, {34873, 1105},
    {34874, 1106}, {34875, 1107}, {34876, 1108}, {34877, 1109}, {34878, 1110}, {34824, 1111},
    {34825, 1112}, {34826, 1113}, {34827, 1114}, {34828, 1115}, {34982, 1116}, {34829, 1117},
    {34980, 1118}, {34830, 1119}, {34831, 1120}, {34832, 1121}, {34981, 1122},
};

}   // namespace

int LayerStepOfCommand(unsigned command)
{
    for (const CommandStep& c : kCommands)
        if (c.command == command)
            return c.step;
    return 0;
}

int RunLayerStep(int step, LayerTarget& t)
{
    AdjustmentKind kind;
    if (AdjustmentKindOfStep(step, &kind))
        return NewAdjustmentLayer(t, kind);
    if (LayerOperation op = LayerOperationOfStep(step))
        return op(t);
    return kNotDone;
}

}   // namespace tv::books::layers

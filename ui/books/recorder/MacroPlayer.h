#pragma once
// The player's seams: the message dialogs a track shows before its step and
// the abort keys polled between tracks. The windows install the real ones;
// without them a message stops the player and nothing aborts it.
#include "ui/books/recorder/RecorderBook.h"

class MacroMessages {
public:
    virtual ~MacroMessages() = default;
    // The message with "続行" and "停止": true to go on.
    virtual bool askContinue(const char* text) = 0;
    // The message with "停止" only; the player stops whatever closes it.
    virtual void showStop(const char* text) = 0;
};

MacroMessages* setMacroMessages(MacroMessages* messages);   // answers the previous one
MacroMessages* macroMessages();

// True when the player must stop before the next track (Shift+Esc held).
using MacroAbortPoll = bool (*)();
MacroAbortPoll setMacroAbortPoll(MacroAbortPoll poll);

// Step ids the batch's own loading and saving stand in for.
constexpr int kMacroStepOpen = 101;
constexpr int kMacroStepSave = 103;
constexpr int kMacroStepSaveAs = 104;

// The function keys' commands and the key and Shift state they stand for.
struct MacroKeyCommand {
    int commandId;
    int virtualKey;
    bool shift;
};
constexpr MacroKeyCommand kMacroKeyCommands[] = {
    {35000, 113, false}, {35001, 114, false}, {35002, 115, false}, {35003, 116, false},
    {35004, 117, false}, {35005, 118, false}, {35006, 119, false}, {35007, 120, false},
    {35022, 121, false}, {35009, 122, false}, {35010, 123, false},
    {35011, 113, true},  {35012, 114, true},  {35013, 115, true},  {35014, 116, true},
    {35015, 117, true},  {35016, 118, true},  {35017, 119, true},  {35018, 120, true},
    {35019, 121, true},  {35020, 122, true},  {35021, 123, true},
};
// The entry of a function-key command, null for other commands.
const MacroKeyCommand* macroKeyCommand(int commandId);

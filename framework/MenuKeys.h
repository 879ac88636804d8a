#pragma once
// Which keys go to the main window's menu bar and shortcuts.
#include <windows.h>

namespace fw {
// Whether a key message sent to the main window or a panel goes to the
// main window's menu bar or its shortcuts: a key pressed with Alt (but a
// modifier, Alt+F4, Alt+Space, Alt+Tab and Alt+Esc, which are the window's
// own), a character typed with Alt but the space, and a key of the
// accelerator table with the modifiers held now, unless a panel's control
// keeps it (as TranslatePanelKey decides). Key-ups, plain characters and
// keys of other windows are not.
bool IsMenuOrShortcutKey(const MSG& msg);
} // namespace fw

#pragma once
// The shell's part of recording and replay: the main window's recording
// flag as the macro host, and the application, main window, active document
// and active view as the replay targets of their kinds, and the filter
// runner's recording connected to the recorder.

// Installs the host and the four targets (again is harmless).
void installShellMacroSeams();
// Withdraws what installShellMacroSeams installed.
void removeShellMacroSeams();

// The replay targets of filter steps (TarvFilterReplay.cpp).
void installFilterReplayTargets();
void removeFilterReplayTargets();

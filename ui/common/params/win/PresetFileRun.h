#pragma once
// How a dialog with presets runs the "ﾌｧｲﾙ" dialog and answers a file it
// cannot use: the program's read-failure message, the dialog's values as
// they were, and the focus back on the dialog's default button, so that
// Return after the message does not run the file command again.
#include "ui/common/params/win/CParamFileIODlg.h"

// Runs io for owner; true when a file was read into io.m_file. After a read
// that failed (the file dialog told the user) the owner's default button
// takes the focus.
bool runPresetFileDialog(CParamFileIODlg& io, CWnd* owner);

// A file that was read but is not one of owner's presets, or holds values
// it refuses: "ﾌｧｲﾙの読み込みに失敗しました", then the focus as above.
void refusePresetFile(CWnd* owner);

// The focus on owner's default button (its OK button when it names none).
void focusDefaultButton(CWnd* owner);

/*
 * Fills one OPENFILENAME record and runs the system's open or save dialog on it. The answer points
 * into name_, so it lasts until the next call or the object's end; cancelling gives null.
 */
#include "imagelib/win/W32FileDialog.h"

#include <cstring>

W32FileDialog::W32FileDialog(const char* templateName) : W32Dialog(templateName)
{
    std::memset(&ofn_, 0, sizeof ofn_);
    // The size of this build's record: the 32-bit size fails on 64 bits.
    ofn_.lStructSize = sizeof(OPENFILENAMEA);
    ofn_.lpstrFile = name_;
    ofn_.nMaxFile = MAX_PATH;
    ofn_.nFilterIndex = 1;
    ofn_.lpstrFilter = "すべてのﾌｧｲﾙ\0*.*\0";
    ofn_.lpstrTitle = "ﾌｧｲﾙ";
    ofn_.Flags = OFN_EXPLORER;
}

W32FileDialog::~W32FileDialog() = default;

char* W32FileDialog::open() { return GetOpenFileNameA(&ofn_) ? ofn_.lpstrFile : nullptr; }
char* W32FileDialog::save() { return GetSaveFileNameA(&ofn_) ? ofn_.lpstrFile : nullptr; }

#pragma once
// The system's common open and save dialogs with the library's template.
#include <windows.h>
#include <commdlg.h>

#include "imagelib/win/W32Dialog.h"

class TARVLIB_API W32FileDialog : public W32Dialog {
public:
    explicit W32FileDialog(const char* templateName);
    ~W32FileDialog() override;

    // The name buffer when the system dialog succeeds, else null.
    char* open();
    char* save();

    OPENFILENAMEA& record() { return ofn_; }
    // The system dialog's window (the hook window's parent).
    const W32Wnd& systemDialog() const { return system_; }

protected:
    OPENFILENAMEA ofn_;
    W32Wnd system_;
    DWORD nameSize_ = MAX_PATH;
    char name_[MAX_PATH] = {};
};

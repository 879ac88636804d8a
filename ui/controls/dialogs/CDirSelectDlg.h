#pragma once
// A folder chooser on the system's open dialog: its button reads "OK". The
// name given at the start is what OK takes when the name field is left
// empty, so OK takes the folder shown; the field itself starts empty and is
// emptied whenever the folder changes, so what the user types is all it
// holds. A folder typed into the name field is gone to first.
#include <string>

#include "framework/Controls.h"

class CDirSelectDlg : public CFileDialog {
public:
    // `fileName` is the name OK takes on an empty field; the field starts empty.
    CDirSelectDlg(bool openDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                  DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                  CWnd* parent = nullptr);

    // The program's folder chooser: starts in startFolder with the filter's
    // entry (1-based, in and out); path is the chosen folder with a name in
    // it, so that the folder is what precedes its last separator.
    static bool Choose(CWnd* parent, const char* title, const std::string& startFolder, const char* filter,
                       std::string& path, int& entry);

    bool OnInitDialog() override;
    void OnFolderChange() override;

private:
    // OK on an empty name field: the starting name goes in first.
    static LRESULT CALLBACK SystemProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);

    std::string name_;
};

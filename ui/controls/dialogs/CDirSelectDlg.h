#pragma once
// A folder chooser on the system's open dialog: its button reads "OK", and
// the name given at the start stays in the name field whenever the folder
// changes, so OK takes the folder shown. A folder typed into the name field
// is gone to first.
#include <string>

#include "framework/Controls.h"

class CDirSelectDlg : public CFileDialog {
public:
    CDirSelectDlg(bool openDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                  DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                  CWnd* parent = nullptr)
        : CFileDialog(openDialog, defExt, fileName, flags, filter, parent), name_(fileName ? fileName : "")
    {
    }

    bool OnInitDialog() override;
    void OnFolderChange() override;

private:
    std::string name_;
};

#pragma once
// A folder chooser on the system's open dialog: its button reads "OK" and
// the name fields are disabled, so only a folder can be picked.
#include "framework/Controls.h"

class CDirSelectDlg : public CFileDialog {
public:
    CDirSelectDlg(bool openDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                  DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                  CWnd* parent = nullptr)
        : CFileDialog(openDialog, defExt, fileName, flags, filter, parent)
    {
    }

    bool OnInitDialog() override;
};

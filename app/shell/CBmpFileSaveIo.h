#pragma once
// The library's save dialog for the program, with the native format's
// page offering the save variant.
#include "app/shell/CBmpFileIoBase.h"
#include "app/shell/CSaveQVFOptionDlg.h"

class CBmpFileSaveIo : public CBmpFileIoBase {
public:
    CBmpFileSaveIo();

    void setSaveKind(int kind) { saveKind_ = kind; }
    int saveKind() const { return saveKind_; }
    // 1 when the user confirmed a name, else 0.
    int run(int callerValue = 0);
    // The chosen full path after a confirmed run, else null.
    const char* fileName();

private:
    CSaveQVFOptionDlg page_;
    int saveKind_ = 1;
    int result_ = 0;
};

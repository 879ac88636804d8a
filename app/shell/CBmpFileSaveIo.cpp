/*
 * Runs the save dialog for a single file and carries the save kind through it. The kind goes into
 * the native handler before the dialog and is read back only after a confirmed run, so cancelling
 * keeps the earlier choice.
 */
#include "app/shell/CBmpFileSaveIo.h"

#include "framework/App.h"
#include "framework/ModalState.h"

CBmpFileSaveIo::CBmpFileSaveIo() : CBmpFileIoBase("保存")
{
    native_.savePage = &page_;
    native_.saveInfo.kind = saveKind_;
}

int CBmpFileSaveIo::run(int)
{
    // Set again because setSaveKind may have changed it since the constructor.
    native_.saveInfo.kind = saveKind_;
    fillRequest(1);
    result_ = 0;
    // The library's dialog holds the main window and its panels as the program's own do.
    const HWND owner = fw::ModalState::OwnerFor(AfxGetMainWnd());
    try {
        fw::ModalState modal(owner);
        result_ = library_.saveDlg(owner, request_, files_, formats_, 1) > 0 ? 1 : 0;
    } catch (const iXERR&) {
        result_ = 0;
    }
    if (result_) {
        takeFolderOf(files_.list());
        saveKind_ = native_.saveInfo.kind;
    }
    return result_;
}

const char* CBmpFileSaveIo::fileName()
{
    return result_ && files_.list() && *files_.list() ? files_.list() : nullptr;
}

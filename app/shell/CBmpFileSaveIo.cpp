#include "app/shell/CBmpFileSaveIo.h"

#include "framework/App.h"

CBmpFileSaveIo::CBmpFileSaveIo() : CBmpFileIoBase("保存")
{
    native_.savePage = &page_;
    native_.saveInfo.kind = saveKind_;
}

int CBmpFileSaveIo::run(int)
{
    native_.saveInfo.kind = saveKind_;
    fillRequest(1);
    result_ = 0;
    CWnd* main = AfxGetMainWnd();
    try {
        result_ = library_.saveDlg(main ? main->GetSafeHwnd() : nullptr, request_, files_, formats_, 1) > 0 ? 1 : 0;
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

/*
 * Joins the library's page interface to a modeless dialog: create makes the window, setInfo passes
 * the record to setData, and update calls getData. getData runs again on WM_DESTROY, so the record
 * has to stay valid until the window has gone.
 */
#include "app/shell/QVFileSubDialog.h"

QVFileSubDialog::~QVFileSubDialog()
{
    // The library may delete a page whose window is still there.
    if (GetSafeHwnd())
        DestroyWindow();
}

iIMGIO::Wnd QVFileSubDialog::create(iIMGIO::Wnd parent, int)
{
    // Only the low 16 bits serve as the template id; zero there means no page.
    if ((templateId_ & 0xFFFF) == 0)
        return nullptr;
    // A second create replaces the window, as one object can hold only one.
    if (GetSafeHwnd())
        DestroyWindow();
    CWnd* owner = CWnd::FromHandle(static_cast<HWND>(parent));
    if (!Create(templateId_ & 0xFFFF, owner))
        return nullptr;
    return m_hWnd;
}

int QVFileSubDialog::destroy()
{
    if (GetSafeHwnd())
        DestroyWindow();
    return 1;
}

int QVFileSubDialog::setInfo(iIMGIO::DLGINFO* info, int param)
{
    info_ = info;
    return setData(info, param) ? 1 : 0;
}

int QVFileSubDialog::update() { return getData() ? 1 : 0; }

bool QVFileSubDialog::setData(iIMGIO::DLGINFO* record, int value)
{
    record_ = record;
    value_ = value;
    return true;
}

bool QVFileSubDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    initData();
    return true;
}

bool QVFileSubDialog::OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    if (msg == kLibraryNotify) {
        *result = onLibraryNotify(wp, lp) ? 1 : 0;
        return true;
    }
    // The dialog closing with the library's window stores the choice.
    if (msg == WM_DESTROY)
        getData();
    // A parent gets WM_DESTROY before its child windows are destroyed, so getData above could
    // still read the controls.
    return CDialog::OnWndMsg(msg, wp, lp, result);
}

void QVFileSubDialog::PostNcDestroy() { CDialog::PostNcDestroy(); }

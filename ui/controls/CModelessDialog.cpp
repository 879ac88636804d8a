#include "ui/controls/CModelessDialog.h"

CModelessDialog::~CModelessDialog()
{
    inDestructor_ = true;
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CModelessDialog::OnOK()
{
    // Closing on a refused value would drop what the user typed.
    if (!UpdateData(true))
        return;
    DestroyWindow();
}

void CModelessDialog::OnCancel()
{
    DestroyWindow();
}

void CModelessDialog::Close()
{
    DestroyWindow();
}

void CModelessDialog::PostNcDestroy()
{
    if (!inDestructor_)
        delete this;
}

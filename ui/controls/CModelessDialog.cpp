#include "ui/controls/CModelessDialog.h"

CModelessDialog::~CModelessDialog()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CModelessDialog::OnOK()
{
    UpdateData(true);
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
    delete this;
}

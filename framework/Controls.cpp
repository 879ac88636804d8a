/*
 * Wraps Windows controls and the common file dialog. Owner-draw messages become virtual calls,
 * list texts are fetched into strings of the right length, and an image list object owns at most
 * one handle. For the file dialog, the constructor fills the system structure, DoModal runs it,
 * HookProc binds the object to the hook window, and OnNotify turns the dialog's notifications into
 * virtual calls. The path getters then cut up the buffer the system filled.
 */
#include "framework/Controls.h"

#include "framework/App.h"
#include "framework/ModalState.h"
#include "framework/Globals.h"
#include "imagelib/win/FitSystemLabels.h"

#include <string>

bool COwnerDrawCtl::OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    switch (msg) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
        break;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lp));
        break;
    case WM_COMPAREITEM:
        // The comparison's own value is the answer, so this case returns before the common TRUE
        // could replace it.
        if (result)
            *result = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lp));
        return true;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lp));
        break;
    default:
        return CWnd::OnChildNotify(msg, wp, lp, result);
    }
    if (result)
        *result = TRUE;
    return true;
}

// An item's text of length n (negative: none) asked for with message.
static void listItemText(const CWnd& list, UINT message, int i, int n, CString& out)
{
    // A failed length query gives a negative value such as LB_ERR, and then the item is not
    // requested at all.
    if (n < 0) {
        out.Empty();
        return;
    }
    // The control also writes a terminating null: a text of 5 characters needs 6 bytes, and the
    // resize below drops the extra one.
    std::string s(size_t(n) + 1, '\0');
    list.SendMessage(message, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(size_t(n));
    out = CString(std::move(s));
}

void CComboBox::GetLBText(int i, CString& out) const { listItemText(*this, CB_GETLBTEXT, i, GetLBTextLen(i), out); }

void CListBox::GetText(int i, CString& out) const { listItemText(*this, LB_GETTEXT, i, GetTextLen(i), out); }

int CTabCtrl::InsertItem(int i, const char* text, int image)
{
    TCITEMA item{};
    // A negative image leaves TCIF_IMAGE out of the mask, so the control ignores iImage.
    item.mask = TCIF_TEXT | (image >= 0 ? TCIF_IMAGE : 0);
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    return int(SendMessage(TCM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item)));
}

void CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    // The old list goes first, so its handle does not leak; if creation then fails, the object is
    // left empty.
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    if (!m_hImageList)
        fw::ThrowResourceError();
}

void CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    DeleteImageList();
    m_hImageList = ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), cx, grow, mask,
                                        IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (!m_hImageList)
        fw::ThrowResourceError();
}

bool CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return false;
    ImageList_Destroy(m_hImageList);
    // Clearing the handle makes a repeated call return false instead of destroying the list twice.
    m_hImageList = nullptr;
    return true;
}

// ---- file dialog ----

CFileDialog::CFileDialog(bool openDialog, const char* defExt, const char* fileName, DWORD flags, const char* filter,
                         CWnd* parent)
    : m_bOpenFileDialog(openDialog)
{
    m_pParentWnd = parent;
    m_ofn.lStructSize = sizeof m_ofn;
    // The structure points into this object's own buffers, so the object must stay in place while
    // the dialog runs.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.lpstrDefExt = defExt;
    // The hook flag makes the system use lpfnHook, and the Explorer style makes it send the CDN_
    // notifications OnNotify handles.
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = HookProc;
    if (fileName)
        lstrcpynA(m_szFileName, fileName, sizeof m_szFileName);
    if (filter) {
        // "a|b|c|d||" becomes "a\0b\0c\0d\0\0"; a '|' trail byte is not a separator.
        for (const char* p = filter; *p; ++p) {
            // A double-byte character is copied whole: in the bytes 0x83 0x7C the second equals
            // '|' but belongs to the character.
            if (fw::IsLeadByte((unsigned char)*p) && p[1]) {
                m_filter += p[0];
                m_filter += p[1];
                ++p;
            } else {
                m_filter += *p == '|' ? '\0' : *p;
            }
        }
        // Two nulls end the list even when the filter lacks its closing bars. The pointer is taken
        // only after the last append, which could move the buffer.
        m_filter += '\0';
        m_filter += '\0';
        m_ofn.lpstrFilter = m_filter.c_str();
    }
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND h, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lp);
        auto* self = reinterpret_cast<CFileDialog*>(ofn->lCustData);
        // An exception must not unwind through the system's dialog code, which called this
        // function.
        try {
            // The object is the hook child: its parent is the system dialog.
            if (self && !self->m_hWnd)
                self->SubclassWindow(h);
            if (self)
                self->OnInitDialog();
        } catch (...) {
        }
        return TRUE;
    }
    return FALSE;
}

INT_PTR CFileDialog::DoModal()
{
    const HWND owner = fw::ModalState::OwnerFor(m_pParentWnd);
    fw::ModalState modal(owner);
    m_ofn.hwndOwner = owner;
    m_ofn.hInstance = AfxGetResourceHandle();
    // HookProc is static and gets its object back from this field on WM_INITDIALOG.
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    BOOL ok = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
    // A handle left from this run would keep HookProc from subclassing the window of the next one.
    if (m_hWnd)
        Detach();
    // GetOpenFileNameA and GetSaveFileNameA return zero for failure as well as for cancelling, so
    // both give IDCANCEL.
    return ok ? IDOK : IDCANCEL;
}

bool CFileDialog::OnNotify(WPARAM, LPARAM lp, LRESULT* result)
{
    auto* nm = reinterpret_cast<OFNOTIFYA*>(lp);
    switch (nm->hdr.code) {
    // The margin is 2 horizontal dialog units in pixels: with a base unit of 8 it is 2 * 8 / 4 =
    // 4.
    case CDN_INITDONE:
        // The labels the font in use cuts, widened as the library's dialogs widen theirs.
        w32labels::fitSystemLabels(::GetParent(m_hWnd), m_hWnd, 0, ::MulDiv(2, LOWORD(::GetDialogBaseUnits()), 4));
        OnInitDone();
        return true;
    case CDN_SELCHANGE: OnFileNameChange(); return true;
    case CDN_FOLDERCHANGE: OnFolderChange(); return true;
    case CDN_TYPECHANGE: OnTypeChange(); return true;
    // A nonzero result keeps the dialog open, so OnFileNameOK returns true to refuse the name. A
    // dialog procedure's answer is read from DWLP_MSGRESULT, hence the second store.
    case CDN_FILEOK:
        *result = OnFileNameOK() ? 1 : 0;
        ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, *result);
        return true;
    default:
        return false;
    }
}

CString CFileDialog::GetFileName() const
{
    CString path(m_szFileName);
    // Without a backslash ReverseFind gives -1, and Mid(0) returns the whole text. For
    // "C:\a\b.txt" the last one is at 4, giving "b.txt".
    return path.Mid(path.ReverseFind('\\') + 1);
}

CString CFileDialog::GetFileExt() const
{
    // Searching the name alone keeps a dot in a folder from counting: "C:\v1.2\readme" has no
    // extension, while "a.tar.gz" gives "gz".
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFolderPath() const
{
    CString path(m_szFileName);
    int slash = path.ReverseFind('\\');
    // The closing backslash is dropped, so "C:\a.txt" gives "C:".
    return slash < 0 ? CString() : path.Left(slash);
}

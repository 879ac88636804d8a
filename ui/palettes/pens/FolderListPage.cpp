/*
 * Keeps a page's folder, its label and its file list in step. A folder change goes through
 * folder_, then StoreFolder, then RefreshList, which asks the derived page for names and rebuilds
 * the list box. ChosenName records the selection in remembered_, and the next refresh uses it to
 * select the entry again. A derived page calls AttachList once its dialog window exists.
 */
#include "ui/palettes/pens/FolderListPage.h"

#include "ui/controls/dialogs/CDirSelectDlg.h"
#include "framework/App.h"
#include "ui/color/model/FolderText.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/pens/FolderList.h"

namespace folder_list_page {
std::string moduleFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return tvcolor::directoryOf(path);
}
} // namespace folder_list_page

// The constructor already calls this through DefaultFolder, so a replacement has to be in place
// before a page is built.
std::function<std::string()> FolderListPage::programFolder = folder_list_page::moduleFolder;

FW_MESSAGES(FolderListPage)
{
    return {
        fw::on<WM_RBUTTONUP>(&FolderListPage::OnRButtonUp),
        fw::on<fw::WM_HELPHITTEST>(&FolderListPage::OnHelpHitTest),
    };
}

FolderListPage::FolderListPage(UINT templateId, const Ids& ids) : CPaletteDialog(templateId), ids_(ids)
{
    folder_ = DefaultFolder();
}

void FolderListPage::AttachList(std::initializer_list<ControlPlace> places)
{
    list.SubclassDlgItem(ids_.list, this);
    label.SubclassDlgItem(ids_.label, this);
    if (HFONT font = PaletteFont()) {
        list.SetFont(font, false);
        label.SetFont(font, false);
    }
    PlaceControls(this, std::span(places.begin(), places.size()));
}

bool FolderListPage::ChosenName(std::string& name)
{
    const int at = list.GetCurSel();
    // GetCurSel gives -1 without a selection; name and the remembered text then stay as they were.
    if (at < 0)
        return false;
    CString text;
    list.GetText(at, text);
    name = static_cast<const char*>(text);
    Remember(name);
    return true;
}

LRESULT FolderListPage::OnHelpHitTest(WPARAM, LPARAM lp)
{
    return PaletteHelpAt(this, lp, TemplateId());
}

// Text that is empty or too long for a record leaves the current folder in place. Neither the list
// nor the stored record is updated here.
void FolderListPage::SetFolder(const std::string& text)
{
    if (!text.empty() && text.size() < size_t(pens::kFolderRecordSize))
        folder_ = text;
}

void FolderListPage::StoreFolder()
{
    // Calling an empty std::function would throw, hence the test.
    if (storeFolder)
        storeFolder(folder_);
}

void FolderListPage::ResetFolder()
{
    folder_ = DefaultFolder();
    StoreFolder();
    RefreshList();
}

int FolderListPage::RefreshList()
{
    // Without a list window there is nothing to fill; folder_ is already set and is read at the
    // next refresh.
    if (!list.m_hWnd)
        return 0;
    list.ResetContent();
    const std::vector<std::string> names = ListNames(folder_);
    for (const std::string& n : names)
        list.AddString(n.c_str());
    if (!remembered_.empty()) {
        // The list box itself is searched, as its sorted order can differ from that of names.
        // LB_FINDSTRING with -1 starts at the top and matches a prefix without case. A miss
        // forgets the name, so a later folder does not reselect it.
        const int at = int(list.SendMessage(LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(remembered_.c_str())));
        if (at >= 0)
            list.SetCurSel(at);
        else
            remembered_.clear();
    }
    if (label.m_hWnd)
        label.SetWindowText(tvcolor::folderLabel(folder_).c_str());
    return int(names.size());
}

void FolderListPage::OnRButtonUp(UINT flags, CPoint pt)
{
    CRect r;
    if (label.m_hWnd) {
        label.GetWindowRect(&r);
        // pt is in client coordinates, so the label's screen rectangle is converted before the hit
        // test.
        ScreenToClient(&r);
    }
    if (label.m_hWnd && r.PtInRect(pt)) {
        if (HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(ids_.menu))) {
            CPoint at(r.left, r.bottom + 1);
            // TrackPopupMenu takes screen coordinates, so the point just below the label is
            // converted back.
            ClientToScreen(&at);
            ::TrackPopupMenu(::GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
            ::DestroyMenu(menu);
        }
    }
    CPaletteDialog::OnRButtonUp(flags, pt);
}

void FolderListPage::OnChangeFolder()
{
    std::string path;
    if (chooseFolder) {
        // A cancelled chooser returns before the folder, the record or the list changes.
        if (!chooseFolder(path))
            return;
    } else {
        int entry = 1;
        if (!CDirSelectDlg::Choose(this, ids_.title, folder_, ids_.filter, path, entry))
            return;
    }
    // The chooser yields a file path; just its directory part becomes the folder.
    const std::string folder = tvcolor::directoryOf(path);
    // A folder of 260 bytes or more is refused.
    if (folder.empty() || folder.size() >= size_t(pens::kFolderRecordSize))
        return;
    folder_ = folder;
    StoreFolder();
    RefreshList();
}

void FolderListPage::OnResetFolder() { ResetFolder(); }

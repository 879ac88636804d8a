/*
 * Runs the dialog that loads, saves or deletes one parameter file by its typed name. The caller
 * sets folder, extension and, for a save, m_file before the dialog opens. Each command checks the
 * name first, then the file, and asks before it overwrites or deletes. A refusal or a "no" leaves
 * the dialog open for another try, while an operation that was started closes it with its result,
 * even when it failed.
 */
#include "ui/common/params/win/CParamFileIODlg.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "framework/App.h"
#include "ui/common/params/ParamNames.h"
#include "ui/common/params/win/PrivateProfileStore.h"

namespace {

// Message texts, kept in the resources beside the dialog.
enum : UINT {
    kNameMissing = 3730,
    kNoOverwrite = 3731,
    kOverwrite = 3732,
    kSaveFailed = 3733,
    kNotFound = 3734,
    kNoDelete = 3735,
    kDeleteAsk = 3736,
    kDeleteFailed = 3737,
    kLoadFailed = 3738,
};

} // namespace

FW_MESSAGES(CParamFileIODlg)
{
    return {
        fw::command(kSave, &CParamFileIODlg::OnSave),
        fw::command(kDelete, &CParamFileIODlg::OnDelete),
    };
}

CParamFileIODlg::CParamFileIODlg(int m, CWnd* parent)
    : CDialog(kTemplate, parent), mode(m), store(&PrivateProfileStore::instance())
{
}

bool CParamFileIODlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND box = ::GetDlgItem(m_hWnd, kNameBox);
    std::vector<std::string> titles;
    // Titles lose their folder and extension and turn to upper case before the sort, so the order
    // is that of the texts shown.
    for (const std::string& n : store->listFiles(m_folder, m_ext))
        titles.push_back(paramUpperName(paramFileTitle(n)));
    std::sort(titles.begin(), titles.end());
    for (const std::string& t : titles)
        ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    ::SetWindowTextA(box, paramUpperName(m_name).c_str());
    ::SendMessageA(box, CB_LIMITTEXT, 260, 0);
    return true;
}

std::string CParamFileIODlg::NameText() const
{
    char buf[512] = {};
    ::GetDlgItemTextA(m_hWnd, kNameBox, buf, sizeof buf);
    return buf;
}

void CParamFileIODlg::Tell(UINT id, const char* fallback, UINT type)
{
    CString text;
    // The built-in text steps in when the resource string cannot be loaded, so a message appears
    // either way.
    if (!fw::LoadFrameworkString(id, text))
        text = fallback;
    AfxMessageBox(text, type);
}

bool CParamFileIODlg::Ask(UINT id, const char* fallback)
{
    CString text;
    if (!fw::LoadFrameworkString(id, text))
        text = fallback;
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CParamFileIODlg::CheckName(const std::string& name)
{
    // Names that would reach outside the folder are refused like an empty one.
    if (paramNameAcceptable(m_folder, name, m_ext))
        return true;
    Tell(kNameMissing, "名前を指定してください");
    return false;
}

bool CParamFileIODlg::IsSystemFile(const std::string& path)
{
    std::string ignored;
    // The key's presence alone marks a system file; its value is not looked at.
    return store->read(path, "Header", "System", ignored);
}

void CParamFileIODlg::OnSave()
{
    const std::string name = NameText();
    if (!CheckName(name))
        return;
    const std::string path = paramSavePath(m_folder, name, m_ext);
    if (store->isFile(path)) {
        // Checked before the question, so the user is not asked about an overwrite that is then
        // refused.
        if (IsSystemFile(path)) {
            Tell(kNoOverwrite, "ｼｽﾃﾑ定義のﾌｧｲﾙに上書きはできません");
            return;
        }
        if (!Ask(kOverwrite, "ﾌｧｲﾙが既に存在しています。\n上書きしてもよろしいですか？"))
            return;
    }
    // Taken from the path, so m_name has no extension even when one was typed. It is set before
    // the save and stays set when that fails.
    m_name = paramFileTitle(path);
    if (m_file.Save(*store, path) == 1) {
        EndDialog(kSaved);
        return;
    }
    Tell(kSaveFailed, "ﾌｧｲﾙの保存に失敗しました", MB_OK | MB_ICONSTOP);
    EndDialog(kFailed);
}

// Shared by load and delete, which both need a file that exists; the outputs are usable only after
// true.
bool CParamFileIODlg::NamedFile(std::string& name, std::string& path)
{
    name = NameText();
    if (!CheckName(name))
        return false;
    // This appends the extension even to a name typed with it, whereas a save leaves such a name
    // alone. The titles in the list carry none.
    path = paramLoadPath(m_folder, name, m_ext);
    if (store->isFile(path))
        return true;
    Tell(kNotFound, "ﾌｧｲﾙが見つかりません");
    return false;
}

void CParamFileIODlg::OnDelete()
{
    std::string name, path;
    if (!NamedFile(name, path))
        return;
    if (IsSystemFile(path)) {
        Tell(kNoDelete, "ｼｽﾃﾑ定義のﾌｧｲﾙは削除できません");
        return;
    }
    // The file is untouched up to here; a "no" keeps the dialog open.
    if (!Ask(kDeleteAsk, "ﾌｧｲﾙを削除します。\nよろしいですか？"))
        return;
    m_name = name;
    if (store->removeFile(path)) {
        EndDialog(kDeleted);
        return;
    }
    Tell(kDeleteFailed, "ﾌｧｲﾙの削除に失敗しました", MB_OK | MB_ICONSTOP);
    EndDialog(kFailed);
}

// The base OnOK is not called, so the dialog ends only with its own result codes and stays open
// when no file was found.
void CParamFileIODlg::OnOK()
{
    std::string name, path;
    if (!NamedFile(name, path))
        return;
    m_name = name;
    if (m_file.Load(*store, path)) {
        EndDialog(kLoaded);
        return;
    }
    Tell(kLoadFailed, "ﾌｧｲﾙの読み込みに失敗しました", MB_OK | MB_ICONSTOP);
    EndDialog(kFailed);
}

// The page's macro file commands: load and add, save, replace, through the
// file dialogs that open in the page's folder.
#include <windows.h>

#include "framework/App.h"
#include "framework/Controls.h"
#include "ui/books/macro/RecorderStore.h"
#include "ui/books/recorder/TvkEleMacro.h"

namespace {

constexpr const char* kLoadFailed = "ﾌｧｲﾙの読み込みに失敗しました";
constexpr const char* kSaveFailed = "ﾌｧｲﾙの保存に失敗しました";

// The drive and directory of a path, with its separator (DBCS-aware).
std::string folderOf(const std::string& path)
{
    size_t cut = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (::IsDBCSLeadByte(BYTE(path[i])) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            cut = i + 1;
    }
    return path.substr(0, cut);
}

}   // namespace

std::string TvkEleMacro::ChooseFile(bool open)
{
    CFileDialog dlg(open, "TVM", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "ﾏｸﾛ(*.TVM)|*.TVM||", this);
    const std::string folder = list.folder();
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    dlg.m_ofn.lpstrTitle = open ? "ﾏｸﾛ読み込み" : "ﾏｸﾛ保存";
    if (dlg.DoModal() != IDOK)
        return {};
    std::string path = dlg.GetPathName().c_str();
    if (!path.empty()) {
        const std::string f = folderOf(path);
        if (!f.empty() && f.size() < MAX_PATH)
            list.setFolder(f);
    }
    return path;
}

int TvkEleMacro::LoadFile(const std::string& path, bool replace)
{
    MacroList read;
    const bool whole = loadMacroFile(path, read);
    if (replace) {
        // A file not read whole leaves the book as it was.
        if (whole)
            list.book.replaceRecorders(std::move(read));
    } else {
        list.book.appendRecorders(std::move(read));
    }
    list.refresh();
    if (!whole)
        AfxMessageBox(kLoadFailed, MB_OK | MB_ICONEXCLAMATION);
    return whole ? 1 : 0;
}

int TvkEleMacro::SaveFile(const std::string& path)
{
    if (saveMacroFile(path, list.book.recorders()))
        return 1;
    AfxMessageBox(kSaveFailed, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

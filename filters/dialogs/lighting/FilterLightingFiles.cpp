// The lighting dialog's ready-made styles and its preset files.
#include <windows.h>

#include "filters/dialogs/lighting/FilterLightingDlg.h"
#include "filters/dialogs/model/LightingPresets.h"
#include "filters/dialogs/model/LightingStyles.h"
#include "ui/books/params/win/CParamFileIODlg.h"

namespace {

// The program file's folder with its final backslash, the folder's bytes
// read in the program's code page.
std::string programFolder()
{
    char path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    size_t cut = 0;
    for (size_t i = 0; i < n; ++i) {
        if (::IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < n) {
            ++i;
            continue;
        }
        if (path[i] == '\\' || path[i] == '/')
            cut = i + 1;
    }
    return std::string(path, cut);
}

} // namespace

void FilterLightingDlg::ApplyStyle(int style)
{
    if (!QV::LightingStyles::apply(style, panelScale(), current()))
        return;
    press = PressNone;
    hot = {};
    selected = int(current().lights.size()) - 1;
    RefreshControls();
    DrawPanel();
}

void FilterLightingDlg::OnStyleChange()
{
    const int s = int(::SendDlgItemMessageA(m_hWnd, IDC_LIGHT_STYLE, CB_GETCURSEL, 0, 0));
    if (s < 0 || s >= QV::LightingStyles::kCount)
        return;
    styleNumber() = s;
    ApplyStyle(s);
    UpdateEnables();
    redrawSwatches();
}

void FilterLightingDlg::Tell(const char* text) { ::MessageBoxA(m_hWnd, text, "照明効果", MB_OK | MB_ICONEXCLAMATION); }

void FilterLightingDlg::OnFile()
{
    CParamFileIODlg files(0, this);
    files.m_ext = QV::LightingPresets::kExtension;
    files.m_folder = presetFolder.empty() ? programFolder() + "Env\\" : presetFolder;
    files.m_file.description = QV::LightingPresets::kHeader;
    // What is saved is the lights as they are now.
    QV::LightingPresets::toPackage(current(), files.m_file.sets);
    if (files.DoModal() != CParamFileIODlg::kLoaded)
        return;
    QV::FilterLightingParam loaded = current();
    switch (QV::LightingPresets::fromFile(files.m_file.description, files.m_file.sets, panelScale(), loaded)) {
    case QV::LightingPresets::Load::NotLighting:
        Tell(QV::LightingPresets::kNotLighting);
        return;
    case QV::LightingPresets::Load::Refused:
        Tell(QV::LightingPresets::kLoadFailed);
        return;
    case QV::LightingPresets::Load::Loaded:
        break;
    }
    // Loading switches the preview off.
    ::CheckDlgButton(m_hWnd, kPreviewCheck, BST_UNCHECKED);
    previewOn = false;
    guardedApply([this] { ApplyParam(nullptr); });
    current() = loaded;
    selected = int(current().lights.size()) - 1;
    hot = {};
    press = PressPanel;
    RefreshControls();
    UpdateEnables();
    DrawPanel();
    press = PressNone;
    UpdatePreview();
}

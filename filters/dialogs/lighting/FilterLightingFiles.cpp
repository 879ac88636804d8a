// The lighting dialog's ready-made styles and its preset files.
#include <windows.h>

#include "filters/dialogs/lighting/FilterLightingDlg.h"
#include "filters/dialogs/model/LightingPresets.h"
#include "filters/dialogs/model/LightingStyles.h"
#include "framework/Globals.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/PresetFileRun.h"

namespace {

std::string programFolder() { return fw::ProgramFolder(); }

} // namespace

void FilterLightingDlg::ApplyStyle(int style)
{
    // A refused style leaves the selection, the press state and the controls as they were.
    if (!QV::LightingStyles::apply(style, panelScale(), current()))
        return;
    // Lets the preview at the end of RefreshControls() through. The hot part is cleared because
    // its index belonged to the previous list.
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
    // Stored before applying, so the number is kept even when ApplyStyle() returns early.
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
    // The same m_file carries the current lights out for saving and brings a loaded set back;
    // false leaves the record alone.
    if (!runPresetFileDialog(files, this))
        return;
    // Loading goes into a copy, so a file that is not for lighting or is refused does not disturb
    // the dialog's record.
    QV::FilterLightingParam loaded = current();
    switch (QV::LightingPresets::fromFile(files.m_file.description, files.m_file.sets, panelScale(), loaded)) {
    case QV::LightingPresets::Load::NotLighting:
        Tell(QV::LightingPresets::kNotLighting);
        focusDefaultButton(this);
        return;
    case QV::LightingPresets::Load::Refused:
        Tell(QV::LightingPresets::kLoadFailed);
        focusDefaultButton(this);
        return;
    case QV::LightingPresets::Load::Loaded:
        break;
    }
    // Loading switches the preview off.
    ::CheckDlgButton(m_hWnd, kPreviewCheck, BST_UNCHECKED);
    previewOn = false;
    // The preview is ended while the record still holds the old lights; the loaded ones go in
    // afterwards.
    guardedApply([this] { ApplyParam(nullptr); });
    current() = loaded;
    selected = int(current().lights.size()) - 1;
    hot = {};
    // Keeps the refresh from previewing; press is cleared before the explicit call at the end.
    press = PressPanel;
    RefreshControls();
    UpdateEnables();
    DrawPanel();
    press = PressNone;
    UpdatePreview();
}

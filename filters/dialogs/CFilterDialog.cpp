/*
 * Keeps a filter dialog's controls in step with the fields of its parameter record and holds OK
 * and Cancel back while an apply runs. Opening fills the lists and shows the fields; a click or
 * selection then goes through OnCommand into its field, and virtual hooks tell the derived dialog.
 * While applyDepth is above 0, a button is parked in deferredButton_, and guardedApply later
 * replays it through runDeferred. Derived dialogs must register their lists before OnInitDialog,
 * which fills them. The flags rememberParams and okPressed decide on destruction whether the
 * record is stored.
 */
#include "filters/dialogs/CFilterDialog.h"

#include "filters/dialogs/ChoiceControls.h"
#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/model/DialogNumbers.h"
#include "filters/runner/FilterHooks.h"
#include "framework/App.h"
#include "ui/controls/SliderNotify.h"

// The edit and slider entries span all ids, so a derived dialog overrides OnEditChanged or
// OnSliderNotify and tells its controls apart there. OnCommand passes a click on to the base only
// when takeClick has not claimed the id, so a registered check box must not reuse the preview or
// defaults id.
FW_MESSAGES(CFilterDialog)
{
    return {
        fw::on<WM_DESTROY>(&CFilterDialog::OnDestroy),
        fw::on<WM_TIMER>(&CFilterDialog::OnTimer),
        fw::control_range(EN_CHANGE, 0, 0xFFFF, &CFilterDialog::OnEditChangeEntry),
        fw::notify_range(SliderChannelUp, 0, 0xFFFF, &CFilterDialog::OnSliderNotifyEntry),
        fw::notify_range(SliderChannelDown, 0, 0xFFFF, &CFilterDialog::OnSliderNotifyEntry),
        fw::notify_range(SliderValueChanged, 0, 0xFFFF, &CFilterDialog::OnSliderNotifyEntry),
        fw::notify_range(SliderThumb0Value, 0, 0xFFFF, &CFilterDialog::OnSliderNotifyEntry),
        fw::notify_range(SliderPressed, 0, 0xFFFF, &CFilterDialog::OnSliderNotifyEntry),
        fw::notify_range(SliderDragStep, 0, 0xFFFF, &CFilterDialog::OnSliderNotifyEntry),
        fw::notify_range(SliderEnded, 0, 0xFFFF, &CFilterDialog::OnSliderNotifyEntry),
        fw::notify_range(SliderThumb0Pressed, 0, 0xFFFF, &CFilterDialog::OnSliderNotifyEntry),
        fw::notify_range(SliderThumb0Dragged, 0, 0xFFFF, &CFilterDialog::OnSliderNotifyEntry),
        fw::notify_range(SliderThumb0Released, 0, 0xFFFF, &CFilterDialog::OnSliderNotifyEntry),
        fw::control(BN_CLICKED, kPreviewCheck, &CFilterDialog::OnPreviewClicked),
        fw::control(BN_CLICKED, kDefaultsButton, &CFilterDialog::OnDefaults),
    };
}

// The template id doubles as the key under which the window position and the record are stored.
CFilterDialog::CFilterDialog(UINT templateId, CWnd* parent, bool debouncedPreview)
    : CDialog(templateId, parent), dialogId(int(templateId)), preview(debouncedPreview)
{
}

bool CFilterDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    FilterDialogStore::restoreWindowPos(this, dialogId);
    for (size_t k = 0; k < listCount_; ++k) {
        const List& l = lists_[k];
        ChoiceControls::fillList(m_hWnd, int(l.id), l.items.data(), itemCount(l), shownEntry(l));
    }
    showChoices();
    return true;
}

// Copies from fields to controls, never back, so it can run again whenever the record's values
// have been replaced. The field pointers must still be valid then.
void CFilterDialog::showChoices()
{
    for (size_t k = 0; k < checkCount_; ++k)
        ::CheckDlgButton(m_hWnd, checks_[k].id, *checks_[k].field ? BST_CHECKED : BST_UNCHECKED);
    for (size_t k = 0; k < radioCount_; ++k)
        showGroup(radios_[k]);
    for (size_t k = 0; k < listCount_; ++k)
        ChoiceControls::selectItem(m_hWnd, int(lists_[k].id), shownEntry(lists_[k]));
}

size_t CFilterDialog::itemCount(const List& l)
{
    size_t n = 0;
    // The size test comes first, so a table with all 8 entries in use needs no null at its end.
    while (n < kMaxItems && l.items[n])
        ++n;
    return n;
}

// A stored value outside the list shows no entry.
int32_t CFilterDialog::shownEntry(const List& l)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. With three items,
    // 0 to 2 are shown and 3 gives -1.
    return *l.field >= 0 && size_t(*l.field) < itemCount(l) ? *l.field : -1;
}

void CFilterDialog::showGroup(const Radios& g)
{
    // Every button is written, because CheckDlgButton does not clear the others of a group. A
    // field outside the group leaves them all unchecked.
    for (size_t k = 0; k < kMaxRadios && g.ids[k] != 0; ++k)
        ::CheckDlgButton(m_hWnd, g.ids[k], int32_t(k) == *g.field ? BST_CHECKED : BST_UNCHECKED);
}

bool CFilterDialog::takeClick(UINT id)
{
    for (size_t k = 0; k < checkCount_; ++k)
        if (checks_[k].id == id) {
            *checks_[k].field = ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
            return true;
        }
    for (size_t g = 0; g < radioCount_; ++g)
        for (size_t k = 0; k < kMaxRadios && radios_[g].ids[k] != 0; ++k)
            if (radios_[g].ids[k] == id) {
                *radios_[g].field = int32_t(k);
                // Redraws the whole group from the field just written, so exactly the clicked
                // button ends up checked.
                showGroup(radios_[g]);
                return true;
            }
    return false;
}

// Returns true even if the chosen entry equals the old one, so the hooks in OnCommand run for that
// too.
bool CFilterDialog::takeSelection(UINT id)
{
    for (size_t k = 0; k < listCount_; ++k)
        if (lists_[k].id == id) {
            *lists_[k].field = ChoiceControls::selection(m_hWnd, int(id), *lists_[k].field);
            return true;
        }
    return false;
}

bool CFilterDialog::OnCommand(WPARAM wp, LPARAM lp)
{
    const UINT id = LOWORD(wp);
    if ((HIWORD(wp) == BN_CLICKED && takeClick(id)) || (HIWORD(wp) == CBN_SELCHANGE && takeSelection(id))) {
        // The field is already written here. OnChoiceTaken runs first, so a dialog can adjust
        // dependent fields before OnRecordChanged reacts to the finished record.
        OnChoiceTaken(id);
        OnRecordChanged();
        return true;
    }
    return CDialog::OnCommand(wp, lp);
}

void CFilterDialog::OnOK()
{
    // An apply may pump messages, so this can be called from inside one; closing now would take
    // the dialog away from under the running code. An OK does not replace a Cancel that already
    // waits.
    if (applyDepth > 0) {
        if (deferredButton_ != IDCANCEL)
            deferredButton_ = IDOK;
        return;
    }
    // Set before the base call, which closes the dialog, because OnDestroy reads it.
    okPressed = true;
    CDialog::OnOK();
}

void CFilterDialog::OnCancel()
{
    if (applyDepth > 0) {
        // Cancel outranks an OK that waits.
        deferredButton_ = IDCANCEL;
        return;
    }
    okPressed = false;
    CDialog::OnCancel();
}

// Runs while the window still exists, which the position needs. After Cancel the position is
// stored but the record is not.
void CFilterDialog::OnDestroy()
{
    preview.kill();
    FilterDialogStore::storeWindowPos(this, dialogId);
    if (rememberParams && okPressed)
        FilterDialogStore::saveDialogState(*this, dialogId);
}

void CFilterDialog::OnTimer(UINT_PTR id)
{
    // Inside an apply the tick is ignored; the timer stays armed and comes
    // again.
    if (id != kPreviewTimer || applyDepth > 0)
        return;
    OnPreviewTimer();
}

void CFilterDialog::OnSliderNotifyEntry(NMHDR* hdr, LRESULT* result)
{
    // The result is written only for a handled notification; otherwise it keeps the value it came
    // with.
    if (OnSliderNotify(hdr))
        *result = TRUE;
}

void CFilterDialog::OnEditChangeEntry(UINT id) { OnEditChanged(id); }

bool CFilterDialog::RecallParams(bool recall, bool remember)
{
    if (recall && !FilterDialogStore::restoreDialogState(*this, dialogId))
        FilterDialogStore::saveDialogState(*this, dialogId);
    // Clears what an earlier run may have left, so a dialog destroyed without OK does not store
    // its record.
    okPressed = false;
    rememberParams = remember;
    return true;
}

// Defaults for a dialog without a parameter block: size 0, and both reading and writing are
// refused. A dialog with a record has to override the three together so that the sizes agree.
bool CFilterDialog::SetParam(const void*, int) { return false; }
int CFilterDialog::GetParamSize() { return 0; }
bool CFilterDialog::GetParam(void*, int) { return false; }
void CFilterDialog::GetParamText(std::vector<std::string>&) {}
void CFilterDialog::SetPanelColors(const QV::Color16&, const QV::Color16&) {}

void CFilterDialog::OnPreviewClicked()
{
    previewOn = ::IsDlgButtonChecked(m_hWnd, kPreviewCheck) == BST_CHECKED;
    if (previewOn) {
        PreviewNow();
        return;
    }
    // A tick still pending would render with the preview off.
    preview.kill();
    // Removal is an apply as well, so it goes through the guard: buttons wait for it and a failed
    // allocation is caught.
    guardedApply([this] { ApplyNone(); });
}

void CFilterDialog::applyFailed()
{
    // No half-built preview stays: the check box goes off with it.
    previewOn = false;
    if (m_hWnd)
        ::CheckDlgButton(m_hWnd, kPreviewCheck, BST_UNCHECKED);
    // The depth is raised by hand instead of through guardedApply, which would call this method
    // again if removing the preview also ran out of memory. That second failure is swallowed so
    // that the user still gets one message.
    ++applyDepth;
    try {
        ApplyNone();
    } catch (const std::bad_alloc&) {
    }
    --applyDepth;
    if (FilterHost* host = filterHost())
        host->showMemoryMessage();
    else
        AfxMessageBox("メモリが不足しています。", MB_OK | MB_ICONEXCLAMATION);
}

void CFilterDialog::runDeferred()
{
    const int button = deferredButton_;
    // Cleared before the call, since a derived OnOK may run an apply of its own, and the guard at
    // its end would find the same button again.
    deferredButton_ = 0;
    // The window may have gone during the apply; then there is no dialog left to close.
    if (!m_hWnd)
        return;
    if (button == IDOK)
        OnOK();
    else if (button == IDCANCEL)
        OnCancel();
}

void setDlgItemNumber(CWnd* dialog, int itemId, int value)
{
    ::SetDlgItemTextA(dialog->m_hWnd, itemId, QV::DialogNumbers::text(value).c_str());
}

int getDlgItemNumber(CWnd* dialog, int itemId)
{
    // Holds up to 63 characters and the terminator; longer text is cut. Zeroing it leaves an empty
    // string to parse if the read fails.
    char text[64] = {};
    ::GetDlgItemTextA(dialog->m_hWnd, itemId, text, int(sizeof text));
    return QV::DialogNumbers::parseInt(text);
}

/*
 * Shows the batch options, lets the user edit them and hands them back as the 548-byte state
 * block. SetStateData fills state, OnInitDialog puts it into the controls, DoDataExchange reads
 * the controls back, and GetStateData writes the block out. The type lists and folder buttons
 * update state at once, while the modes, the recorder and the check boxes reach it only in
 * DoDataExchange. The save type list leaves out type 0, so its index is one below the stored type
 * wherever the two meet.
 */
#include "ui/books/batch/CMacroBatchDialog.h"

#include <cstring>

#include "ui/controls/dialogs/CDirSelectDlg.h"

namespace {
constexpr const char* kChooserTitle = "ﾌｫﾙﾀﾞとﾌｧｲﾙﾀｲﾌﾟの選択";
constexpr const char* kSourceModes[] = {"ﾌｫﾙﾀﾞ内の画像ﾌｧｲﾙ", "TWAINの画像", "開いているﾄﾞｷｭﾒﾝﾄ"};
constexpr const char* kSaveModes[] = {"しない", "ﾌｫﾙﾀﾞに保存", "保存してﾄﾞｷｭﾒﾝﾄを閉じる"};

// The drive and folder of a chosen path, with its separator.
std::string folderOf(const std::string& path)
{
    // Title and extension together are the whole last name, so cutting their length off the end
    // leaves the folder: "C:\in\a.png" has 11 bytes, the name 5, and "C:\in\" remains. A path
    // ending in a separator comes back whole.
    const std::string title = batch::fileTitle(path) + batch::fileExtension(path);
    // Keeps the unsigned subtraction below from wrapping.
    if (title.size() > path.size())
        return path;
    return path.substr(0, path.size() - title.size());
}
} // namespace

FW_MESSAGES(CMacroBatchDialog)
{
    return {
        fw::control(CBN_SELCHANGE, kSourceMode, &CMacroBatchDialog::OnSourceModeChange),
        fw::control(CBN_SELCHANGE, kSaveMode, &CMacroBatchDialog::OnSaveModeChange),
        fw::control(CBN_SELCHANGE, kSourceType, &CMacroBatchDialog::OnSourceTypeChange),
        fw::control(CBN_SELCHANGE, kSaveType, &CMacroBatchDialog::OnSaveTypeChange),
        fw::control(BN_CLICKED, kSourceButton, &CMacroBatchDialog::OnSourceFolder),
        fw::control(BN_CLICKED, kSaveButton, &CMacroBatchDialog::OnSaveFolder),
    };
}

CMacroBatchDialog::CMacroBatchDialog(CWnd* parent) : CTarvDialog(kTemplateId, parent) {}

CMacroBatchDialog::FolderChooser& CMacroBatchDialog::chooser()
{
    // One chooser serves every instance of the dialog. Because a reference is returned, an
    // assigned replacement stays in force until another is assigned.
    static FolderChooser c = &CMacroBatchDialog::RunFolderChooser;
    return c;
}

bool CMacroBatchDialog::RunFolderChooser(const char* title, const std::string& startFolder, const std::string& filter,
                                         std::string& path, int& entry)
{
    return CDirSelectDlg::Choose(nullptr, title, startFolder, filter.c_str(), path, entry);
}

int CMacroBatchDialog::selection(UINT id) const
{
    // CB_GETCURSEL gives -1 when nothing is selected, so callers test for a negative index before
    // using it.
    return int(::SendDlgItemMessageA(m_hWnd, int(id), CB_GETCURSEL, 0, 0));
}

bool CMacroBatchDialog::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    // Emptying the list first keeps a second fill from appending to the old entries. The selected
    // index is an insertion position, which holds only while the combo box does not sort.
    auto fill = [this](UINT id, int count, auto text, int selected) {
        ::SendDlgItemMessageA(m_hWnd, int(id), CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < count; ++i)
            ::SendDlgItemMessageA(m_hWnd, int(id), CB_ADDSTRING, 0, LPARAM(text(i)));
        ::SendDlgItemMessageA(m_hWnd, int(id), CB_SETCURSEL, WPARAM(selected), 0);
    };
    fill(kSourceMode, batch::kSourceModeCount, [](int i) { return kSourceModes[i]; }, state.sourceMode);
    ::SetDlgItemTextA(m_hWnd, int(kSourceFolder), state.sourceFolder);
    // The folder controls are usable only in folder mode; the change handlers apply the same rule
    // later.
    enableSource(state.sourceMode == batch::SourceFolder);
    fill(kSourceType, batch::kSourceTypeCount, [](int i) { return batch::sourceType(i).text; }, state.sourceType);

    // SetStateData loads without knowing the number of recorders, so the upper bound is checked
    // here. recorderNames must therefore be filled before the dialog is initialised.
    const int recorders = int(recorderNames.size());
    if (state.recorder < 0 || state.recorder > recorders)
        state.recorder = 0;
    // Index 0 is "なし" and name n sits at index n + 1, so three names make four entries and 3 is
    // the highest valid recorder.
    fill(kRecorder, recorders + 1, [this](int i) { return i == 0 ? "なし" : recorderNames[size_t(i - 1)].c_str(); },
         state.recorder);

    fill(kSaveMode, batch::kSaveModeCount, [](int i) { return kSaveModes[i]; }, state.saveMode);
    ::SetDlgItemTextA(m_hWnd, int(kSaveFolder), state.saveFolder);
    enableSave(state.saveMode != batch::SaveNone);
    // The output list offers the types a result can be saved as: from type
    // 1 on, at list index type - 1; a stored type 0 becomes the default.
    if (state.saveType < 1 || state.saveType >= batch::kSaveTypeCount)
        state.saveType = batch::BatchState().saveType;
    fill(kSaveType, batch::kSaveTypeCount - 1, [](int i) { return batch::saveType(i + 1).text; }, state.saveType - 1);
    ::CheckDlgButton(m_hWnd, int(kIgnoreSave), state.ignoreSave ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, int(kIgnoreOpen), state.ignoreOpen ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void CMacroBatchDialog::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    // The controls exchange with copies, so a list without a selection cannot put its -1 into
    // state.
    int v[7] = {state.ignoreSave, state.ignoreOpen, state.saveMode, state.recorder,
                state.sourceMode, state.saveType - 1, state.sourceType};
    DDX_Check(dx, kIgnoreSave, v[0]);
    DDX_Check(dx, kIgnoreOpen, v[1]);
    DDX_CBIndex(dx, kSaveMode, v[2]);
    DDX_CBIndex(dx, kRecorder, v[3]);
    DDX_CBIndex(dx, kSourceMode, v[4]);
    DDX_CBIndex(dx, kSaveType, v[5]);
    DDX_CBIndex(dx, kSourceType, v[6]);
    // When the exchange runs towards the controls, state stays untouched.
    if (!dx->m_bSaveAndValidate)
        return;
    // A list without a selection keeps the value it had.
    state.ignoreSave = v[0] == 1;
    // Only a plain check counts as on; the indeterminate value 2 is stored as 0.
    state.ignoreOpen = v[1] == 1;
    if (v[2] >= 0 && v[2] < batch::kSaveModeCount)
        state.saveMode = v[2];
    // The count itself is allowed because the list holds one more entry than there are names.
    if (v[3] >= 0 && v[3] <= int(recorderNames.size()))
        state.recorder = v[3];
    if (v[4] >= 0 && v[4] < batch::kSourceModeCount)
        state.sourceMode = v[4];
    // List indexes 0 to 8 become types 1 to 9, so type 0 cannot come from this list.
    if (v[5] >= 0 && v[5] < batch::kSaveTypeCount - 1)
        state.saveType = v[5] + 1;
    if (v[6] >= 0 && v[6] < batch::kSourceTypeCount)
        state.sourceType = v[6];
}

bool CMacroBatchDialog::SetStateData(const void* data, uint32_t length)
{
    if (!data)
        return false;
    return state.load(static_cast<const uint8_t*>(data), length);
}

uint32_t CMacroBatchDialog::GetStateSize() { return uint32_t(batch::BatchState::kSize); }

bool CMacroBatchDialog::GetStateData(void* buffer, uint32_t length)
{
    // store writes the full 548 bytes without being told the buffer's size, so any other length is
    // refused beforehand.
    if (!buffer || length != batch::BatchState::kSize)
        return false;
    state.store(static_cast<uint8_t*>(buffer));
    return true;
}

void CMacroBatchDialog::enableSource(bool on)
{
    for (UINT id : {kSourceButton, kSourceType, kSourceFolder})
        ::EnableWindow(::GetDlgItem(m_hWnd, int(id)), on);
}

void CMacroBatchDialog::enableSave(bool on)
{
    for (UINT id : {kSaveButton, kSaveType, kSaveFolder})
        ::EnableWindow(::GetDlgItem(m_hWnd, int(id)), on);
}

void CMacroBatchDialog::OnSourceModeChange()
{
    // Only the enabling follows the change; the mode itself is stored in DoDataExchange.
    const int i = selection(kSourceMode);
    if (i >= 0)
        enableSource(i == batch::SourceFolder);
}

void CMacroBatchDialog::OnSaveModeChange()
{
    const int i = selection(kSaveMode);
    // Both saving modes need the folder and type, so only SaveNone disables them.
    if (i >= 0)
        enableSave(i != batch::SaveNone);
}

void CMacroBatchDialog::OnSourceTypeChange()
{
    const int i = selection(kSourceType);
    if (i >= 0 && i < batch::kSourceTypeCount)
        state.sourceType = i;
}

void CMacroBatchDialog::OnSaveTypeChange()
{
    const int i = selection(kSaveType);
    if (i >= 0 && i < batch::kSaveTypeCount - 1)
        state.saveType = i + 1;
}

void CMacroBatchDialog::OnSourceFolder()
{
    // The type the list shows is the user's, whether or not its change was
    // told; the chooser's filter replaces it only when changed there.
    OnSourceTypeChange();
    std::string path;
    // The entry handed in is kept so that a change made in the chooser can be told from the same
    // entry coming back.
    const int offered = batch::sourceFilterEntry(state.sourceType);
    int entry = offered;
    // An empty std::function would throw when called, so it is treated like a cancelled choice.
    if (!chooser() || !chooser()(kChooserTitle, state.sourceFolder, batch::sourceFilterList(), path, entry))
        return;
    const std::string folder = folderOf(path);
    // A folder of 260 bytes or more is refused because setSourceFolder would shorten it and so
    // name a different folder.
    if (folder.size() >= batch::kFolderBytes)
        return;
    state.setSourceFolder(folder);
    ::SetDlgItemTextA(m_hWnd, int(kSourceFolder), state.sourceFolder);
    const int type = batch::sourceTypeOfFilterEntry(entry);
    if (entry != offered && type >= 0 && type < batch::kSourceTypeCount)
        state.sourceType = type;
    ::SendDlgItemMessageA(m_hWnd, int(kSourceType), CB_SETCURSEL, WPARAM(state.sourceType), 0);
}

void CMacroBatchDialog::OnSaveFolder()
{
    // The type shown in the list is taken over first, since the entry offered is derived from it.
    OnSaveTypeChange();
    std::string path;
    const int offered = batch::saveFilterEntry(state.saveType);
    int entry = offered;
    if (!chooser() || !chooser()(kChooserTitle, state.saveFolder, batch::saveFilterList(), path, entry))
        return;
    const std::string folder = folderOf(path);
    if (folder.size() >= batch::kFolderBytes)
        return;
    state.setSaveFolder(folder);
    ::SetDlgItemTextA(m_hWnd, int(kSaveFolder), state.saveFolder);
    const int type = batch::saveTypeOfFilterEntry(entry, state.saveType);
    // Several types share one entry, so an unchanged entry must leave the type alone. Type 4 is
    // offered as entry 2 and stays 4 when 2 comes back; moving from type 7 to entry 2 gives type
    // 2.
    if (entry != offered && type >= 1 && type < batch::kSaveTypeCount)
        state.saveType = type;
    ::SendDlgItemMessageA(m_hWnd, int(kSaveType), CB_SETCURSEL, WPARAM(state.saveType - 1), 0);
}

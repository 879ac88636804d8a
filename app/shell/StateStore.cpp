// The application's window-state store: window places and dialog records
// under ids, and their file "Env\\DialogPos.dat".
#include "app/shell/TarvApp.h"

#include <windows.h>

#include <memory>
#include <string>

#include "app/shell/TarvGlobals.h"
#include "ui/controls/dialogs/CTarvDialog.h"
#include "filters/dialogs/FilterDialogStore.h"
#include "framework/App.h"

namespace {

// The filter dialogs' positions and records, in the same store.
class AppStateStoreBackend : public FilterDialogBackend {
public:
    bool getData(int id, std::vector<uint8_t>& out) override
    {
        CTarvApp* app = getTarvApp();
        return app && app->GetStateBlob(id, out);
    }
    void setData(int id, const void* data, size_t size) override
    {
        if (CTarvApp* app = getTarvApp())
            app->SetStateBlob(id, data, size);
    }
    bool getPosition(int id, POINT& at) override
    {
        CTarvApp* app = getTarvApp();
        int32_t x = 0, y = 0;
        // at is written only when a position is found, so the caller's own value stands otherwise.
        if (!app || !app->StateStore().getPosition(id, x, y))
            return false;
        at = POINT{x, y};
        return true;
    }
    void setPosition(int id, POINT at) override
    {
        if (CTarvApp* app = getTarvApp())
            app->StoreWindowPosAt(id, at.x, at.y);
    }
};

struct HandleCloser {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

Handle openFile(const std::string& path, DWORD access, DWORD share, DWORD disposition)
{
    HANDLE h = ::CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFile reports failure as INVALID_HANDLE_VALUE, which is not null. Turning it into null
    // lets callers test the Handle plainly and keeps the deleter from closing a handle that was
    // never opened.
    return Handle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

// The folder part, up to and with the last separator; DBCS-aware, so a
// trail byte 0x5C is not taken for one.
std::string folderOf(const std::string& path)
{
    // Stays 0 when there is no separator, which gives an empty folder; "Env\\DialogPos.dat" gives
    // "Env\\".
    size_t cut = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // A lead byte in the last position has no trail byte to skip and is tested like a plain
        // character.
        if (::IsDBCSLeadByte(c) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/')
            cut = i + 1;
    }
    return path.substr(0, cut);
}

} // namespace

void CTarvApp::InstallFilterDialogStore()
{
    // Static because its address is handed out and must stay good after this function returns.
    static AppStateStoreBackend backend;
    FilterDialogStore::setBackend(&backend);
}

bool CTarvApp::GetStateBlob(int id, std::vector<uint8_t>& out) const { return stateStore_.getBlob(id, out); }

void CTarvApp::SetStateBlob(int id, const void* data, size_t size) { stateStore_.setBlob(id, data, size); }

void CTarvApp::StoreWindowPosAt(int id, int x, int y) { stateStore_.setPosition(id, x, y); }

// Moves the window to its stored place, then keeps it there only if the whole window lies on the
// primary screen; otherwise, or with no stored place, it is centred. The test follows the move
// because it needs the window's real size: on a screen 1920 wide, a window 400 wide stored at x
// 1600 would end at 2000 and is centred.
void CTarvApp::RestoreWindowPos(CWnd* wnd, int id)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    int32_t x = 0, y = 0;
    if (stateStore_.getPosition(id, x, y)) {
        wnd->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT r;
        wnd->GetWindowRect(&r);
        if (r.left >= 0 && r.top >= 0 && r.right <= ::GetSystemMetrics(SM_CXSCREEN) &&
            r.bottom <= ::GetSystemMetrics(SM_CYSCREEN))
            return;
    }
    wnd->CenterWindow();
}

// Keeps only the top left corner, in screen coordinates; RestoreWindowPos likewise leaves the size
// alone.
void CTarvApp::StoreWindowPos(CWnd* wnd, int id)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    RECT r;
    wnd->GetWindowRect(&r);
    stateStore_.setPosition(id, r.left, r.top);
}

// False means no record was found, and the dialog is then left untouched. The stored length is
// passed along with the data and is not compared with GetStateSize here.
bool CTarvApp::RestoreDialogState(CTarvDialog& dialog, int id)
{
    std::vector<uint8_t> block;
    if (!stateStore_.getBlob(id, block))
        return false;
    dialog.SetStateData(block.data(), static_cast<uint32_t>(block.size()));
    return true;
}

void CTarvApp::SaveDialogState(CTarvDialog& dialog, int id)
{
    const uint32_t size = dialog.GetStateSize();
    std::vector<uint8_t> block(size);
    // A dialog that cannot fill its block stores none rather than zeros.
    if (size == 0 || !dialog.GetStateData(block.data(), size))
        block.clear();
    stateStore_.setBlob(id, block.data(), block.size());
}

bool CTarvApp::LoadStateStore()
{
    // Cleared first, so a missing or unreadable file leaves an empty store rather than old
    // records.
    stateStore_.clear();
    if (stateStoreFile.empty())
        return false;
    Handle file = openFile(stateStoreFile, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!file)
        return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0)
        return false;
    // Nothing larger can hold records the reader would take.
    constexpr LONGLONG kMost = 36 + LONGLONG(WindowStateStore::kMaxRecords) * (16 + WindowStateStore::kMaxLength);
    // Capped before the buffer is allocated, so an oversized file costs at most kMost bytes and is
    // read only that far. The comparison is made in 64 bits, before the narrowing to DWORD.
    const auto wanted = static_cast<DWORD>(size.QuadPart < kMost ? size.QuadPart : kMost);
    std::vector<uint8_t> bytes(wanted);
    DWORD got = 0;
    if (wanted > 0 && !::ReadFile(file.get(), bytes.data(), wanted, &got, nullptr))
        got = 0;
    // Only the bytes really read are passed on; after a failed read that is none, not a buffer of
    // zeros.
    return stateStore_.read(bytes.data(), got);
}

// Writes a temporary file, flushes it and then moves it over the store file, so a failure on the
// way leaves the previous file whole. An empty file name counts as success, so
// SaveStateStoreAtExit shows no message for it.
bool CTarvApp::SaveStateStore()
{
    if (stateStoreFile.empty())
        return true;
    const std::vector<uint8_t> bytes = stateStore_.write();
    const std::string folder = folderOf(stateStoreFile);
    char temp[MAX_PATH];
    // The temporary file is made beside the target because this MoveFileEx call, without
    // MOVEFILE_COPY_ALLOWED, cannot cross volumes. The 0 makes Windows pick a unique name and
    // create the file, which is why later failures have to delete it.
    if (!::GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "tvd", 0, temp))
        return false;
    bool written = false;
    {
        // The inner scope closes this handle before the move; opened without sharing, it would
        // otherwise block the rename.
        Handle file = openFile(temp, GENERIC_WRITE, 0, CREATE_ALWAYS);
        DWORD put = 0;
        // A short write counts as a failure, so a truncated file never replaces the good one.
        written = file && ::WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &put, nullptr) &&
                  put == bytes.size() && ::FlushFileBuffers(file.get());
    }
    if (!written ||
        !::MoveFileExA(temp, stateStoreFile.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(temp);
        return false;
    }
    return true;
}

// Silent on success. The owner window may already be gone at exit, and AfxMessageBox then shows
// the text without it.
void CTarvApp::SaveStateStoreAtExit(CWnd* owner)
{
    if (SaveStateStore())
        return;
    const std::string text = "ﾀﾞｲｱﾛｸﾞとﾊﾟﾚｯﾄの位置を保存できませんでした。\n" + stateStoreFile;
    if (owner && owner->GetSafeHwnd())
        owner->MessageBox(text.c_str(), "Tarvelin", MB_OK | MB_ICONEXCLAMATION);
    else
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

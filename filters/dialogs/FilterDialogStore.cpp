/*
 * Saves and restores window positions and parameter blocks by dialog id through one backend
 * pointer. Calls go through backend(), which picks the installed store or the static in-process
 * one at that moment, so switching stores moves no data between them. A block passes as raw bytes
 * between the store and the dialog's GetParam and SetParam, and the dialog does the checking.
 */
#include "filters/dialogs/FilterDialogStore.h"

#include <map>

#include "filters/dialogs/CFilterDialog.h"

namespace {

class MemoryBackend : public FilterDialogBackend {
public:
    bool getData(int id, std::vector<uint8_t>& out) override
    {
        auto it = data.find(id);
        // Uses find, since operator[] would create an empty entry for an unknown id; out stays
        // untouched on a miss.
        if (it == data.end())
            return false;
        out = it->second;
        return true;
    }
    void setData(int id, const void* p, size_t size) override
    {
        const auto* b = static_cast<const uint8_t*>(p);
        data[id].assign(b, b + size);
    }
    bool getPosition(int id, POINT& at) override
    {
        auto it = positions.find(id);
        if (it == positions.end())
            return false;
        at = it->second;
        return true;
    }
    void setPosition(int id, POINT at) override { positions[id] = at; }

    std::map<int, std::vector<uint8_t>> data;
    std::map<int, POINT> positions;
};

MemoryBackend& memory()
{
    static MemoryBackend m;
    return m;
}

// Not owned: the installer must keep the object alive until it installs another or null.
FilterDialogBackend* installed = nullptr;

} // namespace

namespace FilterDialogStore {

void setBackend(FilterDialogBackend* b) { installed = b; }
FilterDialogBackend& backend() { return installed ? *installed : memory(); }

// Leaves an installed backend in place and does not touch its contents.
void resetForTest()
{
    memory().data.clear();
    memory().positions.clear();
}

void restoreWindowPos(CWnd* wnd, int id)
{
    if (!wnd || !wnd->m_hWnd)
        return;
    HWND h = wnd->m_hWnd;
    RECT r;
    ::GetWindowRect(h, &r);
    const int w = r.right - r.left, hgt = r.bottom - r.top;
    POINT at;
    if (backend().getPosition(id, at)) {
        RECT screen;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
        // The whole window must fit. With a work area 1920 wide, a 400 wide window stored at x =
        // 1600 would end at 2000, so it is centred instead.
        if (at.x >= screen.left && at.y >= screen.top && at.x + w <= screen.right && at.y + hgt <= screen.bottom) {
            ::SetWindowPos(h, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
    }
    // Centred over the owner, or the screen.
    RECT over;
    HWND owner = ::GetWindow(h, GW_OWNER);
    if (!owner || !::GetWindowRect(owner, &over))
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &over, 0);
    // An owner spanning 100 to 900 puts a 400 wide window at 100 + (800 - 400) / 2 = 300. This
    // result is not checked against the work area.
    const int x = over.left + (over.right - over.left - w) / 2;
    const int y = over.top + (over.bottom - over.top - hgt) / 2;
    ::SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void storeWindowPos(CWnd* wnd, int id)
{
    if (!wnd || !wnd->m_hWnd)
        return;
    RECT r;
    ::GetWindowRect(wnd->m_hWnd, &r);
    backend().setPosition(id, POINT{r.left, r.top});
}

bool restoreDialogState(CFilterDialog& dialog, int id)
{
    std::vector<uint8_t> block;
    if (!backend().getData(id, block) || block.empty())
        return false;
    // The answer is ignored, so true means that a record was found, not that the dialog accepted
    // it.
    dialog.SetParam(block.data(), int(block.size()));
    return true;
}

void saveDialogState(CFilterDialog& dialog, int id)
{
    const int size = dialog.GetParamSize();
    if (size <= 0)
        return;
    std::vector<uint8_t> block(size_t(size), 0);
    // When the dialog refuses to fill the block, the record stored earlier stays as it was.
    if (dialog.GetParam(block.data(), size))
        backend().setData(id, block.data(), block.size());
}

} // namespace FilterDialogStore

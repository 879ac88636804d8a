#pragma once
// The dialogs' window positions and records, kept under the dialog id in
// the application's window-state store. The application installs its store;
// until then (and in tests) an in-process one serves.
#include <windows.h>

#include <cstdint>
#include <vector>

class CWnd;
class CFilterDialog;

class FilterDialogBackend {
public:
    virtual ~FilterDialogBackend() = default;
    virtual bool getData(int id, std::vector<uint8_t>& out) = 0;
    virtual void setData(int id, const void* data, size_t size) = 0;
    virtual bool getPosition(int id, POINT& at) = 0;
    virtual void setPosition(int id, POINT at) = 0;
};

namespace FilterDialogStore {

// Null puts the in-process store back.
void setBackend(FilterDialogBackend* backend);
FilterDialogBackend& backend();
// Empties the in-process store.
void resetForTest();

// Moves the window to its stored position, or centres it when none is
// stored or the stored one is not wholly on the screen.
void restoreWindowPos(CWnd* wnd, int id);
void storeWindowPos(CWnd* wnd, int id);
// SetParam with the stored record; false when none (or an empty one) is
// stored, whatever SetParam answered otherwise.
bool restoreDialogState(CFilterDialog& dialog, int id);
void saveDialogState(CFilterDialog& dialog, int id);

} // namespace FilterDialogStore

#pragma once
// Drop-down lists and radio buttons of the filter dialogs: a record field
// is an index into a list of the dialog's own texts.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include <windows.h>

namespace ChoiceControls {

// Fills the list with the texts (CP932) and selects the index.
void fillList(HWND dialog, int listId, std::initializer_list<const char*> items, int32_t selected);
void fillList(HWND dialog, int listId, const char* const* items, size_t count, int32_t selected);
void selectItem(HWND dialog, int listId, int32_t selected);
// The selection; the fallback when nothing is selected.
int32_t selection(HWND dialog, int listId, int32_t fallback);
// Checks the button of the index among the ids, clearing the others.
void checkRadio(HWND dialog, std::initializer_list<int> ids, int32_t index);

} // namespace ChoiceControls

#pragma once
// Edit fields that hold tenths of a unit as a number with one decimal
// ("12.5" is 125), their data exchange and range check.
#include <string>

#include "document/dialogs/TenthsText.h"

#include "framework/Dialog.h"

// False leaves the value 0.
bool parseTenths(HWND edit, int& value);
void setTenthsText(HWND edit, int value);

// Loads the field from the value, or reads it back; a text that is no such
// number fails the exchange without a message of its own.
void DDX_Tenths(CDataExchange* dx, int id, int& value);
// Outside min..max: says so, puts the nearer limit into value and the field,
// selects the field and fails the exchange.
void DDV_TenthsRange(CDataExchange* dx, int id, int& value, int minValue, int maxValue);

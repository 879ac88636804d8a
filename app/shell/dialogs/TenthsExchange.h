#pragma once
// Edit fields that hold tenths of a unit as a number with one decimal
// ("12.5" is 125), their data exchange and range check.
#include <string>

#include "framework/Dialog.h"

// "12.5", " 7", "3.", "12 " parse; "1.25", "1a", "12.5 " do not. At most
// the first 9 characters count. False leaves the value 0.
bool parseTenthsText(const char* text, int& value);
bool parseTenths(HWND edit, int& value);
// value / 10 and its tenths digit ("%ld.%01u").
std::string formatTenths(int value);
void setTenthsText(HWND edit, int value);
// "%11.1lf" without its leading blanks.
std::string formatTrimmed(double value);

// Loads the field from the value, or reads it back; a text that is no such
// number fails the exchange without a message of its own.
void DDX_Tenths(CDataExchange* dx, int id, int& value);
// Outside min..max: says so, puts the nearer limit into value and the field,
// selects the field and fails the exchange.
void DDV_TenthsRange(CDataExchange* dx, int id, int& value, int minValue, int maxValue);

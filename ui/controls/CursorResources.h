#pragma once
// Shows a cursor unless it is already the current one.
#include <windows.h>

// A cursor of the program's resources.
void setCursorResource(UINT id);
// A predefined system cursor (IDC_ARROW and the like).
void setSystemCursor(LPCSTR id);

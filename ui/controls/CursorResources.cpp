/*
 * Loads a cursor by resource id or system name and sets it, skipping a failed load and the current
 * cursor.
 */
#include "ui/controls/CursorResources.h"

#include "framework/Globals.h"

namespace {
void show(HCURSOR c)
{
    if (c && ::GetCursor() != c)
        ::SetCursor(c);
}
} // namespace

void setCursorResource(UINT id)
{
    show(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)));
}

void setSystemCursor(LPCSTR id)
{
    show(::LoadCursorA(nullptr, id));
}

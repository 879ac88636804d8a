#pragma once
// What every palette does so that it never keeps the focus or the
// activation, and the tool tips taken from the string table.
#include <functional>
#include <span>

#include "framework/Wnd.h"

// After the default handling of a left-button release: when the focus is
// on the palette's own frame window (or nowhere, for a window without a
// frame), the main frame takes it.
void PaletteOnLButtonUp(CWnd* wnd);
// After the default handling of a right-button release: the main frame
// becomes the active window.
void PaletteOnRButtonUp(CWnd* wnd);
// A control's notification `code` to `to` (nothing without it), as
// WM_NOTIFY with the control's window and id.
void PaletteNotify(CWnd* from, CWnd* to, UINT code);
// A list's context-menu command, by its table: the code the command maps to
// goes to the list's parent, then the main frame becomes active. A command
// not in the table does nothing.
struct MenuNotice {
    UINT command, code;
};
void PaletteMenuNotice(CWnd* list, UINT command, std::span<const MenuNotice> table);
// Where a control of a palette page goes (pixels).
struct ControlPlace {
    UINT id;
    int x, y, w, h;
};
// The page's controls moved and sized as the table says; an id the page
// lacks is passed over.
void PlaceControls(CWnd* page, std::span<const ControlPlace> places);
// A palette's drop-down list closed: the main frame becomes active.
void PaletteOnComboCloseUp(CWnd* wnd);
// The control id of the shown child under a point of the palette's client
// area (the lParam of WM_HELPHITTEST), 0 for none: its help context is
// 0x10000 + id, the palette's own 0x20000 + its template.
int PaletteControlAt(CWnd* wnd, LPARAM point);
// A label whose help is that of the control it names.
struct HelpAlias {
    UINT label, control;
};
// The WM_HELPHITTEST answer for the point: the help context of the control
// under it (through the aliases), else the palette's own.
LRESULT PaletteHelpAt(CWnd* wnd, LPARAM point, UINT templateId, std::span<const HelpAlias> aliases = {});
// TTN_NEEDTEXT of a tool whose id is a window handle: the string resource
// of that window's control id (no text for id 0). True when answered.
bool showStringTableTip(NMHDR* nm, LRESULT* result);
// The same with the string the control's id maps to (none when it maps
// to 0 or below).
bool showStringTableTip(NMHDR* nm, LRESULT* result, const std::function<int(int controlId)>& stringOf);

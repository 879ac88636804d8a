#pragma once
// The tests' way through a tool's settings record: written to the panel
// and read back, or read, changed and written as a stored file would.
#include "ui/palettes/CmdPanelTools.h"

namespace panel_records {

template <class R>
using RecordGet = void (CmdPanelTools::*)(R&) const;
template <class R>
using RecordSet = void (CmdPanelTools::*)(const R&);

// What the panel gives back after taking `r`.
template <class R>
R storedBack(CmdPanelTools& panel, RecordSet<R> set, RecordGet<R> get, const R& r)
{
    (panel.*set)(r);
    R back;
    (panel.*get)(back);
    return back;
}

// The panel's record read, changed by `change` and written back.
template <class R, class Change>
void editRecord(CmdPanelTools& panel, RecordGet<R> get, RecordSet<R> set, Change&& change)
{
    R r;
    (panel.*get)(r);
    change(r);
    (panel.*set)(r);
}

} // namespace panel_records

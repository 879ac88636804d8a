#pragma once
// The messages every dial dialog routes the same way: painting and the
// left-button drag go to its OnPaint, OnLButtonDown, OnMouseMove and
// OnLButtonUp, ahead of whatever else the dialog handles.
#include <initializer_list>
#include <vector>

#include "framework/Wnd.h"

template <class Dlg>
std::vector<fw::MapEntry> dialMessages(std::initializer_list<fw::MapEntry> more = {})
{
    std::vector<fw::MapEntry> entries{
        fw::on<WM_PAINT>(&Dlg::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&Dlg::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&Dlg::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&Dlg::OnLButtonUp),
    };
    entries.insert(entries.end(), more);
    return entries;
}

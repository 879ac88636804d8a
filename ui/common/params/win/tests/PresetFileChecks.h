#pragma once
// What the preset dialogs' tests check after a file the dialog could not
// use: the program's read-failure message was the last box, and the
// focus sits on the dialog's default button, not on the file button that
// Return would press again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "framework/Dialog.h"
#include "framework/TestSeams.h"

namespace preset_file_checks {

inline ::testing::AssertionResult focusOnDefaultButton(CDialog* d, int fileButton)
{
    const LRESULT def = ::SendMessageA(d->m_hWnd, DM_GETDEFID, 0, 0);
    if (HIWORD(def) != DC_HASDEFID)
        return ::testing::AssertionFailure() << "no default button";
    const HWND focus = ::GetFocus();
    if (focus == ::GetDlgItem(d->m_hWnd, fileButton))
        return ::testing::AssertionFailure() << "the file button keeps the focus (the default button is "
                                             << LOWORD(def) << ")";
    if (focus != ::GetDlgItem(d->m_hWnd, int(LOWORD(def))))
        return ::testing::AssertionFailure() << "the focus is on control " << ::GetDlgCtrlID(focus)
                                             << ", the default button is " << LOWORD(def);
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult toldUnreadable()
{
    const auto& boxes = fw::test::Boxes();
    if (boxes.empty())
        return ::testing::AssertionFailure() << "no message";
    if (boxes.back().text != "ﾌｧｲﾙの読み込みに失敗しました")
        return ::testing::AssertionFailure() << "the message was " << boxes.back().text;
    return ::testing::AssertionSuccess();
}

} // namespace preset_file_checks

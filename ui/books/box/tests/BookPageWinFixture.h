#pragma once
// What the book pages' tests stand on: a book box in an owner window and,
// for the channel and selection lists, the box over the fixture document
// with one page shown and its menus recorded in place of a modal track.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/TvkPinsel.h"
#include "framework/TestSeams.h"
#include "ui/books/box/BookPanel.h"
#include "ui/books/box/TvkEleBox.h"
#include "ui/books/box/tests/BookWinFakes.h"

namespace book_win_fakes {

// The greyed items of a menu, in their order.
inline std::vector<UINT> GreyedItems(HMENU menu)
{
    std::vector<UINT> greyed;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        const UINT item = ::GetMenuItemID(menu, i);
        if (item != 0 && item != UINT(-1) && (::GetMenuState(menu, item, MF_BYCOMMAND) & MF_GRAYED))
            greyed.push_back(item);
    }
    return greyed;
}

// The test seams installed and reset, then the box in a pop-up owner with
// room for eight rows of list.
inline void OpenBookBox(CWnd& owner, std::unique_ptr<TvkEleBox>& box)
{
    fw::test::InstallSeams();
    fw::test::Reset();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr));
    box = std::make_unique<TvkEleBox>();
    ASSERT_TRUE(box->Create(&owner));
    box->MoveWindow(0, 0, 272, 21 + 24 + 37 * 8);
}

// The box over the fixture document, with the program's hooks pointing at
// the fixture's panel and engine.
class BookBoxWin : public ::testing::Test {
protected:
    void AttachDocument()
    {
        appHooks().bookPanel = &panel;
        appHooks().engine = &engine;
        box->SetDocument(&doc.image);
    }
    void TearDown() override
    {
        if (box)
            box->SetDocument(nullptr);
        box.reset();
        owner.DestroyWindow();
        fw::test::Reset();
    }

    BookHooks hooks;
    TvkPinsel engine;
    // The document asks the panel whether it is shown as it goes: the panel
    // outlives it.
    BookPanel panel{[this]() -> TvkEleBox* { return box.get(); }};
    FixtureDoc doc;
    CWnd owner;
    std::unique_ptr<TvkEleBox> box;
};

template <class Page, int Tab, Page TvkEleBox::*PageMember>
class BookPageWin : public BookBoxWin {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenBookBox(owner, box));
        box->ShowTab(Tab);
        AttachDocument();
        box->layerPage.list.SelectIndex(0);   // the background
        Page::MenuTrackHook() = [this](UINT id, HMENU sub) {
            menus.push_back(id);
            greyed = GreyedItems(sub);
        };
    }
    void TearDown() override
    {
        Page::MenuTrackHook() = nullptr;
        BookBoxWin::TearDown();
    }
    Page& page() { return (*box).*PageMember; }
    auto& list() { return page().list; }
    void command(UINT id) { page().SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    void click(int x, int y)
    {
        list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        list().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    void idle()
    {
        while (list().IdleUpdate(99)) {
        }
    }

    std::vector<UINT> menus;
    std::vector<UINT> greyed;
};

}   // namespace book_win_fakes

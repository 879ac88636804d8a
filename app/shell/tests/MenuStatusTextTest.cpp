// Every command of every menu in the program's resources shows a status text
// unless it is one of the commands that have none; a new menu item without
// its text fails here.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace menu_status_text_test {

// The commands whose status bar stays empty, as runs of ids.
constexpr std::pair<UINT, UINT> kWithoutText[] = {
    {3610, 3613},   {3620, 3620},   {33025, 33030}, {33281, 33282}, {33288, 33289}, {33295, 33301},
    {33310, 33314}, {33537, 33547}, {33795, 33806}, {34049, 34049}, {34065, 34065}, {34145, 34152},
    {34154, 34154}, {34161, 34161}, {34305, 34320}, {34561, 34562}, {34820, 34821}, {34824, 34848},
    {34858, 34862}, {34869, 34869}, {34872, 34878}, {34884, 34885}, {34895, 34897}, {34900, 34905},
    {34907, 34919}, {34924, 34930}, {34932, 34933}, {34935, 34936}, {34938, 34938}, {34940, 34950},
    {34952, 34954}, {34980, 34987}, {34989, 34989}, {57600, 57607}, {57609, 57609}, {57611, 57611},
    {57616, 57616}, {57632, 57632}, {57634, 57635}, {57637, 57637}, {57643, 57644}, {57649, 57651},
    {57664, 57665}, {59393, 59393},
};

// Both ends of a run belong to it: 34830 lies in 34824 to 34848 and has no text, while 34849 falls
// between two runs and needs one.
bool withoutText(UINT id)
{
    for (const auto& [first, last] : kWithoutText)
        if (id >= first && id <= last)
            return true;
    return false;
}

// Command id -> the menus (by resource id) that hold it.
using Items = std::map<UINT, std::set<UINT_PTR>>;

// Popups are entered recursively and their commands recorded under the resource that holds them,
// so a command in several menus gathers several resource ids. Separators have id 0 and are left
// out.
void collect(HMENU menu, UINT_PTR resource, Items& items)
{
    const int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            collect(sub, resource, items);
            continue;
        }
        const UINT id = ::GetMenuItemID(menu, i);
        if (id != 0 && id != UINT(-1))
            items[id].insert(resource);
    }
}

BOOL CALLBACK addMenu(HMODULE module, LPCSTR, LPSTR name, LONG_PTR out)
{
    // Menus named by a string are passed over, as the map records integer ids. Returning TRUE
    // keeps the enumeration going, here and after a menu that does not load.
    if (!IS_INTRESOURCE(name))
        return TRUE;
    if (HMENU menu = ::LoadMenuA(module, name)) {
        collect(menu, reinterpret_cast<UINT_PTR>(name), *reinterpret_cast<Items*>(out));
        ::DestroyMenu(menu);
    }
    return TRUE;
}

// LoadStringA returns 0 for an id without a string, so a missing text and an empty one both come
// back as "". Texts beyond 511 bytes are cut.
std::string statusText(UINT id)
{
    char text[512] = {};
    const int n = ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof text);
    return std::string(text, n > 0 ? size_t(n) : 0);
}

Items allMenuItems()
{
    Items items;
    ::EnumResourceNamesA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(4) /* RT_MENU */, addMenu,
                         reinterpret_cast<LONG_PTR>(&items));
    return items;
}

TEST(MenuStatusText, EveryMenuCommandHasItsText)
{
    const Items items = allMenuItems();
    // Guards against a failed enumeration: with an empty map the loop below would check nothing
    // and pass.
    ASSERT_GT(items.size(), 200u);
    for (const auto& [id, menus] : items) {
        const std::string text = statusText(id);
        // The list is checked both ways: a listed command that has gained a text fails as well,
        // which keeps the exceptions current.
        if (withoutText(id))
            EXPECT_EQ(text, "") << id << " has a text: take it out of the list";
        else
            EXPECT_NE(text, "") << id << " in menu " << *menus.begin() << " has no status text";
    }
}

TEST(MenuStatusText, TheFilterAndBookToolTexts)
{
    const Items items = allMenuItems();
    const std::pair<UINT, const char*> texts[] = {
        {34082, "カラーバランスを補正します。"},
        {34083, "明るさとコントラストを補正します。"},
        {34129, "ソフトフォーカスがかかったような効果が得られます。"},
        {34130, "ぶれたような効果が得られます。"},
        {34131, "プリズムレンズを通したような効果が得られます。"},
        {34180, "三角形や階調など各種のモザイク処理を行います。"},
        {34193, "タイル状に分割して配置する効果が得られます。"},
        {34194, "画像を正方形のブロックに分割後回転して表示します。"},
        {34195, "パッチワークのような効果が得られます。"},
        {34196, "ビーズに画像を貼り付けたような効果が得られます。"},
        {34197, "ピクセルをサークル状に拡大します。"},
        {505, "ブックツールの表示／非表示を切り替えます。\nﾌﾞｯｸﾂｰﾙ"},
    };
    for (const auto& [id, text] : texts) {
        // The map holds an id once at most, so a count of 1 means that at least one menu offers
        // the command, not that exactly one does.
        EXPECT_EQ(items.count(id), 1u) << id;
        // The whole string is compared, so the row for 505 includes the part after the line break.
        EXPECT_EQ(statusText(id), text) << id;
    }
}

} // namespace menu_status_text_test

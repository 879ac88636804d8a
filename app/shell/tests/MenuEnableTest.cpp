// Every item of the main menu and of the book pages' menus greyed or not by
// its own rule, as the frame or the page sets it when the menu opens: with
// no document, with a fresh document and with all of that document
// selected. The tests walk the real menus, so a new item without its row
// fails here, as does an item whose state strays.
#include "app/main/ProgramCommands.h"
#include "app/shell/tests/StartedProgram.h"
#include "filters/runner/FilterIds.h"
#include "ui/books/channels/TvkEleChannel.h"
#include "ui/books/layers/TvkEleLayer.h"
#include "ui/books/recorder/TvkEleMacro.h"
#include "ui/books/selections/TvkEleSelect.h"
#include "ui/books/undo/TvkEleUndo.h"
#include "framework/App.h"
#include "imagelib/core/Twain.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace menu_enable_test {

enum Situation { kNoDocument, kDocument, kSelection, kSituations };

const char* const kSituationNames[kSituations] = {"no document", "a new document", "everything selected"};

// A row: the item's id and text, and its state in each situation, one
// character each: '+' enabled, '-' greyed, '?' as `depends` answers. The
// notes say what the state hangs on besides the document.
struct Row {
    UINT id;
    const char* text;
    const char* states;
    bool (*depends)(CTarvApp*) = nullptr;
};

bool twainAtStart(CTarvApp* app) { return app->twainPresent != 0; }
bool twainNow(CTarvApp*) { return TwainLIB::IsInstall() != 0; }

const Row kRows[] = {
    // ﾌｧｲﾙ
    {fw::ID_FILE_NEW, "新規作成...(&N)\tCtrl+N", "+++"},
    {fw::ID_FILE_OPEN, "開く(&O)...\tCtrl+O", "+++"},
    {fw::ID_FILE_CLOSE, "閉じる(&C)", "-++"},
    {ID_FILE_CLOSE_ALL, "すべてを閉じる(&L)", "+++"},
    {fw::ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S", "-++"},
    {fw::ID_FILE_SAVE_AS, "名前を付けて保存(&A)...", "-++"},
    {ID_FILE_SAVE_COPY, "複製を保存(&Y)...", "-++"},
    {ID_FILE_REVERT, "復帰(&R)\tCtrl+R", "---"},   // needs the document's path: a new one has none
    {ID_FILE_LOAD_LAYERS, "ﾚｲﾔ読み込み(&L)...", "-++"},
    {ID_FILE_SAVE_LAYER, "ﾚｲﾔ保存(&W)...", "-++"},
    {fw::ID_FILE_PAGE_SETUP, "ﾍﾟｰｼﾞ設定(&R)...", "-++"},   // and not while the preview shows
    {fw::ID_FILE_PRINT_PREVIEW, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)", "-++"},
    {fw::ID_FILE_PRINT, "印刷(&P)...", "-++"},
    {fw::ID_FILE_PRINT_SETUP, "ﾌﾟﾘﾝﾀの設定(&I)...", "+++"},
    {ID_FILE_TWAIN_SELECT, "TWAIN設定...(&U)", "???", twainAtStart},   // a source manager at start-up
    {ID_FILE_TWAIN_ACQUIRE, "TWAIN読み込み...(&E)", "???", twainNow},  // one now
    {fw::ID_FILE_MRU_FILE1, "最近使ったﾌｧｲﾙ", "---"},   // the list is empty on a clean start
    {ID_APP_SETTINGS, "環境設定(&E)...\tCtrl+K", "+++"},
    {fw::ID_APP_EXIT, "終了(&X)", "+++"},
    // 編集
    {ID_EDIT_UNDO_VIEW, "元に戻す(&U)\tCtrl+Z", "--+"},   // select all is a step of the ring
    {ID_EDIT_REDO_VIEW, "繰り返し(&R)\tCtrl+Y", "---"},
    {ID_EDIT_CUT_VIEW, "切り取り(&T)\tCtrl+X", "--+"},
    {ID_EDIT_COPY_VIEW, "ｺﾋﾟｰ(&C)\tCtrl+C", "--+"},
    {ID_EDIT_PASTE_VIEW, "貼り付け(&P)\tCtrl+V", "---"},   // both clipboards empty
    {ID_EDIT_PASTE_NEW, "新規ﾄﾞｷｭﾒﾝﾄへ貼り付け(&N)\tCtrl+U", "---"},
    {ID_EDIT_PASTE_LAYER, "新規ﾚｲﾔへ貼り付け(&L)\tCtrl+L", "---"},
    {ID_EDIT_CLEAR_VIEW, "消去(&E)\tDEL", "--+"},
    {ID_EDIT_DUPLICATE, "複製(&D)\tCtrl+D", "--+"},
    {ID_EDIT_FILL, "塗りつぶし(&F)...\tCtrl+F", "-++"},
    {ID_EDIT_DRAW_BORDER, "境界線を描く(&K)...", "--+"},
    {ID_EDIT_REDUCE_COLORS, "減色処理", "---"},
    // ｱﾚﾝｼﾞ: the transforms need a selection or a float on a layer
    {ID_ARRANGE_FLIP_VERTICAL, "上下反転(&V)", "--+"},
    {ID_ARRANGE_FLIP_HORIZONTAL, "左右反転(&H)", "--+"},
    {ID_ARRANGE_ROTATE180, "180度回転(&O)", "--+"},
    {ID_ARRANGE_ROTATE_RIGHT, "右90度(&1)", "--+"},
    {ID_ARRANGE_ROTATE_LEFT, "左90度(&2)", "--+"},
    {ID_ARRANGE_FREE_ROTATE, "ﾏｳｽで自由に回転(&F)", "--+"},
    {ID_ARRANGE_ROTATE_ANGLE, "角度指定回転(&R)...", "--+"},
    {ID_ARRANGE_FREE_SCALE, "拡大･縮小(&S)", "--+"},
    {ID_ARRANGE_SLANT, "平行四辺形(&K)", "--+"},
    {ID_ARRANGE_TRAPEZOID, "台形(&P)", "--+"},
    {ID_ARRANGE_FREE_TRANSFORM, "自由な形に(&D)", "--+"},
    {ID_ARRANGE_SCALE_SIZE, "倍率指定拡大･縮小(&Z)...", "--+"},
    // 選択範囲
    {ID_SELECT_ALL, "すべてを選択(&A)\tCtrl+A", "-++"},
    {ID_SELECT_NONE, "選択範囲の解除(&N)\tESC", "--+"},
    {ID_SELECT_INVERT, "選択範囲の反転(&I)", "--+"},
    {ID_SELECT_COLOR_ADD, "指定した色域を選択範囲にする(&C)...", "-++"},
    {ID_SELECT_COLOR_REMOVE, "指定した色域を選択範囲から除く(&O)...", "-++"},
    {ID_SELECT_GROW, "選択範囲の拡張(&G)\tCtrl+B", "--+"},
    {ID_SELECT_SIMILAR, "近似色の選択(&N)\tCtrl+M", "--+"},
    {ID_SELECT_TO_FLOAT, "選択範囲をﾌﾛｰﾄにする(&F)", "--+"},
    {ID_SELECT_TO_FLOAT_ALL, "選択範囲を串刺しﾌﾛｰﾄにする(&S)", "--+"},
    {ID_SELECT_DROP_FLOAT, "ﾌﾛｰﾄの解除(&E)\tCtrl+E", "---"},   // needs a float
    {ID_SELECT_FEATHER, "境界をぼかす(&H)...", "--+"},
    {ID_SELECT_BORDER, "境界線(&B)...", "--+"},
    {ID_SELECT_EXPAND, "拡張(&E)...", "--+"},
    {ID_SELECT_CONTRACT, "縮小(&C)...", "--+"},
    {ID_SELECT_MATTING, "ﾏｯﾃｨﾝｸﾞ(&M)...", "---"},   // needs a float
    {ID_SELECT_TO_LAYER, "選択範囲を新規ﾚｲﾔにする(&L)\tCtrl+I", "--+"},
    {ID_PATH_TO_SELECTION, "ﾊﾟｽを選択範囲にする(&S)", "---"},   // needs a path
    {ID_PATH_FILL, "ﾊﾟｽを塗りつぶす(&I)...", "---"},
    {ID_PATH_TRACE, "ﾊﾟｽをﾍﾟﾝでﾄﾚｰｽする(&W)", "---"},
    // ﾄﾞｷｭﾒﾝﾄ
    {ID_DOC_DUPLICATE, "ﾄﾞｷｭﾒﾝﾄ複製(&O)", "-++"},
    {ID_DOC_RESOLUTION, "画像解像度(&I)...", "-++"},
    {ID_DOC_IMAGE_SIZE, "画像ｻｲｽﾞ(&S)...", "-++"},
    {ID_DOC_CROP, "選択範囲外を削除(&R)", "--+"},
    {ID_DOC_TRIM, "余白を削除(&A)", "-++"},
    {ID_DOC_ROTATE180, "180度回転(&O)", "-++"},
    {ID_DOC_ROTATE_LEFT, "左90度(&2)", "-++"},
    {ID_DOC_ROTATE_RIGHT, "右90度(&1)", "-++"},
    {ID_DOC_MIRROR, "左右反転(&L)", "-++"},
    {ID_DOC_FLIP, "上下反転(&U)", "-++"},
    {ID_DOC_DEPTH48, "&48ﾋﾞｯﾄ(281兆色)", "-++"},
    {ID_DOC_DEPTH24, "&24ﾋﾞｯﾄ(1600万色)", "-++"},
    // ﾌｨﾙﾀ: the re-run needs a filter run before; every other item is a
    // filter of the document (the family below)
    {unsigned(kFilterRerunId), "ﾌｨﾙﾀの再実行(&F)\tCtrl+G", "---"},
    // ﾂｰﾙ: the generators need a colour layer as the target
    {ID_TOOL_3DSTRING, "3D文字(&D)...", "-++"},
    {ID_TOOL_MAPPING, "ﾏｯﾋﾟﾝｸﾞ(&M)...", "-++"},
    {ID_TOOL_FRACTAL, "ﾌﾗｸﾀﾙ(&F)...", "-++"},
    {ID_TOOL_GRADATION, "ｸﾞﾗﾃﾞｰｼｮﾝ(&G)...", "-++"},
    {34891, "ﾂｰﾙﾎﾞｯｸｽ(&T)...", "+++"},
    // 表示
    {ID_VIEW_ZOOMIN, "ｽﾞｰﾑｲﾝ(&I)\tCtrl++", "-++"},
    {ID_VIEW_ZOOMOUT, "ｽﾞｰﾑｱｳﾄ(&O)\tCtrl+-", "-++"},
    {ID_VIEW_FITWIDTH, "横ﾌｨｯﾄ(&X)", "-++"},
    {ID_VIEW_FITHEIGHT, "縦ﾌｨｯﾄ(&Y)", "-++"},
    {ID_VIEW_FITWINDOW, "ｳｨﾝﾄﾞｳｻｲｽﾞの最適化(&J)\tCtrl+J", "-++"},   // the window neither maximised nor iconic
    {ID_VIEW_TOOLBOX, "ﾂｰﾙﾎﾞｯｸｽ(&T)", "+++"},
    {ID_VIEW_BOOKBAR, "ﾌﾞｯｸﾂｰﾙ(&K)", "---"},   // only while the book box lives in the bar
    {fw::ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", "+++"},
    {ID_VIEW_STANDARD, "標準(&N)", "---"},   // only in the viewer mode
    {ID_VIEW_VIEWER, "ﾋﾞｭｰｱｰ(&V)", "+++"},
    {ID_VIEW_RULERS, "ﾙｰﾗｰ(&R)", "-++"},
    {ID_VIEW_SELECTION_BORDER, "選択境界線の表示(&S)\tCtrl+H", "-++"},
    {ID_VIEW_GRID, "ｸﾞﾘｯﾄﾞ(&G)...", "-++"},
    {ID_VIEW_SNAP, "ｽﾅｯﾌﾟｵﾝ(&S)", "-++"},
    // ﾚｺｰﾀﾞ: while nothing records (the recorders of the menu, below)
    {34924, "ﾊﾞｯﾁ処理(&B)...", "+++"},
    // ｳｨﾝﾄﾞｳ: something to arrange
    {fw::ID_WINDOW_CASCADE, "重ねて表示(&C)", "-++"},
    {fw::ID_WINDOW_TILE_HORZ, "並べて表示(&T)", "-++"},
    {fw::ID_WINDOW_ARRANGE, "ｱｲｺﾝの整列(&A)", "-++"},
    // ﾍﾙﾌﾟ
    {fw::ID_APP_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報(&A)...", "+++"},
};

// Families whose items follow one rule: every filter of the Filter menu
// works on the document; every recorder the Recorder menu lists runs while
// nothing records.
constexpr int kFilterMenu = 5;
constexpr int kRecorderMenu = 8;
constexpr UINT kFirstRecorderItem = 34955, kLastRecorderItem = 34974;

// The book pages' menus. The layer book's two menus (its button's and its
// list's) grey alike, by the list's group and chosen layer: a new document
// shows its one layer, chosen.
const Row kLayerBookRows[] = {
    {34820, "新規画像ﾚｲﾔ(背景)", "-++"},
    {34821, "新規画像ﾚｲﾔ(透明)", "-++"},
    {34919, "新規ｸﾞﾙｰﾌﾟﾌｫﾙﾀﾞ", "-++"},
    {34869, "階調の反転", "-++"},
    {34872, "ﾄｰﾝｶｰﾌﾞ", "-++"},
    {34873, "ｶﾗｰﾊﾞﾗﾝｽ", "-++"},
    {34874, "明るさ・ｺﾝﾄﾗｽﾄ", "-++"},
    {34875, "色相を変換", "-++"},
    {34876, "単一色相に変換", "-++"},
    {34877, "すべての色相を変換", "-++"},
    {34878, "ｸﾞﾚｰ化", "-++"},
    {34824, "切り取り", "---"},   // the group's last layer stays
    {34825, "ｺﾋﾟｰ", "-++"},
    {34826, "貼り付け", "---"},   // the layer clipboard is empty
    {34827, "削除", "---"},
    {34828, "複製", "-++"},
    {34982, "ﾚｲﾔ属性の変更", "-++"},
    {34829, "ﾚｲﾔの結合", "---"},   // needs two visible layers
    {34980, "ｸﾞﾙｰﾌﾟの統合", "---"},   // needs a folder chosen
    {34830, "画像の統合", "---"},   // one plain colour layer is flat already
    {34831, "ｸﾞﾙｰﾌﾟ化", "-++"},
    {34832, "ｸﾞﾙｰﾌﾟ解除", "---"},
    {34981, "ﾚｲﾔを上の階層へ", "---"},   // the layer is at the top level
};

// The channel book's menus: its button's greys the display mask without a
// layer, its list's only where a mask exists; the chosen row is not the
// mask's and no mask is held.
const Row kChannelButtonRows[] = {
    {34917, "表示ﾏｽｸ", "-++"},
    {34952, "切り取り", "---"},
    {34953, "ｺﾋﾟｰ", "---"},
    {34954, "貼り付け", "---"},
    {34918, "削除", "---"},
};
const Row kChannelListRows[] = {
    {34917, "表示ﾏｽｸ", "+++"},
    {34952, "切り取り", "---"},
    {34953, "ｺﾋﾟｰ", "---"},
    {34954, "貼り付け", "---"},
    {34918, "削除", "---"},
};

// The selection book: recording needs a selection; nothing is recorded yet.
const Row kSelectionBookRows[] = {
    {34914, "記録", "--+"},
    {34915, "呼びだし", "---"},
    {34916, "削除", "---"},
};

// The undo book: a snapshot needs a document; none is taken yet.
const Row kUndoBookRows[] = {
    {34911, "記録", "-++"},
    {34912, "呼びだし", "---"},
    {34913, "削除", "---"},
};

// The recorder book while nothing records, with no recorder chosen and
// nothing on its clipboard.
const Row kRecorderBookRows[] = {
    {34900, "新規ﾚｺｰﾀﾞ", "+++"},
    {34901, "切り取り", "---"},
    {34902, "ｺﾋﾟｰ", "---"},
    {34903, "貼り付け", "---"},
    {34904, "削除", "---"},
    {34905, "複製", "---"},
    {34907, "読み込み", "+++"},
    {34908, "保存", "+++"},
    {34909, "置き換え", "+++"},
    {34910, "初期値に戻す", "+++"},
};

// An item as its menu shows it.
struct Item {
    int top;   // index in the menu bar
    UINT id;
    std::string text;
    bool enabled;
};

std::string textAt(HMENU menu, int i)
{
    char text[256] = "";
    ::GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    return text;
}

// The items of a menu and of its popups; with a frame given, each popup is
// first updated by the frame as when it opens.
void collect(HMENU menu, int index, int top, HWND frame, std::vector<Item>& out)
{
    if (frame)
        ::SendMessageA(frame, WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(index, 0));
    for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            collect(sub, i, top, frame, out);
            continue;
        }
        const UINT id = ::GetMenuItemID(menu, i);
        // Separators, and the window list the frame keeps itself.
        if (id == 0 || id == UINT(-1) || id >= fw::FIRST_MDICHILD)
            continue;
        const UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
        out.push_back({top, id, textAt(menu, i), (state & (MF_GRAYED | MF_DISABLED)) == 0});
    }
}

template <size_t N>
const Row* rowOf(const Row (&rows)[N], UINT id)
{
    for (const Row& r : rows)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Each row's item appears in the menu.
template <size_t N>
void expectEveryRowSeen(const Row (&rows)[N], const std::vector<Item>& items)
{
    for (const Row& r : rows) {
        bool found = false;
        for (const Item& item : items)
            found = found || item.id == r.id;
        EXPECT_TRUE(found) << "no item " << r.id << " " << r.text << " in the menu";
    }
}

class MenuEnable : public shell_test::StartedProgram {
protected:
    static void SetUpTestSuite() { CTarvApp::AddStartupHook(registerProgramCommands); }
    void SetUp() override
    {
        // A clean start: no recent files, no filter run, empty clipboards.
        ownStart = true;
        resetFilterIdsForTest();
        StartedProgram::SetUp();
        if (HasFatalFailure())
            return;
        if (::OpenClipboard(main->GetSafeHwnd())) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    void TearDown() override
    {
        ReleaseBookMenus();
        StartedProgram::TearDown();
        resetFilterIdsForTest();
    }

    // Every item of the menu bar against its row, after the frame's update.
    void Check(Situation s)
    {
        SCOPED_TRACE(kSituationNames[s]);
        HMENU bar = ::GetMenu(main->GetSafeHwnd());
        ASSERT_NE(bar, nullptr);
        std::vector<Item> items;
        for (int i = 0, n = ::GetMenuItemCount(bar); i < n; ++i) {
            EXPECT_EQ(::GetMenuState(bar, UINT(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), 0u)
                << "the menu " << textAt(bar, i) << " is greyed";
            if (HMENU popup = ::GetSubMenu(bar, i))
                collect(popup, i, i, main->GetSafeHwnd(), items);
        }
        ASSERT_GT(items.size(), 150u);
        for (const Item& item : items) {
            const Row* row = rowOf(kRows, item.id);
            bool expected;
            if (row) {
                EXPECT_EQ(item.text, row->text) << item.id;
                const char c = row->states[s];
                expected = c == '?' ? row->depends(app) : c == '+';
            } else if (item.top == kFilterMenu) {
                expected = s != kNoDocument;
            } else if (item.top == kRecorderMenu && item.id >= kFirstRecorderItem && item.id <= kLastRecorderItem) {
                expected = true;
            } else {
                ADD_FAILURE() << "no row for " << item.id << " " << item.text;
                continue;
            }
            EXPECT_EQ(item.enabled, expected)
                << item.id << " " << item.text << (item.enabled ? " is enabled" : " is greyed");
        }
        expectEveryRowSeen(kRows, items);
    }

    // A book page's menu as the page greys it on opening, against its rows.
    template <size_t N>
    void CheckBook(Situation s, const char* name, const Row (&rows)[N], const std::function<void()>& open,
                   std::vector<Item>& items)
    {
        SCOPED_TRACE(std::string(kSituationNames[s]) + ", " + name);
        items.clear();
        open();
        ASSERT_FALSE(items.empty()) << "the menu did not open";
        for (const Item& item : items) {
            const Row* row = rowOf(rows, item.id);
            if (!row) {
                ADD_FAILURE() << "no row for " << item.id << " " << item.text;
                continue;
            }
            EXPECT_EQ(item.text, row->text) << item.id;
            EXPECT_EQ(item.enabled, row->states[s] == '+')
                << item.id << " " << item.text << (item.enabled ? " is enabled" : " is greyed");
        }
        expectEveryRowSeen(rows, items);
    }

    // Every book page's menu, each opened as its button or its list opens it
    // and read where the page would track it.
    void CheckBooks(Situation s)
    {
        CTarvCmdPanel* panel = getCmdPanel();
        ASSERT_NE(panel, nullptr);
        TvkEleBox& box = panel->bookBox;
        std::vector<Item> items;
        auto take = [&items](UINT, HMENU sub) { collect(sub, 0, 0, nullptr, items); };
        auto takeSub = [&items](HMENU sub) { collect(sub, 0, 0, nullptr, items); };
        const POINT at{10, 10};
        TvkEleLayer::MenuTrackHook() = take;
        TvkEleChannel::MenuTrackHook() = take;
        TvkEleSelect::MenuTrackHook() = take;
        TvkEleUndo::MenuTrackHook() = takeSub;
        TvkEleMacro::MenuTrackHook() = takeSub;
        CheckBook(s, "layer book button", kLayerBookRows, [&] { box.layerPage.TrackMenu(536, &at); }, items);
        CheckBook(s, "layer list", kLayerBookRows, [&] { box.layerPage.TrackMenu(612, &at); }, items);
        CheckBook(s, "channel book button", kChannelButtonRows,
                  [&] { box.channelPage.TrackMenu(535, at, false); }, items);
        CheckBook(s, "channel list", kChannelListRows, [&] { box.channelPage.TrackMenu(613, at, true); }, items);
        CheckBook(s, "selection book", kSelectionBookRows, [&] { box.selectPage.TrackMenu(at); }, items);
        CheckBook(s, "undo book", kUndoBookRows, [&] { box.undoPage.TrackMenu(&at); }, items);
        CheckBook(s, "recorder book", kRecorderBookRows, [&] { box.macroPage.TrackMenu(&at); }, items);
        ReleaseBookMenus();
    }
    // The pages track their menus themselves again.
    static void ReleaseBookMenus()
    {
        TvkEleLayer::MenuTrackHook() = nullptr;
        TvkEleChannel::MenuTrackHook() = nullptr;
        TvkEleSelect::MenuTrackHook() = nullptr;
        TvkEleUndo::MenuTrackHook() = nullptr;
        TvkEleMacro::MenuTrackHook() = nullptr;
    }
};

TEST_F(MenuEnable, EveryItemFollowsItsRuleWithoutADocumentWithOneAndWithASelection)
{
    // The families sit where the table looks for them.
    EXPECT_EQ(textAt(::GetMenu(main->GetSafeHwnd()), kFilterMenu), "ﾌｨﾙﾀ(&L)");
    EXPECT_EQ(textAt(::GetMenu(main->GetSafeHwnd()), kRecorderMenu), "ﾚｺｰﾀﾞ(&R)");
    Check(kNoDocument);
    CheckBooks(kNoDocument);

    app->NewDocument(false, false, nullptr, 0);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    shell_test::settleAtFullSize(view);
    ASSERT_FALSE(main->engine.pathToolCurrent());
    ASSERT_FALSE(main->engine.hasSelection());
    Check(kDocument);
    CheckBooks(kDocument);

    command(ID_SELECT_ALL);
    for (int i = 0; i < 400 && !main->engine.hasSelection(); ++i)
        shell_test::pump(5);
    ASSERT_TRUE(main->engine.hasSelection());
    Check(kSelection);
    CheckBooks(kSelection);
}

// Every menu of the program's resources has its place: the menu bar and the
// book pages' menus in the table above, the others named with what greys
// them, so that a new menu fails here until it is placed.
BOOL CALLBACK addMenuId(HMODULE, LPCSTR, LPSTR name, LONG_PTR out)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<UINT>*>(out)->push_back(UINT(reinterpret_cast<UINT_PTR>(name)));
    return TRUE;
}

TEST(MenuEnableResources, EveryMenuOfTheProgramHasItsPlace)
{
    struct Placed {
        UINT id;
        const char* where;
    };
    const Placed placed[] = {
        {128, "the menu bar: the table"},
        {532, "the recorder book: the table"},
        {533, "the undo book: the table"},
        {534, "the selection book: the table"},
        {535, "the channel book's button: the table"},
        {613, "the channel list: the table"},
        {536, "the layer book's button: the table"},
        {612, "the layer list: the table"},
        {183, "the layer list's blend modes: built as it opens, none greyed"},
        {184, "the brush list: greyed by the cell under the pointer and the line mode"},
        {185, "the colour samples: none greyed"},
        {610, "the colour box's texture folder: none greyed"},
        {611, "the tone texture folder: none greyed"},
        {614, "the image hose folder: none greyed"},
        {298, "the gradation editor's stops: greyed by the stop inside its dialog"},
        {299, "the gradation editor's presets: greyed by the cell inside its dialog"},
        {315, "the lighting dialog's lights: inside its dialog"},
    };
    std::vector<UINT> ids;
    ::EnumResourceNamesA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(4) /* RT_MENU */, addMenuId,
                         reinterpret_cast<LONG_PTR>(&ids));
    for (UINT id : ids) {
        bool found = false;
        for (const Placed& p : placed)
            found = found || p.id == id;
        EXPECT_TRUE(found) << "menu " << id << " has no place here";
    }
    for (const Placed& p : placed) {
        bool found = false;
        for (UINT id : ids)
            found = found || p.id == id;
        EXPECT_TRUE(found) << "no menu " << p.id << " (" << p.where << ") in the program";
    }
}

} // namespace menu_enable_test

// Dialogs: the own modal loop, data exchange with range checks and the
// given messages, keyboard cancel and accept, modeless pages.
#include "framework/App.h"
#include "framework/Controls.h"
#include "framework/Afx.h"
#include "framework/Dialog.h"

#include "framework/tests/TestIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

CWinApp theApp;
std::vector<std::string> g_messages;

void Record(const char* text) { g_messages.push_back(text); }

constexpr UINT WM_STEP = WM_APP + 1;

// A values dialog that runs a script of steps, one per posted WM_STEP.
class ValuesDlg : public CDialog {
    FW_MESSAGE_MAP(ValuesDlg, CDialog);

public:
    ValuesDlg(CWnd* parent = nullptr) : CDialog(IDD_VALUES, parent) {}

    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, IDC_COMBO, combo);
        DDX_Text(dx, IDC_NUMBER, number);
        DDV_MinMaxInt(dx, number, -359, 359);
        DDX_Text(dx, IDC_REAL, real);
        DDV_MinMaxDouble(dx, real, 0.0625, 1600.0);
        DDX_Text(dx, IDC_NAME, name);
        DDV_MaxChars(dx, name, 8);
        DDX_Check(dx, IDC_CHECK, check);
        DDX_CBIndex(dx, IDC_COMBO, comboIndex);
    }
    bool OnInitDialog() override
    {
        ++initCount;
        if (comboItems) {
            for (const char* s : {"一", "二", "三"})
                ::SendDlgItemMessageA(m_hWnd, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        CDialog::OnInitDialog();
        if (endAtInit)
            EndDialog(endAtInit);
        else if (!steps.empty())
            PostMessage(WM_STEP);
        return true;
    }
    LRESULT OnStep(WPARAM, LPARAM)
    {
        if (next < steps.size()) {
            steps[next++](this);
            if (next < steps.size())
                PostMessage(WM_STEP);
        }
        return 0;
    }
    void OnDestroy()
    {
        destroyOrder.push_back("destroy");
        ownerEnabledAtDestroy = !m_pParentWnd || ::IsWindowEnabled(m_pParentWnd->m_hWnd);
        Default();
    }
    int OnCreate(LPCREATESTRUCTA cs)
    {
        ++createCount;
        return CDialog::OnCreate(cs);
    }
    void OnNcDestroy()
    {
        destroyOrder.push_back("ncdestroy");
        Default();
    }
    void SetText(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    void Post(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { PostMessage(msg, wp, lp); }

    CComboBox combo;
    int number = 0;
    double real = 1.0;
    CString name;
    int check = 0;
    int comboIndex = 1;
    bool comboItems = true;
    int endAtInit = 0;
    int initCount = 0;
    int createCount = 0;
    std::vector<std::function<void(ValuesDlg*)>> steps;
    size_t next = 0;
    std::vector<std::string> destroyOrder;
    bool ownerEnabledAtDestroy = false;
    std::vector<bool> openAfterOk;
};

FW_MESSAGES(ValuesDlg)
{
    return {
        fw::raw(WM_STEP, &ValuesDlg::OnStep),
        fw::on<WM_CREATE>(&ValuesDlg::OnCreate),
        fw::on<WM_DESTROY>(&ValuesDlg::OnDestroy),
        fw::on<WM_NCDESTROY>(&ValuesDlg::OnNcDestroy),
    };
}

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    }
    static void TearDownTestSuite() { owner.DestroyWindow(); }
    void SetUp() override
    {
        g_messages.clear();
        fw::g_ddxMessageHook = Record;
    }
    static CWnd owner;
};
CWnd DialogTest::owner;

} // namespace

TEST_F(DialogTest, EndDialogFromInitDialog)
{
    ValuesDlg dlg(&owner);
    dlg.endAtInit = 7;
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_EQ(dlg.initCount, 1);
    EXPECT_EQ(dlg.destroyOrder, (std::vector<std::string>{"destroy", "ncdestroy"}));
    EXPECT_TRUE(dlg.ownerEnabledAtDestroy);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogTest, FailedCheckKeepsTheDialogOpen)
{
    ValuesDlg dlg(&owner);
    dlg.steps = {
        [](ValuesDlg* d) { d->SetText(IDC_NUMBER, "abc"); d->Post(WM_COMMAND, IDOK); },
        [](ValuesDlg* d) { d->openAfterOk.push_back(::IsWindow(d->m_hWnd) && ::IsWindowVisible(d->m_hWnd)); },
        [](ValuesDlg* d) { d->SetText(IDC_NUMBER, "360"); d->Post(WM_COMMAND, IDOK); },
        [](ValuesDlg* d) { d->openAfterOk.push_back(::IsWindow(d->m_hWnd)); },
        [](ValuesDlg* d) { d->SetText(IDC_NUMBER, "-359"); d->SetText(IDC_REAL, "0.01"); d->Post(WM_COMMAND, IDOK); },
        [](ValuesDlg* d) { d->SetText(IDC_REAL, "1600"); d->SetText(IDC_NAME, "123456789"); d->Post(WM_COMMAND, IDOK); },
        [](ValuesDlg* d) {
            d->SetText(IDC_NAME, "名前");
            ::CheckDlgButton(d->m_hWnd, IDC_CHECK, BST_CHECKED);
            ::SendDlgItemMessageA(d->m_hWnd, IDC_COMBO, CB_SETCURSEL, 2, 0);
            d->Post(WM_COMMAND, IDOK);
        },
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.openAfterOk, (std::vector<bool>{true, true}));
    ASSERT_EQ(g_messages.size(), 4u);
    EXPECT_EQ(g_messages[0], "整数を入力してください。");
    EXPECT_EQ(g_messages[1], "-359 から 359 までの整数を入力してください。");
    EXPECT_EQ(g_messages[2], "0.0625 から 1600 までの数値を入力してください。");
    EXPECT_EQ(g_messages[3], "8 文字以内で入力してください。");
    EXPECT_EQ(dlg.number, -359);
    EXPECT_EQ(dlg.real, 1600.0);
    EXPECT_EQ(dlg.name, CString("名前"));
    EXPECT_EQ(dlg.check, 1);
    EXPECT_EQ(dlg.comboIndex, 2);
}

TEST_F(DialogTest, InitialValuesReachTheControls)
{
    ValuesDlg dlg(&owner);
    dlg.number = 42;
    dlg.real = 0.0625;
    dlg.name = "表示";
    dlg.check = 1;
    std::string seen;
    dlg.steps = {[&seen](ValuesDlg* d) {
        char buf[64];
        ::GetDlgItemTextA(d->m_hWnd, IDC_NUMBER, buf, sizeof buf);
        seen = buf;
        ::GetDlgItemTextA(d->m_hWnd, IDC_REAL, buf, sizeof buf);
        seen += std::string("|") + buf;
        ::GetDlgItemTextA(d->m_hWnd, IDC_NAME, buf, sizeof buf);
        seen += std::string("|") + buf;
        seen += ::IsDlgButtonChecked(d->m_hWnd, IDC_CHECK) ? "|x" : "|-";
        seen += "|" + std::to_string(d->combo.GetCurSel());
        d->EndDialog(IDCANCEL);
    }};
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(seen, "42|0.0625|表示|x|1");
    EXPECT_EQ(dlg.number, 42);   // cancel leaves the holder unchanged
}

TEST_F(DialogTest, KeyboardAndCloseBox)
{
    struct Case { const char* what; std::function<void(ValuesDlg*)> act; INT_PTR result; };
    const Case cases[] = {
        {"escape", [](ValuesDlg* d) {
             HWND edit = ::GetDlgItem(d->m_hWnd, IDC_NUMBER);
             ::SetFocus(edit);
             ::PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
         }, IDCANCEL},
        {"enter", [](ValuesDlg* d) {
             HWND edit = ::GetDlgItem(d->m_hWnd, IDC_NUMBER);
             ::SetFocus(edit);
             ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
         }, IDOK},
        {"close box", [](ValuesDlg* d) { d->Post(WM_SYSCOMMAND, SC_CLOSE); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ValuesDlg dlg(&owner);
        dlg.steps = {c.act};
        EXPECT_EQ(dlg.DoModal(), c.result);
    }
}

TEST_F(DialogTest, EndDialogInsideANestedPump)
{
    ValuesDlg dlg(&owner);
    dlg.steps = {[](ValuesDlg* d) {
        d->EndDialog(5);
        // A handler's own pump keeps the layer sane.
        MSG msg;
        for (int i = 0; i < 20 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }};
    EXPECT_EQ(dlg.DoModal(), 5);
}

TEST_F(DialogTest, HolderWithoutAWindow)
{
    ValuesDlg dlg;
    dlg.number = 3;
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.number, 3);
}

TEST_F(DialogTest, MissingTemplateFails)
{
    CDialog dlg(4321, &owner);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogTest, ModelessChildPage)
{
    ValuesDlg page;
    page.comboItems = false;
    ASSERT_TRUE(page.Create(IDD_BAR, &owner));
    EXPECT_EQ(::GetParent(page.m_hWnd), owner.m_hWnd);
    EXPECT_EQ(page.initCount, 1);
    EXPECT_EQ(page.createCount, 1);   // a dialog's WM_CREATE reaches the object
    EXPECT_TRUE(page.DestroyWindow());
    EXPECT_EQ(page.destroyOrder, (std::vector<std::string>{"destroy", "ncdestroy"}));
}

TEST_F(DialogTest, HelpHitTestAnswersControlOrTemplate)
{
    ValuesDlg page;
    page.comboItems = false;
    ASSERT_TRUE(page.Create(IDD_BAR, &owner));
    CRect r;
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, IDC_BARBUTTON), &r);
    page.ScreenToClient(&r);
    CPoint inside = r.CenterPoint();
    EXPECT_EQ(page.SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(inside.x, inside.y)), 0x10000 + IDC_BARBUTTON);
    CRect client;
    page.GetClientRect(&client);
    EXPECT_EQ(page.SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(client.right - 2, client.bottom - 2)), 0x20000 + IDD_BAR);
    page.DestroyWindow();
}

// The Explorer dialog's object is the hook child: its parent is the system dialog.
TEST_F(DialogTest, FileDialogAttachesToTheHookChild)
{
    struct Picker : CFileDialog {
        Picker() : CFileDialog(true, nullptr, nullptr, OFN_HIDEREADONLY, "画像 (*.qvf)|*.qvf|すべて (*.*)|*.*||") {}
        bool OnInitDialog() override
        {
            CFileDialog::OnInitDialog();
            ++inits;
            HWND parent = ::GetParent(m_hWnd);
            char cls[32] = "";
            ::GetClassNameA(parent, cls, sizeof cls);
            parentClass = cls;
            okButton = ::GetDlgItem(parent, IDOK) != nullptr;
            ::PostMessageA(parent, WM_COMMAND, IDCANCEL, 0);
            return true;
        }
        int inits = 0;
        std::string parentClass;
        bool okButton = false;
    } picker;
    picker.m_pParentWnd = &owner;
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    EXPECT_EQ(picker.inits, 1);
    EXPECT_EQ(picker.parentClass, "#32770");
    EXPECT_TRUE(picker.okButton);
    EXPECT_EQ(picker.m_hWnd, nullptr);
}

TEST(DataExchange, ParseInt)
{
    struct Case { const char* text; bool ok; long long value; };
    const Case cases[] = {
        {"12", true, 12}, {" -7 ", true, -7}, {"+3", true, 3}, {"", false, 0}, {"1.5", false, 0},
        {"abc", false, 0}, {"12x", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        long long v = 0;
        EXPECT_EQ(fw::ParseInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    double d = 0;
    EXPECT_TRUE(fw::ParseReal("-359.99", d));
    EXPECT_EQ(d, -359.99);
    EXPECT_FALSE(fw::ParseReal("1e999", d));
    EXPECT_FALSE(fw::ParseReal("x", d));
}

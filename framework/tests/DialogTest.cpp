// Dialogs: the own modal loop, data exchange with range checks and the
// given messages, keyboard cancel and accept, modeless pages.
#include "framework/App.h"
#include "framework/Controls.h"
#include "framework/Afx.h"
#include "framework/Dialog.h"
#include "framework/MessageText.h"
#include "framework/String.h"
#include "framework/TestSeams.h"
#include "framework/testing/FrontDialog.h"
#include "framework/Thread.h"

#include "framework/tests/TestIds.h"
#include "framework/tests/TestMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace dialog_test {

// Copies the texts of the recorded message boxes in the order of the list, so that a test can
// compare them with expected strings in one go.
std::vector<std::string> Messages()
{
    std::vector<std::string> texts;
    for (const fw::test::Box& b : fw::test::Boxes())
        texts.push_back(b.text);
    return texts;
}

// A private number from the application range, so it cannot collide with a system message or a
// control's command.
constexpr UINT WM_STEP = WM_APP + 1;

// A values dialog that runs a script of steps, one per posted WM_STEP.
class ValuesDlg : public CDialog {
    FW_MESSAGE_MAP(ValuesDlg, CDialog);

public:
    ValuesDlg(CWnd* parent = nullptr) : CDialog(IDD_VALUES, parent) {}

    // Serves both directions: at the start it fills the controls from the members, at OK it reads
    // them back. Each check stands right after the exchange of its own field, because it judges
    // the value that exchange has just read.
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
        // The items must be in the list before the base class runs the first exchange, which
        // selects comboIndex; in an empty list index 1 could not be selected.
        if (comboItems) {
            for (const char* s : {"一", "二", "三"})
                ::SendDlgItemMessageA(m_hWnd, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        CDialog::OnInitDialog();
        // A nonzero endAtInit ends the dialog before its loop has run and takes precedence over
        // the script. Otherwise the first step is posted, so it runs from the loop after this
        // method has returned.
        if (endAtInit)
            EndDialog(endAtInit);
        else if (!steps.empty())
            PostMessage(WM_STEP);
        return true;
    }
    // Runs one step and posts the next only after it has returned. What a step posts, such as an
    // OK command, is therefore ahead in the queue and handled before the following step looks at
    // the result.
    LRESULT OnStep(WPARAM, LPARAM)
    {
        if (next < steps.size()) {
            // The index moves on before the call, because a step may open another dialog or pump
            // messages itself; a WM_STEP arriving meanwhile would not run the same step twice.
            steps[next++](this);
            if (next < steps.size())
                PostMessage(WM_STEP);
        }
        return 0;
    }
    // Records the order of the closing messages and whether the owner is enabled at this moment.
    // An owner still disabled here could not be activated when the dialog goes, and Windows would
    // bring another window forward.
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
    // Queued rather than sent, so the step returns before the dialog acts on the message.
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
    // One entry for each step that looks whether the dialog survived the OK before it.
    std::vector<bool> openAfterOk;
};

FW_MESSAGES(ValuesDlg)
{
    // raw hands the handler the bare WPARAM and LPARAM; the on entries give it arguments made for
    // the message, such as the creation structure for WM_CREATE, or none.
    return {
        fw::raw(WM_STEP, &ValuesDlg::OnStep),
        fw::on<WM_CREATE>(&ValuesDlg::OnCreate),
        fw::on<WM_DESTROY>(&ValuesDlg::OnDestroy),
        fw::on<WM_NCDESTROY>(&ValuesDlg::OnNcDestroy),
    };
}

class DialogTest : public FwTest {
protected:
    static void SetUpTestSuite()
    {
        // One hidden window serves the whole suite, so a test that leaves it disabled would
        // disturb the ones after it. The length of its title is checked by the worker thread test.
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    }
    static void TearDownTestSuite() { owner.DestroyWindow(); }
    static CWnd owner;
};
CWnd DialogTest::owner;

TEST_F(DialogTest, EndDialogFromInitDialog)
{
    ValuesDlg dlg(&owner);
    dlg.endAtInit = 7;
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_EQ(dlg.initCount, 1);
    // Each closing message must reach the object exactly once and in this order, even though the
    // dialog was ended before its loop began.
    EXPECT_EQ(dlg.destroyOrder, (std::vector<std::string>{"destroy", "ncdestroy"}));
    EXPECT_TRUE(dlg.ownerEnabledAtDestroy);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogTest, FailedCheckKeepsTheDialogOpen)
{
    ValuesDlg dlg(&owner);
    // The script mends one field at a time: "abc" is no integer, 360 is above 359, 0.01 is below
    // 0.0625, and nine characters exceed eight. The last step leaves valid fields, and its OK
    // closes the dialog.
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
    std::vector<std::string> g_messages = Messages();
    // Four failed presses of OK give four boxes; the fifth press passes and adds none.
    ASSERT_EQ(g_messages.size(), 4u);
    EXPECT_EQ(g_messages[0], "整数を入力してください。");
    EXPECT_EQ(g_messages[1], "-359 から 359 までの整数を入力してください。");
    EXPECT_EQ(g_messages[2], "0.0625 から 1600 までの数値を入力してください。");
    EXPECT_EQ(g_messages[3], "8 文字以内で入力してください。");
    // -359 and 1600 are the limits themselves, so both ranges include their ends.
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
    // Reads the controls rather than the members, which shows that the first exchange has filled
    // them by the time the first step runs. The parts are joined with bars so that one comparison
    // covers them.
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
    // The keys are posted to the edit that has the focus, not sent to it: a sent message would go
    // past the dialog's loop, and it is there that Escape and Enter become commands.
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
        // With a single step there is nothing else to end the dialog, so the result must come from
        // the key or the close box.
        dlg.steps = {c.act};
        EXPECT_EQ(dlg.DoModal(), c.result);
    }
}

TEST_F(DialogTest, EndDialogInsideANestedPump)
{
    ValuesDlg dlg(&owner);
    dlg.steps = {[](ValuesDlg* d) {
        // The result is set first and messages are dispatched afterwards, inside the same handler.
        // DoModal must still come back with 5, whatever that inner pump has delivered.
        d->EndDialog(5);
        // A handler's own pump keeps the layer sane.
        MSG msg;
        // At most 20 messages are taken, so a queue that keeps refilling cannot hold the handler.
        for (int i = 0; i < 20 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }};
    EXPECT_EQ(dlg.DoModal(), 5);
}

TEST_F(DialogTest, HolderWithoutAWindow)
{
    // Making the object creates no window, so a dialog class can be used just to hold values and
    // must be destroyed without ever having had a handle.
    ValuesDlg dlg;
    dlg.number = 3;
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.number, 3);
}

TEST_F(DialogTest, MissingTemplateFails)
{
    // No dialog template has this number. The failure is told by -1, and the owner must not be
    // left disabled by a dialog that did not open.
    CDialog dlg(4321, &owner);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogTest, ModelessChildPage)
{
    ValuesDlg page;
    // The script's combo strings are not wanted on this template, so the filling is switched off
    // before the page is created.
    page.comboItems = false;
    ASSERT_TRUE(page.Create(IDD_BAR, &owner));
    EXPECT_EQ(::GetParent(page.m_hWnd), owner.m_hWnd);
    EXPECT_EQ(page.initCount, 1);
    EXPECT_EQ(page.createCount, 1);   // a dialog's WM_CREATE reaches the object
    // A page made by Create has no modal loop to leave, so it is destroyed directly instead of
    // through EndDialog.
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
    // The window rectangle is in screen coordinates, while the hit test takes a point in the
    // dialog's client area.
    page.ScreenToClient(&r);
    CPoint inside = r.CenterPoint();
    // A point on a control answers 0x10000 plus the control's number.
    EXPECT_EQ(page.SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(inside.x, inside.y)), 0x10000 + IDC_BARBUTTON);
    CRect client;
    page.GetClientRect(&client);
    // The right and bottom edges lie just outside the client area, so two pixels are taken off to
    // land inside. Where no control is hit, the answer is 0x20000 plus the template's number.
    EXPECT_EQ(page.SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(client.right - 2, client.bottom - 2)), 0x20000 + IDD_BAR);
    page.DestroyWindow();
}

TEST_F(DialogTest, F1AsksForTheDialogsHelp)
{
    ValuesDlg dlg(&owner);
    // The key is posted before the second step, so the help request has been handled when the
    // dialog ends.
    dlg.steps = {
        [](ValuesDlg* d) { ::PostMessageA(::GetDlgItem(d->m_hWnd, IDC_NUMBER), WM_KEYDOWN, VK_F1, 0); },
        [](ValuesDlg* d) { d->EndDialog(IDCANCEL); },
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(fw::test::HelpCalls().size(), 1u);
    // The focus is in an edit, yet the context is that of the template, 0x20000 plus its number,
    // and not of the control.
    EXPECT_EQ(fw::test::HelpCalls()[0].data, DWORD_PTR(0x20000 + IDD_VALUES));
    EXPECT_EQ(fw::test::HelpCalls()[0].command, UINT(HELP_CONTEXT));
}

TEST_F(DialogTest, ModalDialogOpensCentredOnItsOwner)
{
    // The monitor's own work area, which placement uses: the system-wide
    // figure can lag behind a display whose size has changed.
    MONITORINFO mi{};
    // GetMonitorInfo refuses a structure whose size field is not set.
    mi.cbSize = sizeof mi;
    ASSERT_TRUE(::GetMonitorInfoA(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
    const RECT work = mi.rcWork;
    struct Case {
        const char* what;
        int x, y;
        bool fromChild;   // the dialog's parent is a child window of the frame
    };
    // The first frame leaves room for centring. The other two hang over an edge: one starts 160
    // pixels from the right end of the work area although it is 400 wide, the other begins 100
    // pixels left of it.
    const Case cases[] = {
        {"owner in the middle", 200, 150, false},
        {"child frame near the bottom right", int(work.right) - 160, int(work.bottom) - 120, true},
        {"child frame near the top left", int(work.left) - 100, int(work.top), true},
    };
    for (const Case& c : cases) {
        CWnd frame, child;
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.x, c.y, 400, 300, nullptr,
                                   nullptr));
        ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 150,
                                   frame.m_hWnd, nullptr));
        CWnd* parent = c.fromChild ? &child : &frame;
        CRect shown, over;
        ValuesDlg dlg(parent);
        // Both rectangles at one moment: the owner is read while the dialog stands.
        dlg.steps = {[&](ValuesDlg* d) {
            d->GetWindowRect(&shown);
            parent->GetWindowRect(&over);
            d->EndDialog(IDCANCEL);
        }};
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.what;
        EXPECT_GE(shown.left, work.left) << c.what;
        EXPECT_GE(shown.top, work.top) << c.what;
        EXPECT_LE(shown.right, work.right) << c.what;
        EXPECT_LE(shown.bottom, work.bottom) << c.what;
        if (!c.fromChild) {
            // Halving an odd width or height loses half a pixel, so the two centres may differ by
            // one.
            EXPECT_NEAR(shown.CenterPoint().x, over.CenterPoint().x, 1) << c.what;
            EXPECT_NEAR(shown.CenterPoint().y, over.CenterPoint().y, 1) << c.what;
        } else {
            // Pushed onto the work area, it still overlaps its owner.
            CRect both;
            EXPECT_TRUE(::IntersectRect(&both, &shown, &over))
                << c.what << ": dialog " << shown.left << "," << shown.top << "-" << shown.right << ","
                << shown.bottom << " owner " << over.left << "," << over.top << "-" << over.right << ","
                << over.bottom;
        }
        // The child goes first, since destroying the frame would take its window along while the
        // child object still held the handle.
        child.DestroyWindow();
        frame.DestroyWindow();
    }
}

TEST_F(DialogTest, DialogThatPlacesItselfKeepsItsPlace)
{
    struct PlacedDlg : ValuesDlg {
        using ValuesDlg::ValuesDlg;
        bool OnInitDialog() override
        {
            // Moves the window before the base class runs. Centring that came later without
            // noticing the move would overwrite this position.
            SetWindowPos(nullptr, 37, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return ValuesDlg::OnInitDialog();
        }
    };
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 400, 300, nullptr,
                               nullptr));
    PlacedDlg dlg(&frame);
    CRect shown;
    dlg.steps = {[&](ValuesDlg* d) {
        d->GetWindowRect(&shown);
        d->EndDialog(IDOK);
    }};
    dlg.DoModal();
    EXPECT_EQ(shown.TopLeft(), CPoint(37, 41));
    frame.DestroyWindow();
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
            // The standard buttons and the dialog class belong to this parent window, so they are
            // looked up there and not on the object's own handle.
            HWND parent = ::GetParent(m_hWnd);
            char cls[32] = "";
            ::GetClassNameA(parent, cls, sizeof cls);
            parentClass = cls;
            // The cancel after this line is posted to the parent, not sent, so that the system
            // dialog finishes its start before it closes.
            okButton = ::GetDlgItem(parent, IDOK) != nullptr;
            ::PostMessageA(parent, WM_COMMAND, IDCANCEL, 0);
            return true;
        }
        int inits = 0;
        std::string parentClass;
        bool okButton = false;
    } picker;
    // No parent is given when the picker is made, so the owner is set by hand and must be in place
    // before DoModal.
    picker.m_pParentWnd = &owner;
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    EXPECT_EQ(picker.inits, 1);
    EXPECT_EQ(picker.parentClass, "#32770");
    EXPECT_TRUE(picker.okButton);
    EXPECT_EQ(picker.m_hWnd, nullptr);
}

// The exchange rules on one template: an int in 1..16, a float in
// -359.99..359.99 and a text of at most 100 characters; the combo is bound
// twice.
class RulesDlg : public CDialog {
public:
    explicit RulesDlg(CWnd* parent) : CDialog(IDD_VALUES, parent) {}
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, IDC_COMBO, combo);
        // The second binding finds the object already attached to this very control and must leave
        // it so; TryField checks the handle afterwards.
        DDX_Control(dx, IDC_COMBO, combo);
        DDX_Text(dx, IDC_NUMBER, number);
        // Without the range the field is judged by its syntax alone, so that "-5" can pass as an
        // integer.
        if (ranged)
            DDV_MinMaxInt(dx, number, 1, 16);
        DDX_Text(dx, IDC_REAL, angle);
        DDV_MinMaxFloat(dx, angle, -359.99f, 359.99f);
        DDX_Text(dx, IDC_NAME, name);
        DDV_MaxChars(dx, name, 100);
    }
    // Tells that the dialog has been ended, which can be true while its window still exists.
    bool Ended() const { return m_bEnded; }
    CComboBox combo;
    int number = 1;
    float angle = 0;
    CString name;
    bool ranged = true;
};

// ok says that DoModal answered IDOK. The members from focus on are filled only if the dialog
// stayed open, and otherwise keep their defaults.
struct Outcome {
    bool ok = false;
    bool open = false;
    HWND focus = nullptr;
    HWND field = nullptr;
    DWORD selection = 0;
    size_t length = 0;
};

// Opens the dialog, fills one field, presses OK and reads what happened.
Outcome TryField(CWnd& owner, int id, const std::string& text, bool ranged = true)
{
    RulesDlg dlg(&owner);
    dlg.ranged = ranged;
    Outcome out;
    // Must be set before DoModal, which does not return until the dialog has ended; the function
    // given here does its work while the dialog stands.
    fw::test::OnNextDialog([&](CDialog* d) {
        auto* r = static_cast<RulesDlg*>(d);
        EXPECT_EQ(r->combo.m_hWnd, ::GetDlgItem(r->m_hWnd, IDC_COMBO));
        ::SetDlgItemTextA(r->m_hWnd, id, text.c_str());
        // Sent rather than posted: the exchange, a message box and the moving of the focus are
        // over when the next line looks.
        r->SendMessage(WM_COMMAND, IDOK);
        // Both tests are needed, because an accepted dialog is marked as ended before its window
        // is gone.
        out.open = ::IsWindow(r->m_hWnd) && !r->Ended();
        if (out.open) {
            out.focus = ::GetFocus();
            out.field = ::GetDlgItem(r->m_hWnd, id);
            out.selection = DWORD(::SendMessageA(out.field, EM_GETSEL, 0, 0));
            out.length = size_t(::GetWindowTextLengthA(out.field));
            // A refused value leaves the dialog open, and without this call DoModal would not
            // return.
            r->EndDialog(IDCANCEL);
        }
    });
    out.ok = dlg.DoModal() == IDOK;
    return out;
}

TEST_F(DialogTest, IntegersTakeBlanksAndSignOnly)
{
    struct Case { const char* text; bool ok; };
    // Blanks around the number and a sign are accepted; a letter after it, an empty field and
    // 99999999999, which exceeds 2147483647, are refused.
    const Case cases[] = {
        {"12", true}, {" 12 ", true}, {"-5", true},
        {"1a", false}, {"", false}, {"99999999999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Forgets the boxes of the case before, so that a refused text can be compared with
        // exactly one message.
        fw::test::Reset();
        Outcome o = TryField(owner, IDC_NUMBER, c.text, false);
        EXPECT_EQ(o.ok, c.ok);
        EXPECT_EQ(o.open, !c.ok);
        if (!c.ok) {
            EXPECT_EQ(Messages(), std::vector<std::string>{"整数を入力してください。"});
            EXPECT_EQ(o.focus, o.field);
        }
    }
}

TEST_F(DialogTest, RangeFailureNamesTheRangeAndSelectsTheField)
{
    // 16 is the upper limit itself and passes without a box, while 17 is the first value above it.
    EXPECT_TRUE(TryField(owner, IDC_NUMBER, "16").ok);
    EXPECT_TRUE(fw::test::Boxes().empty());
    Outcome o = TryField(owner, IDC_NUMBER, "17");
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.open);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    // The expected text is given as bytes, so it does not depend on how the source is read. The
    // literal is cut before the B because a hex escape would take that letter as one more digit.
    EXPECT_EQ(fw::test::Boxes()[0].text,
              "1 \x82\xa9\x82\xe7 16 \x82\xdc\x82\xc5\x82\xcc\x90\xae\x90\x94\x82\xf0\x93\xfc\x97\xcd"
              "\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81" "B");
    EXPECT_EQ(o.focus, o.field);
    EXPECT_EQ(LOWORD(o.selection), 0);
    // The selection runs from 0 to the end of the text, here 2 for "17", so that typing replaces
    // the wrong value.
    EXPECT_EQ(HIWORD(o.selection), o.length);
    EXPECT_EQ(o.length, 2u);
}

TEST_F(DialogTest, AngleAndLengthLimits)
{
    struct Case { int id; std::string text; bool ok; };
    // Both limits pass, so the typed 359.99 must become the same float as the limit. Setting the
    // text from code is not held back by the edit's own limit, which is how 101 characters reach
    // the check.
    const Case cases[] = {
        {IDC_REAL, "359.99", true}, {IDC_REAL, "-359.99", true}, {IDC_REAL, "360", false},
        {IDC_NAME, std::string(100, 'x'), true}, {IDC_NAME, std::string(101, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Outcome o = TryField(owner, c.id, c.text);
        EXPECT_EQ(o.ok, c.ok);
        EXPECT_EQ(o.open, !c.ok);
    }
}

TEST_F(DialogTest, FloatsShowSixSignificantDigits)
{
    struct Case { float value; const char* text; };
    // One third is cut to 0.333333. -359.99f is not exact in binary, and six digits hide the
    // difference, so the user sees the number as it was typed.
    const Case cases[] = {{45.0f, "45"}, {0.0625f, "0.0625"}, {-359.99f, "-359.99"}, {1.0f / 3.0f, "0.333333"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RulesDlg dlg(&owner);
        dlg.angle = c.value;
        char shown[64] = "";
        fw::test::OnNextDialog([&](CDialog* d) {
            ::GetDlgItemTextA(d->m_hWnd, IDC_REAL, shown, sizeof shown);
            d->EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_STREQ(shown, c.text);
    }
}

// A mark posted to a modal dialog is answered by the dialog's loop once its
// queue is empty; one posted to its owner waits for the outermost loop.
HWND g_markOwner = nullptr;
// These are globals because the timer functions below capture nothing and cannot reach the test's
// locals.
bool g_ownerAnsweredInside = false;
bool g_dialogAnswered = false;

TEST_F(DialogTest, AQueueMarkIsAnsweredByTheDialogsLoopForTheDialogAlone)
{
    RulesDlg dlg(&owner);
    g_markOwner = owner.m_hWnd;
    g_ownerAnsweredInside = false;
    g_dialogAnswered = false;
    ::RemovePropA(owner.m_hWnd, fw::kQueueMarkProp);
    // Old answers are removed from both windows first. The owner's mark, 71, is then queued before
    // the dialog's, 70, so a loop that answered marks for whichever window came first would be
    // caught.
    fw::test::OnNextDialog([&](CDialog* d) {
        ::RemovePropA(d->m_hWnd, fw::kQueueMarkProp);
        ::PostMessageA(owner.m_hWnd, fw::WM_QUEUEMARK, 71, 0);
        ::PostMessageA(d->m_hWnd, fw::WM_QUEUEMARK, 70, 0);
        ::SetTimer(d->m_hWnd, 5, 10, [](HWND h, UINT, UINT_PTR, DWORD) {
            // An answer is a window property holding the mark's number. The timer looks again
            // every 10 ms until the dialog's own number is there.
            if (::GetPropA(h, fw::kQueueMarkProp) != reinterpret_cast<HANDLE>(70))
                return;
            ::KillTimer(h, 5);
            g_dialogAnswered = true;
            // Looked up at the moment the dialog's mark has been answered and its loop still runs,
            // when the owner's mark must be untouched.
            g_ownerAnsweredInside = ::GetPropA(g_markOwner, fw::kQueueMarkProp) != nullptr;
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        // Not answered at all: the dialog ends anyway.
        ::SetTimer(d->m_hWnd, 6, 5000, [](HWND h, UINT, UINT_PTR, DWORD) {
            ::KillTimer(h, 6);
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(g_dialogAnswered);
    EXPECT_FALSE(g_ownerAnsweredInside);
    // The owner's mark waits for the outermost loop, which answers it.
    EXPECT_TRUE(fw::QueueMarkPending());
    // Stands in for the outermost loop: the mark kept back from the dialog is answered now, with
    // its number 71 intact.
    fw::AnswerQueueMark();
    EXPECT_EQ(::GetPropA(owner.m_hWnd, fw::kQueueMarkProp), reinterpret_cast<HANDLE>(71));
    EXPECT_FALSE(fw::QueueMarkPending());
    ::RemovePropA(owner.m_hWnd, fw::kQueueMarkProp);
}

TEST_F(DialogTest, MaxCharsLimitsTheEdit)
{
    RulesDlg dlg(&owner);
    LRESULT limit = 0;
    fw::test::OnNextDialog([&](CDialog* d) {
        // The length check has a second effect when the controls are filled: it sets the edit's
        // own limit, so a user cannot type past 100 characters.
        limit = ::SendDlgItemMessageA(d->m_hWnd, IDC_NAME, EM_GETLIMITTEXT, 0, 0);
        d->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(limit, 100);
}

TEST_F(DialogTest, MissingControlIsNotAUserFailure)
{
    // Exchange with a control that is not there is a programming error:
    // it is not swallowed as a failed field.
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // true selects the direction from controls to members, the one in which a bad field would
    // normally be reported to the user.
    CDataExchange dx(&plain, true);
    int v = 0;
    EXPECT_ANY_THROW(DDX_Text(&dx, IDC_NUMBER, v));
    plain.DestroyWindow();
}

TEST_F(DialogTest, WorkerSendMessageIsServedDuringAModalDialog)
{
    // Lives on this test's stack and is written by the worker, so the thread has to end before the
    // test returns.
    struct Shared {
        HWND owner;
        HWND dialog = nullptr;
        LRESULT answer = 0;
        bool served = false;
    } shared{owner.m_hWnd};
    CWinThread* worker = nullptr;
    ValuesDlg dlg(&owner);
    fw::test::OnNextDialog([&](CDialog* d) {
        shared.dialog = d->m_hWnd;
        worker = AfxBeginThread([](LPVOID p) -> UINT {
            auto* s = static_cast<Shared*>(p);
            DWORD_PTR r = 0;
            // The owner belongs to the thread that is inside DoModal, so the answer comes only if
            // the modal loop lets sent messages through. After 10 seconds the send gives up and
            // the test fails instead of hanging.
            s->served = ::SendMessageTimeoutA(s->owner, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 10000, &r) != 0;
            s->answer = LRESULT(r);
            ::PostMessageA(s->dialog, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }, &shared);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(::WaitForSingleObject(worker->m_hThread, 10000), WAIT_OBJECT_0);
    // The test owns the thread object and deletes it only after the wait, since the thread's
    // handle is read from it.
    delete worker;
    EXPECT_TRUE(shared.served);
    EXPECT_EQ(shared.answer, 5);   // "owner"
}

// A window that counts the idle messages of modal loops, and keeps the last.
struct IdleOwner : CWnd {
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        // The message carries the kind of loop in wParam and the window that is idle in lParam. It
        // still goes on to the base class after being counted.
        if (msg == WM_ENTERIDLE) {
            ++idles;
            kind = wp;
            from = HWND(lp);
        }
        return CWnd::WindowProc(msg, wp, lp);
    }
    int idles = 0;
    WPARAM kind = 0;
    HWND from = nullptr;
};

// As the system's dialogs do, the modal loop tells its owner each time it
// runs out of messages: the owner's idle work has no other turn meanwhile.
TEST_F(DialogTest, TheOwnerHearsWhenTheModalLoopIsIdle)
{
    IdleOwner frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "idle owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    ValuesDlg dlg(&frame);
    HWND shown = nullptr;
    fw::test::OnNextDialog([&](CDialog* d) { shown = d->m_hWnd; });
    // Ended from a timer of the thread once the owner heard, or after 5 s.
    static std::function<void()> tick;
    const DWORD start = ::GetTickCount();
    // Called from a timer function without captures, so it is kept in a static. It refers to
    // locals of this test and is emptied before they go.
    tick = [&] {
        if (frame.idles > 0 || ::GetTickCount() - start > 5000)
            dlg.EndDialog(IDCANCEL);
    };
    // A timer without a window belongs to the thread and is dispatched by whichever loop is
    // running, here the modal one. Its number is chosen by the system, so the returned value is
    // needed to stop it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        if (tick)
            tick();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ::KillTimer(nullptr, timer);
    tick = nullptr;
    EXPECT_GT(frame.idles, 0);
    EXPECT_EQ(frame.kind, WPARAM(MSGF_DIALOGBOX));
    // The owner must be told which dialog is idle, so the handle is compared with the one noted
    // when the dialog opened.
    EXPECT_EQ(frame.from, shown);
    frame.DestroyWindow();
}

// A modal window over a dialog tells the dialog when its loop is idle; the
// dialog passes it on, so the window under both hears it too: a dialog of
// the framework's and the system's file dialog over one.
TEST_F(DialogTest, AnIdleLoopOverADialogIsHeardUnderIt)
{
    struct Case {
        const char* what;
        std::function<void(ValuesDlg* outer)> open;
    };
    // Both functions block until the window they open is closed, so the outer dialog's step stays
    // inside the call meanwhile.
    const Case cases[] = {
        {"a dialog", [](ValuesDlg* outer) { ValuesDlg(outer).DoModal(); }},
        {"a file dialog",
         [](ValuesDlg* outer) {
             // The system reads this buffer as the proposed file name, so it must start out as an
             // empty string.
             char path[MAX_PATH] = "";
             OPENFILENAMEA ofn{};
             ofn.lStructSize = sizeof ofn;
             ofn.hwndOwner = outer->m_hWnd;
             ofn.lpstrFile = path;
             ofn.nMaxFile = MAX_PATH;
             ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
             ::GetOpenFileNameA(&ofn);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdleOwner frame;
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "idle owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
        ValuesDlg outer(&frame);
        // The window over the outer dialog, once it stands.
        static HWND inner;
        inner = nullptr;
        bool heard = false;
        static std::function<void()> tick;
        DWORD start = 0;
        // Runs inside the inner loop. It first looks for a visible window owned by the outer
        // dialog, stopping at the first one, and then waits for that window's handle to appear at
        // the frame.
        tick = [&] {
            if (!inner)
                ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM over) -> BOOL {
                    if (::IsWindowVisible(h) && ::GetWindow(h, GW_OWNER) == HWND(over))
                        inner = h;
                    return inner == nullptr;
                }, LPARAM(outer.m_hWnd));
            // The sender is compared and not just counted, since the outer dialog's own loop sends
            // idle messages too. Once true it stays true, whatever arrives later.
            heard = heard || (inner && frame.from == inner);
            // Closed once heard, or after 5 s.
            if (inner && (heard || ::GetTickCount() - start > 5000))
                ::PostMessageA(inner, WM_COMMAND, IDCANCEL, 0);
        };
        outer.steps = {
            [&](ValuesDlg* d) {
                start = ::GetTickCount();
                // Started inside the step, so the time limit counts from the opening of the inner
                // window and the timer is gone before the second step ends the outer dialog.
                const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
                    if (tick)
                        tick();
                });
                c.open(d);
                ::KillTimer(nullptr, timer);
            },
            [](ValuesDlg* d) { d->EndDialog(IDCANCEL); },
        };
        EXPECT_EQ(outer.DoModal(), IDCANCEL);
        tick = nullptr;
        EXPECT_NE(inner, nullptr) << "nothing opened over the dialog";
        EXPECT_TRUE(heard) << "the window under the dialog did not hear the loop over it";
        frame.DestroyWindow();
    }
}

// A window of another thread is never sent the idle message of a loop
// over it: the send would wait for that thread's loop. Its own thread
// pumps here, so that a send arrives and is counted rather than waiting.
TEST_F(DialogTest, AnotherThreadsWindowUnderADialogIsNotToldItsLoopIsIdle)
{
    // Shared by two threads. The worker fills in the window and thread before it signals ready,
    // and the test reads them only after that.
    struct Foreign {
        HWND window = nullptr;
        DWORD thread = 0;
        LONG idles = 0;
        HANDLE ready = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    } foreign;
    // The window procedure captures nothing, so it reaches the counter through this static
    // pointer, which is set before the thread starts.
    static Foreign* counted;
    counted = &foreign;
    CWinThread* worker = AfxBeginThread([](LPVOID p) -> UINT {
        auto* f = static_cast<Foreign*>(p);
        WNDCLASSA wc{};
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_ENTERIDLE)
                ::InterlockedIncrement(&counted->idles);
            return ::DefWindowProcA(h, m, wp, lp);
        };
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "ForeignIdleOwner";
        ::RegisterClassA(&wc);
        f->window = ::CreateWindowExA(0, "ForeignIdleOwner", "foreign owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                      nullptr, nullptr, wc.hInstance, nullptr);
        f->thread = ::GetCurrentThreadId();
        ::SetEvent(f->ready);
        MSG m;
        // Ends on WM_QUIT, which the test posts to the thread. The window is then destroyed here,
        // because only the thread that made a window may destroy it.
        while (::GetMessageA(&m, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
        ::DestroyWindow(f->window);
        return 0;
    }, &foreign);
    ASSERT_NE(worker, nullptr);
    ASSERT_EQ(::WaitForSingleObject(foreign.ready, 10000), WAIT_OBJECT_0);
    ASSERT_NE(foreign.window, nullptr);
    CWnd* owner = CWnd::FromHandle(foreign.window);

    struct Case {
        const char* what;
        bool nested;
    };
    for (const Case c : {Case{"a dialog over the window", false}, Case{"a dialog over a dialog over it", true}}) {
        SCOPED_TRACE(c.what);
        foreign.idles = 0;
        // The front dialog ends from a timer of this thread after its loop
        // has had time to run idle many times.
        static std::function<void()> tick;
        int ticks = 0;
        CDialog* front = nullptr;
        // Counts only once a front dialog is known. The tenth tick, after about half a second of
        // idle time, ends it, and the equality makes that happen once.
        tick = [&] {
            if (front && ++ticks == 10)
                front->EndDialog(IDCANCEL);
        };
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
            if (tick)
                tick();
        });
        ValuesDlg outer(owner);
        if (c.nested)
            outer.steps = {
                [&](ValuesDlg* d) {
                    ValuesDlg inner(d);
                    front = &inner;
                    inner.DoModal();
                    // The inner dialog dies at the end of this step while the timer still runs, so
                    // the pointer is cleared to keep a later tick from using it.
                    front = nullptr;
                },
                [](ValuesDlg* d) { d->EndDialog(IDCANCEL); },
            };
        else
            fw::test::OnNextDialog([&](CDialog* d) { front = d; });
        EXPECT_EQ(outer.DoModal(), IDCANCEL);
        ::KillTimer(nullptr, timer);
        tick = nullptr;
        // Guards the next check: no idle messages would prove nothing if the loop had not really
        // been running.
        EXPECT_GE(ticks, 10) << "the dialog was not ended by the timer";
        EXPECT_EQ(foreign.idles, 0) << "another thread's window was sent the idle message";
    }
    ::PostThreadMessageA(foreign.thread, WM_QUIT, 0, 0);
    // The thread uses the shared structure on this stack, so its end is awaited before the object
    // and the event are released.
    EXPECT_EQ(::WaitForSingleObject(worker->m_hThread, 10000), WAIT_OBJECT_0);
    delete worker;
    ::CloseHandle(foreign.ready);
}

TEST_F(DialogTest, EmptyOnOKIgnoresEnter)
{
    struct KeepOpen : ValuesDlg {
        using ValuesDlg::ValuesDlg;
        // Enter still reaches this method, but ending the dialog is the work of the base version,
        // so an empty one keeps it open.
        void OnOK() override {}
    };
    KeepOpen dlg(&owner);
    bool openAfterEnter = false;
    dlg.steps = {
        [](ValuesDlg* d) {
            HWND edit = ::GetDlgItem(d->m_hWnd, IDC_NUMBER);
            ::SetFocus(edit);
            ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        },
        [&openAfterEnter](ValuesDlg* d) {
            // Read in the step after the key was posted, when Enter has already been handled.
            openAfterEnter = ::IsWindow(d->m_hWnd) != FALSE;
            d->EndDialog(IDCANCEL);
        },
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterEnter);
}

TEST(CFileDialog, FilterSplitKeepsTrailBytes)
{
    // "－" is 0x81 0x7C: its trail byte looks like the separator.
    CFileDialog dlg(true, nullptr, nullptr, OFN_HIDEREADONLY, "全角－ (*.x)|*.x|すべて (*.*)|*.*||");
    // The filter is a row of strings, each ended by a zero, with an empty string closing the row.
    const char* p = dlg.m_ofn.lpstrFilter;
    ASSERT_NE(p, nullptr);
    std::vector<std::string> parts;
    while (*p) {
        parts.emplace_back(p);
        // Skips the string and its zero. A separator found inside the double-byte character would
        // have given five parts instead of four.
        p += parts.back().size() + 1;
    }
    EXPECT_EQ(parts, (std::vector<std::string>{"全角－ (*.x)", "*.x", "すべて (*.*)", "*.*"}));
}

TEST(CFileDialog, NamesEndingInTrailBackslash)
{
    // "表", "ソ" and "能" end in 0x5C.
    struct Case { const char* path; const char* name; const char* folder; };
    // The split must be made at the last backslash that is a character of its own. In the first
    // path the very last byte is 0x5C too, and cutting there would leave an empty name.
    const Case cases[] = {
        {"C:\\作業\\表", "表", "C:\\作業"},
        {"C:\\ソ\\能", "能", "C:\\ソ"},
        {"C:\\表\\a.qvf", "a.qvf", "C:\\表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileDialog dlg(true);
        // Fills the buffer the dialog would have filled, so the splitting is tested without
        // opening a window.
        lstrcpynA(dlg.m_szFileName, c.path, sizeof dlg.m_szFileName);
        EXPECT_EQ(dlg.GetFileName(), CString(c.name));
        EXPECT_EQ(dlg.GetFolderPath(), CString(c.folder));
    }
}

TEST(DataExchange, ParseInt)
{
    struct Case { const char* text; bool ok; long long value; };
    // The whole text has to be a number, apart from blanks around it: "12x" and "1.5" fail. Twenty
    // nines do not fit 64 bits and are refused instead of being cut to the largest value.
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
    // Too large for a double, and refused rather than accepted as infinity.
    EXPECT_FALSE(fw::ParseReal("1e999", d));
    EXPECT_FALSE(fw::ParseReal("x", d));
}

} // namespace dialog_test

namespace message_text_test {

// Long lines broken on a screen font: every line within the bound, no
// double-byte character split, a break after a separator where one lies in
// the line's second half, and nothing lost.
TEST(MessageText, LongLinesAreBrokenWithinTheBound)
{
    HDC dc = ::GetDC(nullptr);
    // The widths depend on the font selected here, and Fit measures with the same device context.
    // The old font is kept to be put back before the context is released.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    const std::string folders = "C:\\" + std::string(12, 'a') + "\\" + std::string(12, 'b') + "\\" +
                                std::string(12, 'c') + "\\";
    std::string kanji;
    for (int i = 0; i < 60; ++i)
        kanji += "表\\";   // a trail byte of '\\'
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"short", "ファイルを開けません。"},
        {"path", "ファイルを開けません。\n" + folders + folders + folders + std::string(20, 'z') + ".bmp"},
        {"no separator", std::string(400, 'x')},
        {"double-byte", kanji + kanji},
        {"two lines", folders + folders + "\n" + folders + folders},
    };
    const int bound = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fitted = fw::MessageText::Fit(c.text.c_str(), dc, bound);
        std::string joined;
        size_t start = 0;
        int lines = 0;
        // The comparison includes the size itself, so an empty line after a final break is looked
        // at too. When no break is left, end is the size, and start moves past it and ends the
        // loop.
        while (start <= fitted.size()) {
            size_t end = fitted.find('\n', start);
            if (end == std::string::npos)
                end = fitted.size();
            const std::string line = fitted.substr(start, end - start);
            ++lines;
            SIZE size{};
            ::GetTextExtentPoint32A(dc, line.data(), int(line.size()), &size);
            EXPECT_LE(size.cx, bound) << line;
            // A line ends on a whole character.
            size_t i = 0;
            // Steps over whole characters. If the line ended in the first half of a double-byte
            // character, the last step would be 2 and i would pass the size by one.
            while (i < line.size())
                i += fw::IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
            EXPECT_EQ(i, line.size()) << line;
            joined += line;
            start = end + 1;
        }
        std::string plain = c.text;
        // Breaks may be added but nothing else may change, so both sides are compared without
        // them.
        plain.erase(std::remove(plain.begin(), plain.end(), '\n'), plain.end());
        EXPECT_EQ(joined, plain);
        if (c.name == std::string("path")) {
            EXPECT_GE(lines, 3);
        }
        // Paths break after a separator: a line ends with one or ends as
        // a line of the text did.
        if (c.name == std::string("path") || c.name == std::string("two lines")) {
            // Holds the lines before and after fitting. A fitted line that is the tail of a given
            // one may end in anything; the others were cut inside a path and must end in a
            // separator.
            std::vector<std::string> given, shown;
            for (auto* list : {&given, &shown}) {
                const std::string& from = list == &given ? c.text : fitted;
                for (size_t b = 0, e; b <= from.size(); b = e + 1) {
                    e = from.find('\n', b);
                    if (e == std::string::npos)
                        e = from.size();
                    list->push_back(from.substr(b, e - b));
                }
            }
            for (const std::string& line : shown) {
                bool tail = false;
                for (const std::string& g : given)
                    tail = tail || (g.size() >= line.size() && g.compare(g.size() - line.size(), line.size(), line) == 0);
                EXPECT_TRUE(tail || (!line.empty() && line.back() == '\\')) << line;
            }
        }
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
}

RECT g_boxRect{};
// Called every 50 ms until a box stands in front. It then stops its own timer, notes the rectangle
// and posts OK, which lets the blocked AfxMessageBox return.
void CALLBACK measureBox(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = fw_testing::frontDialog();
    if (!box)
        return;
    ::KillTimer(nullptr, id);
    ::GetWindowRect(box, &g_boxRect);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// A message naming a path of some 270 characters without a space fits
// the screen.
TEST(MessageText, ABoxWithALongPathFitsTheScreen)
{
    // The test hook is taken out so that the real box appears, and is kept to be put back
    // afterwards.
    int (*seam)(const char*, UINT) = fw::detail::g_messageBoxHook;
    fw::detail::g_messageBoxHook = nullptr;
    std::string path = "C:\\";
    // Each folder adds 14 characters to the first 3, so the loop stops at 269, and the file name
    // brings the path to 278.
    while (path.size() < 260)
        path += "Pictures_2026\\";
    path += "photo.jpg";
    // Cleared first, so a width above 0 later proves that a box was really measured.
    g_boxRect = RECT{};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, measureBox);
    AfxMessageBox(("ファイルを開けません。\n" + path).c_str(), MB_OK);
    ::KillTimer(nullptr, timer);
    fw::detail::g_messageBoxHook = seam;
    EXPECT_GT(g_boxRect.right - g_boxRect.left, 0);
    EXPECT_LE(g_boxRect.right - g_boxRect.left, ::GetSystemMetrics(SM_CXSCREEN));
}

// What the shown box's text control holds: its height in lines of its font.
struct ShownText {
    int lines = 0;
    bool found = false;
};
ShownText g_shown;

// Waits for the box in the same way as measureBox. OK is posted even if the text control is not
// found, so a changed box fails the test instead of blocking it.
void CALLBACK readBoxText(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = fw_testing::frontDialog();
    if (!box)
        return;
    ::KillTimer(nullptr, id);
    HWND text = ::GetDlgItem(box, 0xFFFF);
    if (text) {
        HDC dc = ::GetDC(text);
        // A fresh context has the system's font, so the control's own font is selected before its
        // height is measured.
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(text, WM_GETFONT, 0, 0)));
        TEXTMETRICA tm{};
        ::GetTextMetricsA(dc, &tm);
        ::SelectObject(dc, old);
        ::ReleaseDC(text, dc);
        RECT r{};
        ::GetClientRect(text, &r);
        g_shown.found = tm.tmHeight > 0;
        // The control is as tall as its text, so whole font heights give the number of lines: 48
        // pixels at a height of 16 are 3.
        g_shown.lines = tm.tmHeight > 0 ? int(r.bottom / tm.tmHeight) : 0;
    }
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// Paths in a failure's box, each shown by the system's box: it shows the
// lines made for it as they are (it wraps none again), and no separator is
// parted from the folder before it: no line starts with one.
TEST(MessageText, ABoxShowsAPathsLinesAsBrokenEachSeparatorWithItsFolder)
{
    std::string kanji = "C:\\";
    for (int i = 0; i < 12; ++i)
        kanji += "表示ソフト能力\\";   // trail bytes of '\\' inside the names
    const std::string ls(228, 'l');
    // The paths differ in where a break can lie: one very long name, many short folders, wide
    // letters, double-byte names with separator bytes inside, and a start with two backslashes.
    const struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"a long name in a short folder", "Z:\\work\\wt-misc\\build\\win64\\smoke-out\\bad\\" + ls + ".png"},
        {"a long name in a temporary folder", "C:\\users\\root\\Temp\\tarv_file_messages\\" + ls + ".png"},
        {"short folders", [] {
             std::string p = "C:\\";
             while (p.size() < 260)
                 p += "Pictures_2026\\";
             return p + "photo.jpg";
         }()},
        {"wide capitals", "D:\\WWWWWWWWWWWW\\MMMMMMMMMMMMMMMM\\QQQQQQQQQQQQQQ\\WWWWWWWWWWWWWWWWW\\MMMMMMMMMMMMMM.BMP"},
        {"Japanese folders", "C:\\Users\\写真\\2026年の旅行\\北海道の景色とその他の思い出\\とても長いフォルダの名前が"
                             "ここに続きます\\さらに深いフォルダ\\もう一つのフォルダ名\\画像ファイルの名前_0001.jpg"},
        {"double-byte names", kanji + "画像.png"},
        {"a network share", "\\\\server-name\\shared pictures\\2026\\holiday photos from the summer\\IMG_0001.JPG"},
    };
    int (*seam)(const char*, UINT) = fw::detail::g_messageBoxHook;
    fw::detail::g_messageBoxHook = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.path + "\nファイルを開けませんでした。";
        const std::string made = fw::MessageText::ForBox(text.c_str());
        const int lines = int(std::count(made.begin(), made.end(), '\n')) + 1;
        // The sentence takes one line, so the path must have been broken at least once.
        EXPECT_GE(lines, 3);
        for (size_t b = 0, e; b < made.size(); b = e + 1) {
            e = made.find('\n', b);
            if (e == std::string::npos)
                e = made.size();
            // The first line is left out because a network path rightly begins with a backslash;
            // on a later line it would be a separator parted from its folder.
            if (b > 0) {
                EXPECT_NE(made[b], '\\') << made.substr(b, e - b);
            }
        }
        // Cleared for each case, so the result of the box before cannot pass for this one.
        g_shown = ShownText{};
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, readBoxText);
        // Given the plain text and not the broken one, so the box has to come to the same lines by
        // itself.
        AfxMessageBox(text.c_str(), MB_OK);
        ::KillTimer(nullptr, timer);
        ASSERT_TRUE(g_shown.found);
        // More lines on the screen than in the made text would mean that the system's box had
        // wrapped one of them again.
        EXPECT_EQ(g_shown.lines, lines) << made;
    }
    fw::detail::g_messageBoxHook = seam;
    // A sentence without a path is left to the box, which wraps it between
    // words.
    const std::string sentence = "このファイルは他のアプリケーションで使用中のため、保存できませんでした。別の名前で保存してください。";
    EXPECT_EQ(fw::MessageText::ForBox(sentence.c_str()), sentence);
}

} // namespace message_text_test

// The picker page in a test host: typing in each mode and form, slider and
// field notifications, the history, the mode switches and their records,
// the panel's echo and the history swatches.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/App.h"
#include "ui/color/box/TvkColorPicker.h"
#include "ui/palettes/CmdPanelTools.h"

namespace colour_picker_win_test {

// The panel's echo: every new drawing colour comes back to the page.
class EchoEvents : public PanelEvents {
public:
    // The colour is noted even when no page is linked, so the count of shown colours tells how
    // often the panel announced one. Passing it on calls the page again while it may still be
    // sending, which is the loop the page has to stop.
    void drawColorShown(const QV::Color16& c) override
    {
        shown.push_back(c);
        if (page)
            page->SetColor(c);
    }
    int colorBoxTab() override { return 1; }
    // Not owned. The fixture sets it after the page is created and clears it before the page is
    // destroyed.
    TvkColorPicker* page = nullptr;
    std::vector<QV::Color16> shown;
};

// Closes the loop between page and panel: the page sends its colour to the tools, the tools tell
// the events, and the events hand it back to the page. A test changes one end and then reads the
// model, the controls, the panel's colour or the list of shown colours.
class ColourPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static hook that reads `format` at each call, so a test can change the form at any
        // moment. TearDown replaces it because it holds this fixture's address.
        TvkColorPicker::valueFormat = [this] { return format; };
        tools.SetEvents(&events);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        page = std::make_unique<TvkColorPicker>();
        page->SetTools(&tools);
        page->storeMode = [this](int code) { stored.push_back(code); };
        ASSERT_TRUE(page->Create(&host));
        // Linked after creation, so colours announced while the page is being built are not echoed
        // into it.
        events.page = page.get();
        // Drops any mode stored during creation, leaving the list to the test's own changes.
        stored.clear();
    }
    void TearDown() override
    {
        events.page = nullptr;
        page.reset();
        host.DestroyWindow();
        TvkColorPicker::valueFormat = [] { return 0; };
    }
    // Fields count from 1. Setting the text of an edit control makes it send EN_CHANGE to its
    // parent, so the page reacts as it does to typing.
    void type(int field, const char* text) { page->values[field - 1].SetWindowText(text); }
    std::string shownText(int field) const
    {
        CString s;
        page->values[field - 1].GetWindowText(s);
        return std::string(s.c_str());
    }
    // The slider itself does not move; the page must take the value from the notification.
    void slide(int value, UINT code = SliderValueChanged)
    {
        SliderNotify n{};
        n.hdr = {page->slider.m_hWnd, TvkColorPicker::IdSlider, code};
        n.pos[0] = value;
        page->SendMessage(WM_NOTIFY, TvkColorPicker::IdSlider, reinterpret_cast<LPARAM>(&n));
    }
    // Stands in for a pick: the colour is put into the field first, because the page reads it from
    // there when the notification arrives.
    void fieldPick(const tvcolor::PickerColor& c)
    {
        page->field.colour = c;
        NMHDR n{page->field.m_hWnd, TvkColorPicker::IdField, 0};
        page->SendMessage(WM_NOTIFY, TvkColorPicker::IdField, reinterpret_cast<LPARAM>(&n));
    }
    void setCurrent(uint16_t r, uint16_t g, uint16_t b) { page->SetColor(QV::Color16(r, g, b, 0xFFFF)); }

    // Matters in the 16-bit form: 0 takes a whole 16-bit number, 1 takes high and low byte with a
    // dot between, 2 takes an 8-bit number.
    int format = 0;
    EchoEvents events;
    CmdPanelTools tools;
    CWnd host;
    std::unique_ptr<TvkColorPicker> page;
    std::vector<int> stored;
};

TEST_F(ColourPicker, StartsInRgbWithTheFirstChannel)
{
    EXPECT_EQ(page->GetMode(), 0);
    // The range is 16-bit even though the text fields start in 8-bit form.
    EXPECT_EQ(page->slider.rangeMax, 65535);
    EXPECT_EQ(page->field.mode, tvcolor::FieldRed);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(shownText(n), "0");
    CRect r;
    ::GetWindowRect(page->field.m_hWnd, &r);
    EXPECT_EQ(r.Width(), 103);
    EXPECT_EQ(r.Height(), 105);
    ::GetWindowRect(page->historyFrames[7].m_hWnd, &r);
    page->ScreenToClient(&r);
    EXPECT_EQ(r, CRect(151 + 32, 18, 151 + 32 + 15, 18 + 14));
}

TEST_F(ColourPicker, TypingInRgbFields)
{
    // In 8-bit form 128 becomes 128 * 257 = 32896. The dotted form reaches the same number as 128
    // * 256 + 128. Text that is no number counts as 0.
    struct Case {
        int deep;
        int format;
        const char* text;
        int red;
    } cases[] = {
        {0, 0, "300", 65535},     // 8-bit form: past the range is the top
        {0, 0, "128", 128 * 257},
        {0, 0, "abc", 0},
        {0, 0, "-5", 0},
        {1, 0, "1234", 1234},
        {1, 0, "70000", 65535},
        {1, 1, "128.128", 32896},
        {1, 2, "128", 128 * 257},
    };
    for (const Case& k : cases) {
        // A known start other than the expected reds makes each row a real change, including those
        // that end at 0.
        setCurrent(1, 2, 3);
        page->Refresh(k.deep);
        format = k.format;
        type(1, k.text);
        EXPECT_EQ(page->model.current.red, k.red) << k.text;
        EXPECT_EQ(tools.DrawColor().r, k.red) << k.text;
        EXPECT_EQ(page->field.colour.red, k.red) << k.text;
        EXPECT_EQ(page->currentFrame.colour.r, k.red) << k.text;
    }
}

TEST_F(ColourPicker, TypingInHsvFieldsClampsPerComponent)
{
    // Code 3 is the hue mode, where the three fields hold hue, saturation and value.
    const int32_t hsv = 3;
    page->RestoreMode(&hsv);
    // The rows build on each other, so each lists the whole state after its step. Hue 400 stops at
    // 359 and does not wrap to 40. Hue 359 also has to survive saturation 0 and value 0, where the
    // colour itself has no hue, so the panel's echo must not work the components out anew.
    struct Case {
        int field;
        const char* text;
        int hue, saturation, value;
    } cases[] = {
        {3, "100", 0, 0, 100},
        {2, "100", 0, 100, 100},
        {1, "120", 120, 100, 100},
        {1, "400", 359, 100, 100},
        {2, "-3", 359, 0, 100},
        {3, "x", 359, 0, 0},
    };
    for (const Case& k : cases) {
        type(k.field, k.text);
        EXPECT_EQ(page->model.current.hue, k.hue) << k.text;
        EXPECT_EQ(page->model.current.saturation, k.saturation) << k.text;
        EXPECT_EQ(page->model.current.value, k.value) << k.text;
    }
    type(3, "100");
    type(2, "100");
    type(1, "120");
    EXPECT_EQ(tools.DrawColor(), QV::Color16(0, 0xFFFF, 0, 0xFFFF)) << "pure green";
}

TEST_F(ColourPicker, TypingTheShownValueChangesNoColourButPushesTheUsedOne)
{
    // 0x8080 shows as 128, and "0128" reads as the same number, so the text changes while the
    // colour does not.
    setCurrent(0x8080, 0, 0);
    const size_t before = events.shown.size();
    page->MarkColorUsed();
    type(1, "0128");
    EXPECT_EQ(events.shown.size(), before);
    // The push needs no colour change, just the used mark, and it clears the mark so that the same
    // colour is not pushed twice.
    EXPECT_EQ(page->model.history[0].red, 0x8080);
    EXPECT_FALSE(page->model.colourUsed);
}

TEST_F(ColourPicker, SliderTakesTheComponentAndPushesAfterIt)
{
    page->MarkColorUsed();
    slide(0x4000);
    EXPECT_EQ(page->model.current.red, 0x4000);
    // The order differs from a pick in the field: the slider sets its component first, so the
    // history gets 0x4000 and not the old 0.
    EXPECT_EQ(page->model.history[0].red, 0x4000) << "pushed after the new component";
    EXPECT_EQ(tools.DrawColor().r, 0x4000);
    EXPECT_EQ(shownText(1), "64");

    // The custom-draw code, the ramp code and an unchanged value do nothing.
    const size_t before = events.shown.size();
    // 0x1000 differs from the current value, so only the notification code can be the reason it is
    // ignored. The next call has the right code but the current value.
    slide(0x1000, UINT(NM_CUSTOMDRAW));
    slide(0x4000);
    EXPECT_EQ(events.shown.size(), before);
    // The page sets this flag while it fills its own controls; notifications that arrive meanwhile
    // must not be taken for the user's.
    page->updating = true;
    slide(0x2000);
    page->updating = false;
    EXPECT_EQ(page->model.current.red, 0x4000) << "ignored while updating";
}

TEST_F(ColourPicker, SliderPaintsTheRamp)
{
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made from the screen's context because a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with that would lose the colours.
    HBITMAP b = ::CreateCompatibleBitmap(screen, 16, 256);
    ::ReleaseDC(nullptr, screen);
    // The old bitmap is kept to be put back at the end, since a bitmap must not be deleted while
    // it is selected into a context.
    HGDIOBJ old = ::SelectObject(mem, b);
    setCurrent(0, 0x8080, 0xFFFF);
    SliderNotify n{};
    n.hdr = {page->slider.m_hWnd, TvkColorPicker::IdSlider, SliderPaintRamp};
    n.paintDC = &mem;
    // With 256 rows, each row stands for one 8-bit step of red, while green stays 0x80 and blue
    // 0xFF.
    n.rampRect = {0, 0, 8, 256};
    page->SendMessage(WM_NOTIFY, TvkColorPicker::IdSlider, reinterpret_cast<LPARAM>(&n));
    // Bottom-up: the bottom row is red 0, the top row red 255.
    EXPECT_EQ(::GetPixel(mem, 3, 255), RGB(0, 0x80, 0xFF));
    EXPECT_EQ(::GetPixel(mem, 3, 0), RGB(0xFF, 0x80, 0xFF));
    ::SelectObject(mem, old);
    ::DeleteObject(b);
    ::DeleteDC(mem);
}

TEST_F(ColourPicker, FieldTakesTheTwoAxesOfEachMode)
{
    tvcolor::PickerColor f;
    // The RGB and HSV parts do not describe the same colour on purpose, so a component taken from
    // the wrong set shows up.
    f.red = 0x1111, f.green = 0x2222, f.blue = 0x3333, f.hue = 200, f.saturation = 40, f.value = 70;
    for (int code = 0; code < 6; ++code) {
        setCurrent(0xF000, 0xF000, 0xF000);
        const int32_t c = code;
        page->RestoreMode(&c);
        // Read after RestoreMode, because entering an RGB mode can round the colour.
        const tvcolor::PickerColor before = page->model.current;
        page->MarkColorUsed();
        fieldPick(f);
        const tvcolor::PickerColor& now = page->model.current;
        EXPECT_EQ(page->model.history[0], before) << "pushed before the pick, code " << code;
        // The slider owns the component that names the mode and the field gives the other two. In
        // mode 0 red stays while green and blue come from the pick.
        switch (code) {
        case 0: EXPECT_EQ(now.red, before.red); EXPECT_EQ(now.green, f.green); EXPECT_EQ(now.blue, f.blue); break;
        case 1: EXPECT_EQ(now.green, before.green); EXPECT_EQ(now.red, f.red); EXPECT_EQ(now.blue, f.blue); break;
        case 2: EXPECT_EQ(now.blue, before.blue); EXPECT_EQ(now.red, f.red); EXPECT_EQ(now.green, f.green); break;
        case 3: EXPECT_EQ(now.hue, before.hue); EXPECT_EQ(now.saturation, 40); EXPECT_EQ(now.value, 70); break;
        case 4: EXPECT_EQ(now.saturation, before.saturation); EXPECT_EQ(now.hue, 200); EXPECT_EQ(now.value, 70); break;
        case 5: EXPECT_EQ(now.value, before.value); EXPECT_EQ(now.hue, 200); EXPECT_EQ(now.saturation, 40); break;
        }
        EXPECT_EQ(tools.DrawColor(), now.toColor16()) << code;
        EXPECT_FALSE(page->updating);
    }
}

TEST_F(ColourPicker, HistoryPushesOnlyAUsedColour)
{
    setCurrent(0x1000, 0, 0);
    page->MarkColorUsed();
    setCurrent(0x2000, 0, 0);
    // The history gets the colour being left: 0x1000 was marked used, so it is pushed when 0x2000
    // arrives. 0x2000 was never marked and is lost when 0x3000 comes.
    EXPECT_EQ(page->model.history[0].red, 0x1000);
    EXPECT_EQ(page->historyFrames[0].colour.r, 0x1000);
    setCurrent(0x3000, 0, 0);
    EXPECT_EQ(page->model.history[0].red, 0x1000) << "not painted with: no push";
    EXPECT_EQ(page->model.history[1].red, 0);
}

TEST_F(ColourPicker, EchoAndEqualColoursAreIgnored)
{
    setCurrent(0x1000, 0x2000, 0x3000);
    page->MarkColorUsed();
    // An equal colour (alpha aside) changes nothing, not even the history.
    page->SetColor(QV::Color16(0x1000, 0x2000, 0x3000, 0));
    // The mark still stands because an equal colour returns before the history step.
    EXPECT_TRUE(page->model.colourUsed);
    page->updating = true;
    page->SetColor(QV::Color16(1, 1, 1, 0xFFFF));
    page->updating = false;
    EXPECT_EQ(page->model.current.red, 0x1000);
    // A typed value goes to the panel once and its echo stops there.
    const size_t before = events.shown.size();
    type(2, "255");
    // One more event means the echo was not sent out again; otherwise page and panel would keep
    // answering each other.
    EXPECT_EQ(events.shown.size(), before + 1);
}

TEST_F(ColourPicker, RgbModeQuantisesIn24BitDocuments)
{
    const int32_t hsv = 3, rgb = 0;
    // Rounding takes the high byte times 257, so 0x8000 becomes 0x80 * 257 = 0x8080, which is then
    // stable. It applies in the 8-bit form and in the 16-bit form with format 2; the other two
    // formats keep 0x8001.
    struct Case {
        int deep;
        int format;
        uint16_t red;
        uint16_t after;
    } cases[] = {
        {0, 0, 0x8000, 0x8080},
        {0, 0, 0x8080, 0x8080},
        {1, 0, 0x8001, 0x8001},
        {1, 1, 0x8001, 0x8001},
        {1, 2, 0x8001, 0x8080},
    };
    for (const Case& k : cases) {
        // Starts from the hue mode, because the rounding happens on the switch into an RGB mode.
        // Form, format and colour must be in place before that switch.
        page->RestoreMode(&hsv);
        page->Refresh(k.deep);
        format = k.format;
        setCurrent(k.red, 0, 0);
        page->RestoreMode(&rgb);
        EXPECT_EQ(page->model.current.red, k.after) << k.red;
        if (k.after != k.red) {
            EXPECT_EQ(tools.DrawColor().r, k.after) << "the quantised colour goes to the panel";
        }
    }
}

TEST_F(ColourPicker, RestoreModeAndGetMode)
{
    struct Case {
        int32_t code;
        int mode;
        int maximum;
        int fieldMode;
        const char* caption;
    } cases[] = {
        {0, 0, 65535, 1, "R:"}, {1, 1, 65535, 2, "G:"}, {2, 2, 65535, 3, "B:"},
        {3, 3, 359, 4, "H:"},   {4, 4, 100, 5, "S:"},   {5, 5, 100, 6, "V:"},
    };
    for (const Case& k : cases) {
        page->RestoreMode(&k.code);
        EXPECT_EQ(page->GetMode(), k.mode);
        EXPECT_EQ(page->slider.rangeMax, k.maximum) << k.code;
        EXPECT_EQ(page->field.mode, k.fieldMode) << k.code;
        CString caption;
        // The same three buttons serve both sets of modes with changed captions: code 4 is button
        // 4 % 3 = 1, which then reads "S:".
        page->channelButtons[k.code % 3].GetWindowText(caption);
        EXPECT_STREQ(caption.c_str(), k.caption);
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored.back(), k.mode);
    }
    // Mode 5 is left from the last row, so it shows that a code outside 0..5 is ignored and not
    // moved to the nearest end: -1 would otherwise give 0.
    for (int32_t outside : {-1, 6, 1000}) {
        page->RestoreMode(&outside);
        EXPECT_EQ(page->GetMode(), 5) << outside;
    }
    page->RestoreMode(nullptr);
    page->Reset();
    EXPECT_EQ(page->GetMode(), 0);
}

TEST_F(ColourPicker, ModeIsStoredAtTheEnd)
{
    const int32_t code = 4;
    page->RestoreMode(&code);
    // RestoreMode has stored the mode already. Clearing the list leaves just what destroying the
    // window stores, which must be a single record.
    stored.clear();
    page->DestroyWindow();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], 4);
}

TEST_F(ColourPicker, RefreshSetsDeepValuesOnlyForZeroOrOne)
{
    setCurrent(0x1234, 0, 0);
    page->Refresh(1);
    EXPECT_EQ(shownText(1), "4660");
    // Each odd value follows the opposite setting, -1 after 1 and 7 after 0, so treating -1 as off
    // or 7 as on would show. 0x1234 is 4660 in full and 18 in 8-bit form.
    page->Refresh(-1);
    EXPECT_TRUE(page->model.deepValues);
    page->Refresh(0);
    EXPECT_EQ(shownText(1), "18");
    page->Refresh(7);
    EXPECT_FALSE(page->model.deepValues);
}

TEST_F(ColourPicker, HistorySwatchMakesItsColourCurrent)
{
    // A marked colour enters the history when the next one arrives, so the fifth colour is needed
    // to push 0x4000.
    for (uint16_t r : {0x1000, 0x2000, 0x3000, 0x4000}) {
        setCurrent(r, 0, 0);
        page->MarkColorUsed();
    }
    setCurrent(0x5000, 0, 0);
    // Entries now 0x4000, 0x3000, 0x2000, 0x1000.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(TvkColorPicker::HistoryId(2), STN_CLICKED),
                      LPARAM(page->historyFrames[2].m_hWnd));
    EXPECT_EQ(page->model.current.red, 0x2000);
    EXPECT_EQ(tools.DrawColor().r, 0x2000);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(TvkColorPicker::HistoryId(0), STN_CLICKED),
                      LPARAM(page->historyFrames[0].m_hWnd));
    // 0x5000 was not marked used, so the first click pushed nothing and entry 0 is still 0x4000.
    EXPECT_EQ(page->model.current.red, 0x4000);
}

TEST_F(ColourPicker, TipsTakeTheHsvStringsInHsvMode)
{
    // In HSV mode the radio button ids move up by 3, from 1153 to 1156. A text field and its
    // partner control share one string: 1159 and 1166 both give 1162. Ids 1150 and 1169 have the
    // same tip in both modes.
    struct Case {
        int id;
        UINT rgb, hsv;
    } cases[] = {
        {1153, 1153, 1156}, {1154, 1154, 1157}, {1155, 1155, 1158}, {1159, 1159, 1162}, {1166, 1166, 1162},
        {1160, 1160, 1163}, {1167, 1167, 1163}, {1161, 1161, 1164}, {1168, 1168, 1164}, {1150, 1150, 1150},
        {1169, 1169, 1169},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(TvkColorPicker::TipStringOf(k.id, false), k.rgb) << k.id;
        EXPECT_EQ(TvkColorPicker::TipStringOf(k.id, true), k.hsv) << k.id;
    }
    char text[64] = {};
    ::LoadStringA(AfxGetResourceHandle(), 1156, text, sizeof text);
    EXPECT_STREQ(text, "ﾗｼﾞｵﾎﾞﾀﾝ色相");
}

} // namespace colour_picker_win_test

// The text tool's Windows half under Wine: glyphs and outlines from the
// system (properties only: the fonts are Wine's), the text dialog and the
// font list of the 3D text dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "framework/App.h"
#include "framework/TestSeams.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/palettes/text/CFontComboBox.h"
#include "ui/palettes/text/GdiTextGlyphSource.h"
#include "ui/palettes/text/GlyphOutlineReader.h"
#include "ui/palettes/text/StringPropDlg.h"
#include "ui/palettes/text/TextLayout.h"
#include "ui/palettes/text/tests/TextLayers.h"

namespace text_win_test {

// A screen context with a font of the default face selected.
class FontDC {
public:
    explicit FontDC(int pixels, const char* face = TextSettings::kDefaultFace, int weight = FW_NORMAL)
    {
        dc = ::GetDC(nullptr);
        LOGFONTA lf{};
        // A negative height asks Windows for the character height; a positive one would mean the
        // height of the whole cell.
        lf.lfHeight = -pixels;
        lf.lfWeight = weight;
        lf.lfCharSet = DEFAULT_CHARSET;
        // Copies at most LF_FACESIZE - 1 characters and adds the terminator, so a long name is cut
        // and cannot run past lfFaceName.
        lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
        font = ::CreateFontIndirectA(&lf);
        old = ::SelectObject(dc, font);
    }
    // The order matters: a font should not be deleted while it is selected into a context, so the
    // earlier one goes back in first and the context is released last.
    ~FontDC()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        ::ReleaseDC(nullptr, dc);
    }
    HDC dc;
    HFONT font;
    HGDIOBJ old;
};

struct RenderCase {
    const char* name;
    std::string text;
    int alignment, bold, italic, antiAlias;
};

class GdiRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(GdiRender, CoverageStaysInsideTheMeasuredRectangle)
{
    const RenderCase& c = GetParam();
    // Declared before source and therefore destroyed after it, which keeps the context alive for
    // as long as source can use it.
    FontDC f(40);
    GdiTextGlyphSource source(f.dc);
    TextLayout t;
    t.frame = {100, 100, 100, 100};
    t.alignment = c.alignment;
    t.bold = c.bold;
    t.italic = c.italic;
    t.antiAlias = c.antiAlias;
    ASSERT_TRUE(t.SetText(c.text.c_str()));
    TextRect r;
    ASSERT_TRUE(t.Measure(source, &r));
    ASSERT_GT(r.right - r.left, 0);
    ASSERT_GT(r.bottom - r.top, 0);
    // A margin all round shows glyphs that leave the rectangle.
    const int margin = 40;
    // For a rectangle 60 wide this gives 60 + 1 + 80 = 141 columns: one for the right edge and 40
    // on either side.
    const int w = r.right - r.left + 1 + 2 * margin, h = r.bottom - r.top + 1 + 2 * margin;
    auto layer = textLayer(w, h);
    // Left and top give the position of the layer's pixel (0, 0), so moving them by the margin
    // puts the measured corner at pixel (40, 40). Right and bottom are 0 here, so the test counts
    // on Render placing glyphs by left and top alone.
    ASSERT_TRUE(t.Render(source, layer.get(), {r.left - margin, r.top - margin, 0, 0}));
    const std::vector<uint16_t> mask = maskValues(layer.get());
    // Smoothing a bold glyph softens it outwards by up to two pixels, past
    // the plain metrics the rectangle comes from.
    const int reach = c.bold && c.antiAlias ? 2 : 0;
    int inside = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!mask[size_t(y) * w + x])
                continue;
            // Turns a layer pixel back into the frame's coordinates: with r.left at 100, column 40
            // is 40 + 100 - 40 = 100.
            const int ax = x + r.left - margin, ay = y + r.top - margin;
            // The right and bottom edges count as inside, in keeping with the extra pixel in the
            // layer's size.
            if (ax >= r.left - reach && ax <= r.right + reach && ay >= r.top - reach && ay <= r.bottom + reach)
                ++inside;
            else
                ++outside;
        }
    // Without this an empty mask would pass, as it has nothing outside either.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GdiRender,
    ::testing::Values(RenderCase{"AsciiPlain", "Ag", 0, 0, 0, 0}, RenderCase{"AsciiAntiAliased", "Ag", 0, 0, 0, 1},
                      RenderCase{"AsciiBold", "Ag", 0, 1, 0, 0}, RenderCase{"AsciiBoldAntiAliased", "Ag", 0, 1, 0, 1},
                      RenderCase{"AsciiItalic", "Ag", 0, 0, 1, 0},
                      RenderCase{"DoubleByteLines", "文字\r\n列", 1, 0, 0, 1},
                      RenderCase{"DoubleByteBoldItalic", "文字", 2, 1, 1, 1},
                      RenderCase{"VerticalPlain", "文字", 3, 0, 0, 0},
                      RenderCase{"VerticalAntiAliased", "文字\r\nAB", 4, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GdiGlyphs, CoverageLevelsAndBoldImage)
{
    FontDC f(30);
    GdiTextGlyphSource source(f.dc);
    // The code 0x95B6 used below is Shift-JIS, so it stands for the intended character only if the
    // selected font has that character set.
    ASSERT_EQ(source.charSet(), kShiftJisCharSet);
    for (int bold = 0; bold <= 1; ++bold) {
        TextLayout t;
        t.antiAlias = 1;
        t.bold = bold;
        int32_t ascent = 0, descent = 0;
        ASSERT_TRUE(source.fontMetrics(ascent, descent));
        for (uint32_t code : {uint32_t('W'), uint32_t(0x95B6)}) {
            TextLayout::Glyph plain, g;
            // A second layout with its default styles supplies the plain box that the bold image
            // is compared with. Only the metrics of its glyph are used, and it is asked for with
            // true as the last argument, where the glyph with pixels gets false.
            TextLayout p;
            ASSERT_TRUE(p.GetGlyph(source, code, plain, ascent, true));
            ASSERT_TRUE(t.GetGlyph(source, code, g, ascent, false)) << code;
            ASSERT_TRUE(g.pixels);
            if (bold) {
                EXPECT_EQ(g.width, 2 * plain.metrics.blackBoxX);
                EXPECT_EQ(g.height, 2 * plain.metrics.blackBoxY);
            }
            std::set<int> levels;
            // Rows are stride bytes apart, which can be more than width, so the padding is stepped
            // over and does not count as a level.
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    levels.insert(g.pixels[size_t(y) * g.stride + x]);
            // The set is sorted, so rbegin is the highest level. One-bit coverage could give no
            // more than the two levels 0 and 64, so a third level shows real smoothing.
            EXPECT_LE(*levels.rbegin(), 64);
            EXPECT_GT(levels.size(), 2u) << "grey levels expected for " << code;
        }
    }
}

TEST(GdiOutlines, ClosedCubicContoursAndTheCell)
{
    FontDC f(50);
    for (UINT code : {UINT('A'), UINT('o'), UINT(0x95B6)}) {
        FontGlyph g;
        RECT cell{};
        GlyphOutlineReader reader;
        ASSERT_TRUE(reader.ReadOutline(f.dc, code, g, cell)) << code;
        ASSERT_GT(g.GetSize(), 0) << code;
        // A contour is one start point followed by three points for each cubic curve, so its size
        // leaves 1 when divided by 3: four curves make 13 points.
        for (int i = 0; i < g.GetSize(); ++i)
            EXPECT_EQ(g.GetAt(i)->size() % 3, 1u);
        // The lead byte goes first, as the ANSI text functions expect: 0x95B6 becomes 95 B6 with
        // length 2. For a single-byte code only the first char is passed on.
        char text[2] = {char(code > 0xFF ? code >> 8 : code), char(code & 0xFF)};
        SIZE size{};
        ::GetTextExtentPoint32A(f.dc, code > 0xFF ? text : text + 0, code > 0xFF ? 2 : 1, &size);
        EXPECT_EQ(cell.left, 0);
        EXPECT_EQ(cell.top, 0);
        // The cell is in 16.16 fixed point, so a width of 25 pixels is stored as 25 * 65536 =
        // 1638400.
        EXPECT_EQ(cell.right, LONG(size.cx) << 16);
        EXPECT_EQ(cell.bottom, LONG(size.cy) << 16);
        // Points lie near the cell (y down from its top).
        for (int i = 0; i < g.GetSize(); ++i)
            for (const CPOINT& p : *g.GetAt(i)) {
                // Parts of a glyph may leave the cell, so half its height is allowed above and
                // below: for a cell 60 pixels high, y has to lie between -30 and 90.
                EXPECT_GT(p.y, -(cell.bottom / 2));
                EXPECT_LT(p.y, cell.bottom + cell.bottom / 2);
            }
    }
    // A space has no contours, and that is a success, not a failure. Its cell still needs a width,
    // or the characters after it would have nothing to move on by.
    FontGlyph space;
    RECT cell{};
    EXPECT_TRUE(readGlyphOutline(f.dc, ' ', space, cell));
    EXPECT_EQ(space.GetSize(), 0);
    EXPECT_GT(cell.right, 0);
}

// ---- the dialog ----

using ui_testing::pump;

std::string itemText(HWND h)
{
    // Holds 511 characters and the terminator; GetWindowTextA cuts longer text. The zero fill
    // leaves an empty string if nothing is copied.
    char buf[512] = {};
    ::GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

class TextDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::test::InstallSeams();
        // Called before and after each test, so that one test does not start with state left by
        // another.
        fw::test::Reset();
    }
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        fw::test::Reset();
    }
    // Runs the dialog; fn acts inside it and ends it.
    INT_PTR run(std::function<void(StringPropDlg&)> fn)
    {
        // Capturing fn by reference is fine because DoModal returns only after the dialog has
        // ended, while run's argument still exists. fn has to end the dialog itself, through
        // EndDialog or a button, or DoModal does not come back.
        fw::test::OnNextDialog([&](CDialog*) { fn(dlg); });
        return dlg.DoModal();
    }
    // Finds a control only while the dialog's window exists, so it belongs inside the function
    // given to run.
    HWND item(int id) { return ::GetDlgItem(dlg.m_hWnd, id); }
    // The focus goes to the field first, as it would for a user, because the dialog leaves the
    // text of the field being edited alone. Pumping lets waiting messages arrive before the test
    // looks at working.
    void type(int id, const char* text)
    {
        ::SetFocus(item(id));
        ::SetWindowTextA(item(id), text);
        pump();
    }
    // The click is sent and not posted, so the button's handler, including a message box it opens,
    // has finished before this goes on.
    void click(int id)
    {
        ::SendMessageA(item(id), BM_CLICK, 0, 0);
        pump();
    }
    // CB_SETCURSEL changes the choice without a CBN_SELCHANGE, so the notification is sent by hand
    // with the control's id in the low word and the code in the high word. The focus argument
    // matters because the dialog rewrites the size field only when the unit list has the focus.
    void chooseUnit(int unit, bool focus)
    {
        if (focus)
            ::SetFocus(item(StringPropDlg::kUnit));
        else
            ::SetFocus(item(StringPropDlg::kText));
        ::SendMessageA(item(StringPropDlg::kUnit), CB_SETCURSEL, WPARAM(unit), 0);
        ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(StringPropDlg::kUnit, CBN_SELCHANGE),
                       LPARAM(item(StringPropDlg::kUnit)));
        pump();
    }
    StringPropDlg dlg;
};

TEST_F(TextDialog, FontListHoldsOutlineFamiliesOnce)
{
    run([&](StringPropDlg& d) {
        HWND list = item(StringPropDlg::kFontList);
        const int n = int(::SendMessageA(list, CB_GETCOUNT, 0, 0));
        EXPECT_GT(n, 0);
        std::set<std::string> names;
        for (int i = 0; i < n; ++i) {
            char name[LF_FACESIZE + 1] = {};
            ::SendMessageA(list, CB_GETLBTEXT, WPARAM(i), LPARAM(name));
            // Windows offers faces for vertical writing a second time under names that begin with
            // @, and the list has to leave those out.
            EXPECT_NE(name[0], '@') << name;
            EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
            const LRESULT data = ::SendMessageA(list, CB_GETITEMDATA, WPARAM(i), 0);
            // No bit above the low 16 may be set. This also catches CB_ERR, which is -1 and has
            // all of them set.
            EXPECT_EQ(data & ~0xFFFF, 0) << name;
        }
        // The default face is listed and chosen, with its character set.
        const LRESULT sel = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
        ASSERT_NE(sel, CB_ERR);
        char chosen[LF_FACESIZE + 1] = {};
        ::SendMessageA(list, CB_GETLBTEXT, WPARAM(sel), LPARAM(chosen));
        EXPECT_STREQ(chosen, TextSettings::kDefaultFace);
        EXPECT_EQ(d.working.charSet, kShiftJisCharSet);
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(TextDialog, MissingFaceFallsBackToTheDefault)
{
    // Set before the dialog opens: working is filled from settings at that point, and a face that
    // is not installed is replaced on the way.
    dlg.settings.faceName = "No Such Face At All";
    run([&](StringPropDlg& d) {
        EXPECT_EQ(d.working.faceName, TextSettings::kDefaultFace);
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(TextDialog, SizeInPointsAndPixels)
{
    dlg.settings.resolution = 72;
    run([&](StringPropDlg& d) {
        EXPECT_EQ(itemText(item(StringPropDlg::kSize)), "12.0");
        type(StringPropDlg::kSize, "12.5");
        EXPECT_EQ(d.working.sizeTenths, 125);
        // At 72 dpi a point is a pixel, so 12.5 points would be 12.5 pixels, and the fraction is
        // cut off.
        EXPECT_EQ(d.working.sizePixels, 12);
        EXPECT_EQ(itemText(item(StringPropDlg::kSize)), "12.5");   // left as typed
        // 3 points are 30 tenths, less than the 80 that 8 pixels take at 72 dpi. Only working is
        // held at the limit while the text stays 3, since correcting it at once would get in the
        // way of typing 30.
        type(StringPropDlg::kSize, "3");   // below 8 pixels: held at the limit
        EXPECT_EQ(d.working.sizeTenths, 80);
        EXPECT_EQ(itemText(item(StringPropDlg::kSize)), "3");
        type(StringPropDlg::kSize, "12.5");
        // The unit changes without the list's focus: the field stays.
        chooseUnit(1, false);
        EXPECT_EQ(d.working.sizeUnit, 1);
        EXPECT_EQ(itemText(item(StringPropDlg::kSize)), "12.5");
        // Goes back to points first, so that the next call is a real change to pixels, this time
        // with the list focused.
        chooseUnit(0, false);
        chooseUnit(1, true);
        EXPECT_EQ(itemText(item(StringPropDlg::kSize)), "12");
        // The field now counts pixels, and 30 of them at 72 dpi are 30 * 720 / 72 = 300 tenths.
        type(StringPropDlg::kSize, "30");
        EXPECT_EQ(d.working.sizePixels, 30);
        EXPECT_EQ(d.working.sizeTenths, 300);
        // Held at 2000 pixels, which the switch back to points shows as 2000.0 because both units
        // are equal at 72 dpi.
        type(StringPropDlg::kSize, "5000");
        EXPECT_EQ(d.working.sizePixels, 2000);
        chooseUnit(0, true);
        EXPECT_EQ(itemText(item(StringPropDlg::kSize)), "2000.0");
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(TextDialog, LimitsFollowTheResolution)
{
    dlg.settings.resolution = 144;
    run([&](StringPropDlg& d) {
        // At 144 dpi 8 pixels are 8 * 720 / 144 = 40 tenths and 2000 pixels are 10000, half of
        // what the limits are at 72 dpi. The 10 tenths typed here are therefore raised to 40.
        type(StringPropDlg::kSize, "1");
        EXPECT_EQ(d.working.sizeTenths, 40);
        type(StringPropDlg::kSize, "99999");
        EXPECT_EQ(d.working.sizeTenths, 10000);
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(TextDialog, SpacingClamped)
{
    run([&](StringPropDlg& d) {
        // Percentages from -20 to 200 are kept. A typed value beyond that is held at the nearer
        // end and not refused.
        type(StringPropDlg::kLineSpacing, "300");
        EXPECT_EQ(d.working.lineSpacingPercent, 200);
        type(StringPropDlg::kCharSpacing, "-50");
        EXPECT_EQ(d.working.charSpacingPercent, -20);
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(TextDialog, StylesAlignmentAndPreview)
{
    run([&](StringPropDlg& d) {
        click(StringPropDlg::kBold);
        click(StringPropDlg::kItalic);
        click(StringPropDlg::kAntiAlias);
        EXPECT_EQ(d.working.bold + d.working.italic + d.working.antiAlias, 3);
        // The alignment buttons have consecutive ids, so the alignment is the distance from
        // kAlignFirst. They form one group: with button 4 on, button 0 has to be off.
        click(StringPropDlg::kAlignFirst + 4);
        EXPECT_EQ(d.working.alignment, 4);
        EXPECT_EQ(::IsDlgButtonChecked(d.m_hWnd, StringPropDlg::kAlignFirst + 4), BST_CHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(d.m_hWnd, StringPropDlg::kAlignFirst), BST_UNCHECKED);
        // There is no preview font until the preview is switched on.
        EXPECT_EQ(d.PreviewFont(), nullptr);
        click(StringPropDlg::kPreview);
        EXPECT_EQ(d.working.preview, 1);
        // Kept to compare handles: refreshing with an unchanged description must return this same
        // font, and a new size must bring another one.
        HFONT first = d.PreviewFont();
        ASSERT_NE(first, nullptr);
        LOGFONTA lf{};
        ::GetObjectA(first, sizeof lf, &lf);
        // The height is positive here, so it covers the whole cell, where FontDC asks for the
        // character height with a negative one.
        EXPECT_EQ(lf.lfHeight, 12);   // 12 points at 72 dpi, cell height
        EXPECT_EQ(lf.lfWeight, FW_BOLD);
        EXPECT_EQ(lf.lfItalic, 1);
        EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
        // The same description again keeps the font.
        d.RefreshPreview();
        EXPECT_EQ(d.PreviewFont(), first);
        type(StringPropDlg::kSize, "200");
        EXPECT_NE(d.PreviewFont(), first);
        // (Wine keeps a formatting rectangle within the client area, so the
        // box's growth to the font is not visible here.)
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(TextDialog, DefaultsOnlyWhenPressed)
{
    // These values differ from the defaults, so a reset while the dialog opens would show at once.
    dlg.settings.bold = 1;
    dlg.settings.alignment = 2;
    dlg.settings.sizeTenths = 300;
    dlg.settings.text = "keep";
    run([&](StringPropDlg& d) {
        // Opening resets nothing.
        EXPECT_EQ(d.working.bold, 1);
        EXPECT_EQ(d.working.alignment, 2);
        EXPECT_EQ(d.working.sizeTenths, 300);
        click(StringPropDlg::kDefaults);
        EXPECT_EQ(d.working.bold, 0);
        EXPECT_EQ(d.working.alignment, 0);
        EXPECT_EQ(d.working.sizeTenths, 120);
        EXPECT_EQ(d.working.text, "keep");
        EXPECT_EQ(itemText(item(StringPropDlg::kText)), "keep");
        EXPECT_EQ(::IsDlgButtonChecked(d.m_hWnd, StringPropDlg::kBold), BST_UNCHECKED);
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(TextDialog, OkChecksBeforeItCommits)
{
    // Answers a message box with OK, so that the run is not left waiting for a user.
    fw::test::ScriptAnswers({IDOK});
    const INT_PTR result = run([&](StringPropDlg& d) {
        type(StringPropDlg::kText, "新しい");
        // Sizes are kept in whole tenths, so a second decimal cannot be stored. OK is refused and
        // the dialog stays open.
        type(StringPropDlg::kSize, "1.25");   // not a number of tenths
        click(IDOK);
        EXPECT_TRUE(::IsWindow(d.m_hWnd));
        EXPECT_EQ(d.settings.text, "");   // nothing committed
        // While typing, a size past the limit is held without a word. On OK it is reported, and
        // the field is rewritten to the limit, 20000 tenths shown as 2000.0, with the dialog still
        // open.
        type(StringPropDlg::kSize, "9999");   // beyond 2000 pixels: the range message
        click(IDOK);
        EXPECT_TRUE(::IsWindow(d.m_hWnd));
        EXPECT_EQ(itemText(item(StringPropDlg::kSize)), "2000.0");
        ASSERT_FALSE(fw::test::Boxes().empty());
        EXPECT_NE(fw::test::Boxes().back().text.find("2000.0"), std::string::npos);
        EXPECT_EQ(d.settings.text, "");
        // 20 points at 72 dpi are 20 pixels, and 50 percent of them are the 10 pixels of line
        // spacing checked after the run.
        type(StringPropDlg::kSize, "20");
        type(StringPropDlg::kLineSpacing, "50");
        click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.settings.text, "新しい");
    EXPECT_EQ(dlg.settings.sizeTenths, 200);
    EXPECT_EQ(dlg.settings.sizePixels, 20);
    EXPECT_EQ(dlg.settings.lineSpacingPixels, 10);
    EXPECT_TRUE(dlg.stateChanged);
}

TEST_F(TextDialog, CancelCommitsNothing)
{
    // What is typed reaches settings only through OK, so after Cancel the text is still empty and
    // stateChanged is still false.
    const INT_PTR result = run([&](StringPropDlg&) {
        type(StringPropDlg::kText, "gone");
        click(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.settings.text, "");
    EXPECT_FALSE(dlg.stateChanged);
}

TEST_F(TextDialog, StateBlockOnlyAtItsSize)
{
    EXPECT_EQ(dlg.GetStateSize(), 1108u);
    // The first GetStateData call fills this with a valid block and the last call reads the same
    // bytes, so the refused calls differ only in the size they pass.
    std::vector<uint8_t> b(1108);
    EXPECT_TRUE(dlg.GetStateData(b.data(), 1108));
    EXPECT_FALSE(dlg.GetStateData(b.data(), 1107));
    EXPECT_FALSE(dlg.SetStateData(b.data(), 1109));
    EXPECT_TRUE(dlg.SetStateData(b.data(), 1108));
}

TEST(TextMeasure, DialogMeasuresAndRendersTheCommittedText)
{
    // DoModal is not called: measuring and rendering need no open dialog and take the text from
    // settings, not from working.
    StringPropDlg d;
    d.settings.text = "AB";
    d.settings.sizeTenths = 300;
    d.settings.antiAlias = 1;
    d.frame = {10, 20, 10, 20};
    TextRect r;
    // Success is reported as 1, for rendering as well.
    ASSERT_EQ(d.MeasureText(r), 1);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_GT(r.right, 10);
    auto layer = textLayer(r.right - r.left + 1, r.bottom - r.top + 1);
    ASSERT_EQ(d.RenderText(layer.get(), r), 1);
    int set = 0;
    for (uint16_t v : maskValues(layer.get()))
        set += v != 0;
    EXPECT_GT(set, 0);
}

// ---- the 3D text dialog's font list ----

TEST(FontComboBox, PaintsItsItemsAndFitsHeights)
{
    // The combo box is a child window and needs a parent. This one lacks WS_VISIBLE, so it stays
    // off the screen.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "owner", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
    CFontComboBox combo;
    // CBS_HASSTRINGS makes the control keep the strings itself although its items are owner-drawn,
    // so the text of item 0 can be asked for when it is painted.
    ASSERT_TRUE(combo.CreateEx(0, "COMBOBOX", "",
                               WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, 0,
                               200, 200, owner.m_hWnd, HMENU(1)));
    combo.AddString("Face");
    HFONT font = ::CreateFontA(-18, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    // The font has to be set first, because FitItemHeights takes the heights from it.
    combo.SetFont(font, false);
    combo.FitItemHeights();
    // Wine adds its frame to the selection field's height.
    EXPECT_GE(::SendMessageA(combo.m_hWnd, CB_GETITEMHEIGHT, WPARAM(-1), 0), 20);
    // Index 0 stands for the items in the list, while -1 in the check above stands for the
    // selection field, whose height is kept separately.
    EXPECT_EQ(::SendMessageA(combo.m_hWnd, CB_GETITEMHEIGHT, 0, 0), 20);

    // Paint item 0 selected and not into a memory bitmap.
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made from the screen's context on purpose: a new memory context holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with that would have no colours to check.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 120, 20);
    // The context's own bitmap is remembered, since it has to go back in before bmp can be
    // deleted.
    HGDIOBJ old = ::SelectObject(mem, bmp);
    for (int selected = 0; selected <= 1; ++selected) {
        // The window handle and item data stay zero, so DrawItem has to manage with the combo box
        // itself and the members set below.
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = 0;
        dis.itemState = selected ? ODS_SELECTED : 0;
        dis.hDC = mem;
        dis.rcItem = RECT{0, 0, 120, 20};
        combo.DrawItem(&dis);
        const COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        // This point lies near the right edge, well past a word as short as Face, so neither the
        // mark nor the text covers it.
        EXPECT_EQ(::GetPixel(mem, 118, 1), back);   // the background
        // The mark: drawn in its 12 pixels from x 4, magenta left out.
        int marked = 0;
        for (int y = 4; y < 16; ++y)
            for (int x = 4; x < 16; ++x) {
                const COLORREF c = ::GetPixel(mem, x, y);
                EXPECT_NE(c, RGB(255, 0, 255));
                marked += c != back;
            }
        // The magenta check would also pass on an untouched area, so the count is needed to show
        // that a mark was drawn.
        EXPECT_GT(marked, 0);
        // The text from x 20.
        int text = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 20; x < 60; ++x)
                text += ::GetPixel(mem, x, y) != back;
        EXPECT_GT(text, 0);
    }
    // No item: the background only.
    DRAWITEMSTRUCT none{};
    // Windows passes -1 when an owner-drawn combo box has no item to show, so it must not be used
    // as an index into the strings.
    none.itemID = UINT(-1);
    none.hDC = mem;
    none.rcItem = RECT{0, 0, 120, 20};
    combo.DrawItem(&none);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    // The combo box goes before its font, because setting a font does not hand over its ownership
    // and the control may use it until it is destroyed.
    combo.DestroyWindow();
    ::DeleteObject(font);
    owner.DestroyWindow();
}

} // namespace text_win_test

namespace text_win_test {

// Not a check: the figure of the whole text command's drawing part (measure,
// a layer, render) for 100 characters at 200 pixels, bold and anti-aliased,
// beside copying the layer's mask bytes. Run by name with
// --gtest_also_run_disabled_tests.
TEST(TextFigure, DISABLED_HundredCharactersAt200Pixels)
{
    StringPropDlg d;
    std::string text;
    // A line has three double-byte and seven ASCII characters, so ten lines make the 100. The
    // break after the last one adds an empty eleventh line to the measured height.
    for (int line = 0; line < 10; ++line)
        text += "文字列ABCDEFG\r\n";
    d.settings.text = text;
    d.settings.sizeTenths = 2000;   // 200 pixels at 72 dpi
    d.settings.bold = 1;
    d.settings.antiAlias = 1;
    LARGE_INTEGER f, t0, t1, t2;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t0);
    TextRect r;
    ASSERT_EQ(d.MeasureText(r), 1);
    auto layer = textLayer(r.right - r.left + 1, r.bottom - r.top + 1);
    ASSERT_EQ(d.RenderText(layer.get(), r), 1);
    ::QueryPerformanceCounter(&t1);
    // The mask holds 16-bit values, hence two bytes for each pixel of the layer.
    const size_t bytes = size_t(r.right - r.left + 1) * (r.bottom - r.top + 1) * 2;
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    std::memcpy(b.data(), a.data(), bytes);
    ::QueryPerformanceCounter(&t2);
    // Counter ticks divided by ticks per second give seconds, and the factor of 1000 turns them
    // into milliseconds.
    std::printf("text command: %.1f ms for %dx%d; memcpy of the mask bytes %.2f ms\n",
                1000.0 * double(t1.QuadPart - t0.QuadPart) / double(f.QuadPart), r.right - r.left + 1,
                r.bottom - r.top + 1, 1000.0 * double(t2.QuadPart - t1.QuadPart) / double(f.QuadPart));
}

} // namespace text_win_test

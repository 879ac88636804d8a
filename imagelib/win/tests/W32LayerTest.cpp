/*
 * Checks the wrappers over GDI bitmaps, edit controls, the message queue and shell shortcuts
 * against the Windows objects themselves. Bitmaps are looked at through GetObject as well as
 * through their own getPix and putPix. The number field is driven with sent characters on real
 * pages, whose windows outlive the W32NumEdit objects so that the return to plain behaviour can be
 * seen too.
 */
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imagelib/win/QVFileDlg.h"
#include "imagelib/win/W32Api.h"
#include "imagelib/win/W32Bmp.h"
#include "imagelib/win/W32DIBmp.h"
#include "imagelib/win/W32NumEdit.h"
#include "imagelib/win/tests/WinTestKit.h"

namespace {

// The masks and the section handle are filled in only for a DIB section; for another bitmap they
// would stay zero.
DIBSECTION sectionOf(const W32Bmp& b)
{
    DIBSECTION ds{};
    GetObjectA(static_cast<HBITMAP>(b), sizeof ds, &ds);
    return ds;
}

TEST(W32Bmp, DepthsAndMasks)
{
    // 15 bits are kept in 16-bit pixels, so pixBit and the header differ, and the masks tell 5-5-5
    // from the 5-6-5 of depth 16.
    W32Bmp b15(10, 3, 15);
    ASSERT_TRUE(b15);
    EXPECT_EQ(b15.pixBit(), 15);
    DIBSECTION ds = sectionOf(b15);
    EXPECT_EQ(ds.dsBmih.biBitCount, 16);
    EXPECT_EQ(ds.dsBitfields[0], 0x7C00u);
    EXPECT_EQ(ds.dsBitfields[1], 0x3E0u);
    EXPECT_EQ(ds.dsBitfields[2], 0x1Fu);
    W32Bmp b16(10, 3, 16);
    ds = sectionOf(b16);
    EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
    EXPECT_EQ(ds.dsBitfields[1], 0x7E0u);
    W32Bmp b2;
    EXPECT_EQ(b2.create(10, 3, 2), 0);
    EXPECT_FALSE(b2);
    EXPECT_EQ(b2.create(0, 3, 24), 0);
}

TEST(W32Bmp, RunsAndRowOrder)
{
    for (int topDown : {1, 0}) {
        W32Bmp b;
        ASSERT_EQ(b.create(5, 4, 24, nullptr, 0, topDown), 1);
        // Five 3-byte pixels take 15 bytes, padded to 16; the sign gives the row order.
        EXPECT_EQ(b.widthByte(), topDown ? 16 : -16);
        RGB32_t run[5];
        // The fourth byte, 9, has no place in 24 bits and comes back as 255.
        for (int i = 0; i < 5; ++i)
            run[i] = RGB32_t{uint8_t(i), 2, 3, 9};
        ASSERT_EQ(b.putPix(0, 1, 5, run), 5);
        RGB32_t back[5];
        ASSERT_EQ(b.getPix(0, 1, 5, back), 5);
        EXPECT_EQ(back[4], (RGB32_t{4, 2, 3, 255}));
        // Pixels 1 to 5 run past the width of 5: the run is refused whole, not cut to 4.
        EXPECT_EQ(b.getPix(1, 1, 5, back), -1);
        uint8_t bytes[5];
        EXPECT_EQ(b.getPix(0, 1, 5, bytes), -1);
    }
}

TEST(W32Bmp, PagingFileSectionIsClosedWithTheBitmap)
{
    W32Bmp b;
    // INVALID_HANDLE_VALUE asks for a section backed by the paging file, hence the handle checked
    // next.
    ASSERT_EQ(b.create(64, 64, 32, INVALID_HANDLE_VALUE), 1);
    HANDLE section = sectionOf(b).dshSection;
    EXPECT_NE(section, nullptr);
    RGB32_t px{1, 2, 3, 4};
    EXPECT_EQ(b.putPix(63, 63, 1, &px), 1);
    b.purge();
    EXPECT_FALSE(b);
}

TEST(W32DIBmp, TrustedAndCheckedHeaders)
{
    // Header, 256 colours and two rows of 3 bytes padded to 4: 40 + 1024 + 8 = 1072 bytes.
    std::vector<uint8_t> block(40 + 256 * 4 + 4 * 2, 0);
    auto* bi = reinterpret_cast<BITMAPINFO*>(block.data());
    bi->bmiHeader.biSize = 40;
    bi->bmiHeader.biWidth = 3;
    bi->bmiHeader.biHeight = 2;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 8;
    bi->bmiColors[7] = RGBQUAD{10, 20, 30, 0};
    block[40 + 1024 + 4] = 7;   // stored row 1 = top row, pixel 0
    W32DIBmp d(bi);
    ASSERT_TRUE(int(d));
    EXPECT_EQ(d.palNum(), 256);
    EXPECT_EQ(d.palette(7).rgbGreen, 20);
    RGB32_t px;
    ASSERT_EQ(d.getPix(0, 0, 1, &px), 1);
    EXPECT_EQ(px, (RGB32_t{10, 20, 30, 255}));
    W32DIBmp checked;
    EXPECT_EQ(checked.create(bi, block.size()), 1);
    // With a size given, the block must reach the end of the last row: 1072 bytes pass, 1071 do
    // not.
    EXPECT_EQ(checked.create(bi, block.size() - 1), 0);
    W32DIBmp copy;
    ASSERT_EQ(copy.create(*bi), 1);
    EXPECT_FALSE(copy.borrowed());
    EXPECT_EQ(copy.palette(7).rgbRed, 30);
    bi->bmiHeader.biBitCount = 24;
    W32DIBmp rgb(bi);
    EXPECT_EQ(rgb.palNum(), 0);
}

// A page with a number field, on its own template.
struct NumPage : QVFileDlg<iIMGIO::DLGINFO> {
    const char* templateName(HWND, int) override { return "IDD_0_OPEN_XXX_OPTIONS"; }
};

TEST(W32NumEdit, TakesOnlyDigitsAndShowsTheScreenResolution)
{
    NumPage page, other;
    HWND host = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    HWND w = static_cast<HWND>(page.create(host, 0));
    HWND w2 = static_cast<HWND>(other.create(host, 0));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w2, nullptr);
    {
        W32NumEdit edit(w, 1066);
        W32NumEdit again(w, 1066);    // the same control is taken once
        W32NumEdit second(w2, 1066);  // two number fields live at once
        SendMessageA(GetDlgItem(w2, 1066), WM_CHAR, 'q', 0);
        char other2[16];
        GetWindowTextA(GetDlgItem(w2, 1066), other2, sizeof other2);
        EXPECT_EQ(std::strchr(other2, 'q'), nullptr);
        HWND box = GetDlgItem(w, 1066);
        SetWindowTextA(box, "");
        // The space passes with the digits, while the letter and the minus sign are dropped; the
        // backspace below takes the space away again.
        for (WPARAM c : {WPARAM('1'), WPARAM('a'), WPARAM('2'), WPARAM('-'), WPARAM(' ')})
            SendMessageA(box, WM_CHAR, c, 0);
        char text[16];
        GetWindowTextA(box, text, sizeof text);
        EXPECT_STREQ(text, "12 ");
        SendMessageA(box, WM_CHAR, VK_BACK, 0);   // control characters pass
        GetWindowTextA(box, text, sizeof text);
        EXPECT_STREQ(text, "12");
        // Zero, and later 300 on the disabled field, both give the screen resolution.
        EXPECT_EQ(edit.setValue(0), UINT(W32ScreenDpi()));
        EXPECT_EQ(edit.value(), UINT(W32ScreenDpi()));
        EnableWindow(box, FALSE);
        EXPECT_EQ(edit.setValue(300), UINT(W32ScreenDpi()));
        EXPECT_EQ(edit.value(), UINT(W32ScreenDpi()));
    }
    // Both gone: the control works on its own again.
    HWND box = GetDlgItem(w, 1066);
    EnableWindow(box, TRUE);
    SendMessageA(box, WM_CHAR, 'z', 0);
    char text[16];
    GetWindowTextA(box, text, sizeof text);
    EXPECT_NE(std::strchr(text, 'z'), nullptr);
    page.destroy();
    other.destroy();
    DestroyWindow(host);
}

// The test stores its counter's address in GWLP_USERDATA before it posts WM_USER + 7; in the other
// order this would write through null.
LRESULT CALLBACK counting(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER + 7)
        ++*reinterpret_cast<int*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    return DefWindowProcA(w, m, wp, lp);
}

TEST(W32DrainMessages, DispatchesAtMostNMinusOne)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = counting;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TarvlibDrainTest";
    RegisterClassA(&wc);
    HWND w = CreateWindowA("TarvlibDrainTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                           nullptr);
    ASSERT_NE(w, nullptr);
    int seen = 0;
    SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
    // Empties the queue first, so that messages already waiting do not use up the limit below.
    wintest::pump(nullptr);
    for (int i = 0; i < 30; ++i)
        PostMessageA(w, WM_USER + 7, 0, 0);
    // Of the 30 posted messages a limit of 20 lets 19 through; the other 11 are still waiting.
    EXPECT_EQ(W32DrainMessages(w, 20), 19);
    EXPECT_EQ(seen, 19);
    EXPECT_TRUE(IsWindowEnabled(w));
    DestroyWindow(w);
}

TEST(W32ResolveLink, ShortcutGivesItsTarget)
{
    // In code page 932 the second byte of 表 and ソ is 0x5C, the backslash, so code that walks a
    // path byte by byte would split these names in the wrong place.
    wintest::TempDir dir("tarvlib_link_表ソ");
    std::string target = dir.file("図表ソ.png");
    dir.write("図表ソ.png", {1, 2, 3});
    std::string link = dir.file("link.lnk");
    ASSERT_TRUE(wintest::makeShortcut(link, target));
    char out[MAX_PATH];
    EXPECT_STREQ(W32ResolveLink(nullptr, out, link.c_str()), target.c_str());
    // A link that cannot be resolved gives an empty string, not null.
    EXPECT_STREQ(W32ResolveLink(nullptr, out, dir.file("missing.lnk").c_str()), "");
}

} // namespace

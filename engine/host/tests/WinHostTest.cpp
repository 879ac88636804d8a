// The engine's Windows host and drawing surface on a real display: boxes
// through the seam, keys, text, floating-point masks, the clipboard and a
// test window that shows a document through the view renderer.
#include <windows.h>

#include <float.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/host/CacheView.h"
#include "engine/host/DibCodec.h"
#include "engine/host/Tablet.h"
#include "engine/host/WDC.h"
#include "engine/host/WGlobalEnv.h"
#include "engine/host/WdcViewPainter.h"
#include "engine/host/tests/PastedFloatScene.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlkRGB.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/TestSeams.h"
#include "framework/Wnd.h"

namespace QV {
namespace {

// One recorded message box call. The texts are copied, so a test can look at them after the
// caller's strings are gone.
struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
};
std::vector<Box> boxes;
// What recordBox answers. BoxSeam does not reset it, so a test that depends on the answer sets it
// first.
int boxAnswer = IDYES;

int recordBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    boxes.push_back({owner, text, caption, flags});
    return boxAnswer;
}

// Puts recordBox in place of the real message box for one scope and empties the record. The
// destructor puts back the function it found, so an early return from a failed ASSERT restores it
// too.
struct BoxSeam {
    WGlobalEnv::MessageBoxFunction old;
    BoxSeam() : old(WGlobalEnv::setMessageBoxFunction(recordBox)) { boxes.clear(); }
    ~BoxSeam() { WGlobalEnv::setMessageBoxFunction(old); }
};

// Runs this thread's message loop for about ms milliseconds, so that posted and sent messages
// reach their windows.
void pumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    MSG msg;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 0x20, that is 32 ms.
    while (::GetTickCount() - start < ms) {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(5);
    }
}

TEST(WGlobalEnv, BoxesGoThroughTheSeamWithTheirCaptionsAndFlags)
{
    BoxSeam seam;
    WGlobalEnv env;
    // The program's name, as the framework's boxes show it.
    const char* const before = AfxGetApp()->m_pszAppName;
    AfxGetApp()->m_pszAppName = "\x83\x65\x83\x58\x83\x67";   // テスト
    // A copy of the name to compare with, since the application's pointer is put back before the
    // captions are checked.
    const std::string program = AfxGetApp()->m_pszAppName;
    env.message("m");
    env.error("e");
    boxAnswer = IDYES;
    EXPECT_TRUE(env.confirm("q"));
    boxAnswer = IDNO;
    EXPECT_FALSE(env.confirm("q"));
    ASSERT_EQ(4u, boxes.size());
    EXPECT_EQ("m", boxes[0].text);
    // The message and the questions carry the program's name, as the
    // framework's boxes do; the error its own title.
    AfxGetApp()->m_pszAppName = before;
    EXPECT_EQ(program, boxes[0].caption);
    EXPECT_EQ(program, boxes[2].caption);
    EXPECT_EQ(program, boxes[3].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK), boxes[0].flags);
    // The caption's code page 932 bytes.
    EXPECT_EQ(std::string("\x83\x47\x83\x89\x81\x5B"), boxes[1].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK), boxes[1].flags);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO), boxes[2].flags);
    // The expected owner is the application's main window, or null when there is none.
    HWND main = AfxGetApp()->m_pMainWnd ? AfxGetApp()->m_pMainWnd->GetSafeHwnd() : nullptr;
    for (const Box& b : boxes)
        EXPECT_EQ(main, b.owner);
}

TEST(WGlobalEnv, OtherThreadsShowNoBoxThemselves)
{
    BoxSeam seam;
    WGlobalEnv env;
    // Starts as true, so the false expected below must come from confirm on the worker thread.
    bool answer = true;
    std::thread worker([&] {
        env.error("from a worker");
        answer = env.confirm("may I?");
    });
    // After the join the worker has finished with both calls, and the record can be read without a
    // race. No messages have run on this thread since, so the error must still be waiting.
    worker.join();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(boxes.empty());
    // The error is shown on the host thread once its messages run.
    pumpFor(50);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("from a worker", boxes[0].text);
    EXPECT_EQ(std::string("\x83\x47\x83\x89\x81\x5B"), boxes[0].caption);
    // Nor does the clipboard answer there.
    bool has = true;
    // getClipboardImage is reached only if hasClipboardImage says no, so has ends up false only
    // when both of them refuse on this thread.
    std::thread([&] { has = env.hasClipboardImage() || env.getClipboardImage(nullptr) != nullptr; }).join();
    EXPECT_FALSE(has);
}

TEST(WGlobalEnv, KeysTranslateByTheTable)
{
    WGlobalEnv env;
    // Tab keeps its character code 9 and the other translated keys get codes from 2000 up. Keys
    // outside the table give 0, among them Alt, Escape, Caps Lock, a letter and the key code 0.
    struct Case {
        int key, want;
    } cases[] = {{VK_TAB, 9},      {VK_SHIFT, 2000}, {VK_CONTROL, 2001}, {VK_LEFT, 2003},   {VK_RIGHT, 2004},
                 {VK_UP, 2005},    {VK_DOWN, 2006},  {VK_PRIOR, 2007},   {VK_NEXT, 2008},   {VK_MENU, 0},
                 {VK_ESCAPE, 0},   {'A', 0},         {0, 0},             {VK_CAPITAL, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.want, env.engineKey(c.key)) << c.key;
}

TEST(WGlobalEnv, CapsLockFollowsTheToggleState)
{
    WGlobalEnv env;
    // In this table the low bit of a key's byte is its toggle state and the high bit says that it
    // is held down. SetKeyboardState changes the calling thread's table, which is why the old byte
    // is put back at the end.
    BYTE keys[256];
    ASSERT_TRUE(::GetKeyboardState(keys));
    const BYTE old = keys[VK_CAPITAL];
    keys[VK_CAPITAL] = 0x01;
    ::SetKeyboardState(keys);
    EXPECT_TRUE(env.capsLock());
    keys[VK_CAPITAL] = 0x80;   // held, not toggled
    ::SetKeyboardState(keys);
    EXPECT_FALSE(env.capsLock());
    keys[VK_CAPITAL] = old;
    ::SetKeyboardState(keys);
}

TEST(WGlobalEnv, TheConstructorMasksFloatingPointExceptionsUntilTheDestructor)
{
    // A mask of 0 changes nothing and returns the current control word.
    const unsigned int original = _controlfp(0, 0);
    // A set bit masks its exception. Clearing these two unmasks division by zero and invalid
    // operations, so the constructor has something to change and the destructor something to bring
    // back.
    _controlfp(_MCW_EM & ~(_EM_ZERODIVIDE | _EM_INVALID), _MCW_EM);
    const unsigned int before = _controlfp(0, 0) & _MCW_EM;
    {
        WGlobalEnv env;
        EXPECT_EQ(static_cast<unsigned int>(_MCW_EM), _controlfp(0, 0) & _MCW_EM);
        // volatile keeps the compiler from working out the quotient itself. The division really
        // runs, and it would trap if the exception were still unmasked.
        volatile double zero = 0.0;
        const double inf = 1.0 / zero;
        EXPECT_TRUE(inf > 1e308);
        EXPECT_EQ(before, env.savedControlWord() & _MCW_EM);
    }
    EXPECT_EQ(before, _controlfp(0, 0) & _MCW_EM);
    // Puts back the exception mask the test program started with, for the tests that run after
    // this one.
    _controlfp(original, _MCW_EM);
}

TEST(WGlobalEnv, RenderTextMatchesGdiInTheDefaultFont)
{
    WGlobalEnv env;
    // ASCII, double-byte text in code page 932, and the empty string. For the empty string only
    // the node and its size are checked, as there are no pixels to compare.
    for (const char* text : {"Tarve 123", "\x83\x65\x83\x58\x83\x67", ""}) {
        std::unique_ptr<FBitmap8Bit> node(env.renderText(text, 0, 0));
        ASSERT_TRUE(node) << text;
        // A fresh memory DC has the system's default font selected, so the extent and the drawing
        // below serve as the reference.
        HDC dc = ::CreateCompatibleDC(nullptr);
        SIZE size{};
        ::GetTextExtentPointA(dc, text, static_cast<int>(std::strlen(text)), &size);
        EXPECT_EQ(size.cx, node->width);
        EXPECT_EQ(size.cy, node->height);
        if (size.cx > 0) {
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof bi.bmiHeader;
            bi.bmiHeader.biWidth = size.cx;
            // A negative height makes the section top-down, so pixel (x, y) is at y * size.cx + x.
            bi.bmiHeader.biHeight = -size.cy;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            HBITMAP section = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
            HGDIOBJ old = ::SelectObject(dc, section);
            ::SetBkColor(dc, RGB(0, 0, 0));
            ::SetTextColor(dc, RGB(255, 255, 255));
            ::TextOutA(dc, 0, 0, text, static_cast<int>(std::strlen(text)));
            ::GdiFlush();
            // Counts the pixels GDI drew, so that two blank pictures cannot pass as a match.
            int lit = 0;
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x) {
                    // The top byte of a 32-bit DIB pixel carries no colour and is masked off.
                    const uint32_t px = static_cast<uint32_t*>(bits)[y * size.cx + x] & 0xFFFFFF;
                    const uint16_t v = node->valueAt(Point(x, y));
                    lit += px != 0;
                    // The node holds coverage, not colour: a pixel GDI touched at all must be
                    // fully set, and the others must be 0.
                    ASSERT_EQ(px != 0 ? 0xFFFF : 0, v) << text << " at " << x << "," << y;
                }
            EXPECT_GT(lit, 0);
            ::SelectObject(dc, old);
            ::DeleteObject(section);
        }
        ::DeleteDC(dc);
    }
}

TEST(Tablet, WithoutADriverThePressureIsFull)
{
    // This program is left to Wine's own tablet library, which finds no
    // tablet on a bare display.
    Tablet t;
    t.open(nullptr);
    EXPECT_FALSE(t.isOpen());
    // Both outputs start with the opposite of what is expected, so readPressure must write them
    // even though it returns false.
    uint16_t pressure = 0;
    bool eraser = true;
    // The shared pressure is static state that outlives a tablet, so the test sets it rather than
    // rely on what ran before.
    TabletPressure::sharedPressure = TabletPressure::kFull;
    EXPECT_FALSE(t.readPressure(pressure, eraser));
    EXPECT_EQ(0xFFFF, pressure);
    EXPECT_FALSE(eraser);
}

// ---------------------------------------------------------------- clipboard

void* failingAlloc(size_t) { return nullptr; }
// Together with failingAlloc this makes up the allocator handed to setRawAllocator: while it is
// installed, each raw allocation returns null.
void* failingRealloc(void*, size_t) { return nullptr; }

// A window that renders the promised clipboard image.
class ClipboardWnd : public CWnd {
public:
    WGlobalEnv* env = nullptr;
    FBitmap* node = nullptr;
    // How many times the DIB was asked for. The tests use it to tell a promise that was rendered
    // on request from data that was already there.
    int renders = 0;
    // Memory runs out while the render request is handled.
    bool failRender = false;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        // Windows sends WM_RENDERFORMAT to the clipboard's owner when a program asks for a format
        // that was promised with no data. Other messages go to the base class.
        if (m == WM_RENDERFORMAT && w == CF_DIB) {
            ++renders;
            RawAllocator old{};
            // The failing allocator is in place only for the render call, so the message handling
            // around it still has memory. setRawAllocator returns the previous allocator, which is
            // put back right after.
            if (failRender)
                old = setRawAllocator({failingAlloc, failingRealloc});
            env->renderClipboardImage(node);
            if (failRender)
                setRawAllocator(old);
            return 0;
        }
        return CWnd::WindowProc(m, w, l);
    }
};

// Builds a packed 24-bit DIB in memory: a 40-byte header followed by the rows, bottom row first.
// Blue holds x, green holds y and red is 0x77, so a pasted pixel tells where it came from.
std::vector<uint8_t> smallDib(int w, int h, int32_t ppm)
{
    // DIB rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and a
    // stride of (15 + 3) / 4 * 4 = 16.
    const uint32_t stride = (3 * w + 3) / 4 * 4;
    std::vector<uint8_t> b(40 + stride * h, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    put32(0, 40);
    put32(4, w);
    put32(8, h);
    // The plane count and the bit depth are 16-bit fields. Their high bytes stay 0 from the
    // vector's fill, so setting the low bytes is enough.
    b[12] = 1;
    b[14] = 24;
    // The horizontal and vertical resolution, in pixels per metre.
    put32(24, ppm);
    put32(28, ppm);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The picture's row y is stored at h - 1 - y: with four rows, row 0 comes last, at 40
            // + 3 * stride.
            uint8_t* p = b.data() + 40 + (h - 1 - y) * stride + 3 * x;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 0x77;
        }
    return b;
}

// Replaces the clipboard's contents with this DIB, as a program other than the engine would.
// Emptying first also drops a marker left by an earlier copy.
void putRawDib(const std::vector<uint8_t>& dib)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::memcpy(::GlobalLock(h), dib.data(), dib.size());
    ::GlobalUnlock(h);
    // Once SetClipboardData succeeds the memory belongs to the system, so the handle is not freed
    // here.
    EXPECT_TRUE(::SetClipboardData(CF_DIB, h));
    ::CloseClipboard();
}

// Gives each test its own host, owner window and a 70 by 3 node. The window only borrows the host
// and the node, so a test that points wnd.node at another bitmap must keep that bitmap alive while
// requests can arrive.
struct ClipboardTest : ::testing::Test {
    WGlobalEnv env;
    ClipboardWnd wnd;
    // At 24 bits a row of 70 pixels takes 210 bytes and is padded to 212, so the row padding is
    // exercised as well.
    std::unique_ptr<FBitmap> node{FBitmapRGB::create(70, 3, true, false, 8)};
    void SetUp() override
    {
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "clip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        wnd.env = &env;
        wnd.node = node.get();
        for (int x = 0; x < 70; ++x) {
            // The largest value is 69 * 0x0300 = 52992, so the ramp does not wrap. Only the middle
            // row gets values and a full mask here.
            node->channel(0)->setValueAt(Point(x, 1), static_cast<uint16_t>(x * 0x0300), false);
            node->mask->setValueAt(Point(x, 1), 0xFFFF, false);
        }
        // The exit copy must give this back as the DIB's 72 dpi.
        node->storedValue = 72;
    }
    void TearDown() override
    {
        // The clipboard is emptied while the owner window still exists. Otherwise destroying the
        // window with a promise open would make Windows ask it to render what it had promised.
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        wnd.DestroyWindow();
    }
    // Whether putting `big` flattened raises the out-of-memory error.
    bool flattenRunsOutOfMemory(FBitmap* big)
    {
        try {
            env.putClipboardImage(big, wnd.GetSafeHwnd(), true);
        } catch (const OutOfMemory&) {
            return true;
        }
        return false;
    }
    // The node's DIB rendered over white, as a request for the data gets it.
    std::vector<uint8_t> dibOverWhite() const
    {
        PixBlkRGB white;
        // Full white in the engine's 16-bit channel values.
        white.setFill(0xFFFF);
        std::vector<uint8_t> dib;
        // bitmapToDIB tells the callback how many bytes it needs and gets the vector's memory to
        // write into. If it fails, the vector is cleared, so callers check for an empty result
        // before comparing.
        if (!bitmapToDIB(node.get(), white, [&](size_t n) {
                dib.assign(n, 0);
                return dib.data();
            }))
            dib.clear();
        return dib;
    }
};

TEST_F(ClipboardTest, ACopyWithTheMarkerPromisesTheDibAndPastesNothing)
{
    // A null bitmap makes this a promise: the format is announced without data, and the window
    // renders the DIB when it is asked for. The last argument asks for the marker.
    env.putClipboardImage(nullptr, wnd.GetSafeHwnd(), true);
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(::IsClipboardFormatAvailable(env.markerFormat()));
    // Asking whether there is an image renders nothing.
    EXPECT_TRUE(env.hasClipboardImage());
    EXPECT_EQ(0, wnd.renders);
    // The marker shows that the image is the engine's own copy, so neither the paste nor the size
    // query takes it, and neither causes a render.
    EXPECT_EQ(nullptr, env.getClipboardImage(wnd.GetSafeHwnd()));
    int w = 0, h = 0, dpi = 0;
    EXPECT_FALSE(env.clipboardImageInfo(wnd.GetSafeHwnd(), &w, &h, &dpi));
    EXPECT_EQ(0, wnd.renders);
    // The marker is four zero bytes.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HGLOBAL mark = ::GetClipboardData(env.markerFormat());
    ASSERT_TRUE(mark);
    EXPECT_EQ(4u, ::GlobalSize(mark));
    const uint8_t* m = static_cast<const uint8_t*>(::GlobalLock(mark));
    // The OR of the four bytes is 0 only if each of them is 0.
    EXPECT_EQ(0, m[0] | m[1] | m[2] | m[3]);
    ::GlobalUnlock(mark);
    // A request for the data renders the node over white.
    HGLOBAL dib = ::GetClipboardData(CF_DIB);
    // The window belongs to this thread, so GetClipboardData calls its handler directly and the
    // render is done when it returns. No message loop is needed.
    EXPECT_EQ(1, wnd.renders);
    ASSERT_TRUE(dib);
    const std::vector<uint8_t> want = dibOverWhite();
    ASSERT_FALSE(want.empty());
    // The sizes must match before the bytes are compared, as memcmp reads want.size() bytes from
    // the clipboard's memory.
    ASSERT_EQ(want.size(), ::GlobalSize(dib));
    EXPECT_EQ(0, std::memcmp(want.data(), ::GlobalLock(dib), want.size()));
    ::GlobalUnlock(dib);
    ::CloseClipboard();
}

TEST_F(ClipboardTest, AnotherProgramsDibPastesAsANode)
{
    // 11811 pixels per metre is 11811 * 0.0254, just under 300, and is reported as 300 dpi.
    putRawDib(smallDib(5, 4, 11811));
    EXPECT_TRUE(env.hasClipboardImage());
    int w = 0, h = 0, dpi = 0;
    ASSERT_TRUE(env.clipboardImageInfo(wnd.GetSafeHwnd(), &w, &h, &dpi));
    EXPECT_EQ(5, w);
    EXPECT_EQ(4, h);
    EXPECT_EQ(300, dpi);
    std::unique_ptr<FBitmap> pasted(env.getClipboardImage(wnd.GetSafeHwnd()));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(5, pasted->width);
    EXPECT_EQ(300, pasted->storedValue);
    // Eight-bit values are widened by 257, so red 0x77 becomes 0x7777. At (2, 3) green is y = 3
    // and blue is x = 2, which also shows that the bottom-up rows were turned over.
    EXPECT_EQ(0x7777, pasted->channel(0)->valueAt(Point(2, 3)));
    EXPECT_EQ(3 * 257, pasted->channel(1)->valueAt(Point(2, 3)));
    EXPECT_EQ(2 * 257, pasted->channel(2)->valueAt(Point(2, 3)));
    // The clipboard is closed again: anyone may open it.
    EXPECT_TRUE(::OpenClipboard(nullptr));
    ::CloseClipboard();
}

TEST_F(ClipboardTest, TheExitCopyIsDataAtOnceWithoutMarker)
{
    // With a bitmap given, the DIB is made during the call and put on the clipboard as data. That
    // is what a program about to exit needs, as its window could no longer answer a request.
    env.putClipboardImage(node.get(), wnd.GetSafeHwnd(), false);
    EXPECT_FALSE(::IsClipboardFormatAvailable(env.markerFormat()));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HGLOBAL dib = ::GetClipboardData(CF_DIB);
    // The data came back without a WM_RENDERFORMAT to the window.
    EXPECT_EQ(0, wnd.renders);
    ASSERT_TRUE(dib);
    int w = 0, h = 0, dpi = 0, bits = 0;
    EXPECT_TRUE(dibInfo(dib, &w, &h, &dpi, &bits));
    EXPECT_EQ(70, w);
    EXPECT_EQ(3, h);
    EXPECT_EQ(72, dpi);
    EXPECT_EQ(24, bits);
    ::CloseClipboard();
}

TEST_F(ClipboardTest, AFailedFlattenClosesTheClipboardAndReportsMemory)
{
    // Made before the failing allocator goes in, so the memory runs out in the flattening and not
    // in the setup.
    std::unique_ptr<FBitmap> big(FBitmapRGB::create(5000, 64, false, false, 8));
    const RawAllocator old = setRawAllocator({failingAlloc, failingRealloc});
    const bool raised = flattenRunsOutOfMemory(big.get());
    // A render request that fails sets nothing and lets nothing pass.
    wnd.node = big.get();
    // Promising allocates no picture, so this works even now. The memory runs out when the request
    // below makes the window flatten the big bitmap.
    env.putClipboardImage(nullptr, wnd.GetSafeHwnd(), false);
    const bool opened = ::OpenClipboard(nullptr) != FALSE;
    HGLOBAL rendered = opened ? ::GetClipboardData(CF_DIB) : nullptr;
    if (opened)
        ::CloseClipboard();
    // The results are kept in locals and checked only after the old allocator is back, so
    // reporting a failure does not run with the failing one.
    setRawAllocator(old);
    EXPECT_TRUE(raised);
    EXPECT_TRUE(opened);
    EXPECT_EQ(nullptr, rendered);
    // The request did reach the window, so the null handle comes from the failed render and not
    // from a missing promise.
    EXPECT_EQ(1, wnd.renders);
    EXPECT_FALSE(::IsClipboardFormatAvailable(env.markerFormat()));
}

// Runs the other program beside this one, answering this program's window
// messages (render requests) while it runs; its exit code.
DWORD runPeer(const std::string& args)
{
    char path[MAX_PATH];
    // The length returned leaves out the terminating zero, so it can be used directly to build the
    // string.
    const DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string exe(path, n);
    // Keeps the directory with its separator. If there were none, npos + 1 would wrap to 0 and
    // leave the bare program name.
    exe = exe.substr(0, exe.find_last_of("\\/") + 1) + "engine_host_clipboard_peer.exe";
    // The program's path is quoted because it may contain spaces. The callers quote file names in
    // args for the same reason.
    std::string line = "\"" + exe + "\" " + args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA wants a writable command line, hence line.data(). The result 1000 marks a
    // program that did not start and 1001 one that was stopped for hanging, apart from the small
    // codes the tests expect.
    if (!::CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 1000;
    for (;;) {
        // Returns WAIT_OBJECT_0 when the process ends and one more when messages are waiting. The
        // 20 seconds start afresh with each wait, so they limit the silence and not the whole run.
        const DWORD r = ::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 20000, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0)
            break;
        if (r != WAIT_OBJECT_0 + 1) {
            ::TerminateProcess(pi.hProcess, 1001);
            break;
        }
        MSG msg;
        // The queue is emptied completely, since the wait wakes for input that is new and not for
        // messages already seen. PeekMessage also delivers sent messages such as WM_RENDERFORMAT,
        // without which the peer would block on its request.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return code;
}

// Only builds a path and creates nothing. GetTempPathA ends its result with a backslash, so the
// name can follow directly.
std::string tempFile(const char* name)
{
    char dir[MAX_PATH];
    ::GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

// A file that cannot be opened gives the same empty vector as an empty file, so callers compare
// with contents known not to be empty.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

TEST_F(ClipboardTest, AnotherProgramGetsThePromiseRenderedAndGivesBackAnImage)
{
    env.putClipboardImage(nullptr, wnd.GetSafeHwnd(), true);
    const std::string out = tempFile("tv_peer_read.dib");
    // Removes the output of an earlier run, which could otherwise pass for this one's.
    std::remove(out.c_str());
    ASSERT_EQ(0u, runPeer("read \"" + out + "\""));
    // The request came from the other process and was answered by the message loop in runPeer.
    EXPECT_EQ(1, wnd.renders);
    const std::vector<uint8_t> want = dibOverWhite();
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(want, readFile(out));
    // After the render the marker is still there, so the engine still does not paste its own copy.
    EXPECT_EQ(nullptr, env.getClipboardImage(wnd.GetSafeHwnd()));

    // The other program puts a DIB made by ImageMagick: the marker is gone.
    ASSERT_EQ(0u, runPeer("put \"" TV_DIB_SEED "\""));
    EXPECT_FALSE(::IsClipboardFormatAvailable(env.markerFormat()));
    int w = 0, h = 0, dpi = 0;
    ASSERT_TRUE(env.clipboardImageInfo(wnd.GetSafeHwnd(), &w, &h, &dpi));
    std::unique_ptr<FBitmap> pasted(env.getClipboardImage(wnd.GetSafeHwnd()));
    ASSERT_TRUE(pasted);
    const std::vector<uint8_t> seed = readFile(TV_DIB_SEED);
    // Decodes the same file without the clipboard, as the reference for the pasted node.
    std::unique_ptr<FBitmap> direct(dibToBitmap(seed.data(), seed.size()));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->width, pasted->width);
    // The height is compared only when the reported width matches the decoded one. If it does not,
    // -1 makes the check fail.
    EXPECT_EQ(direct->height, w == direct->width ? h : -1);
    EXPECT_EQ(300, dpi);
    for (int y = 0; y < direct->height; ++y)
        for (int x = 0; x < direct->width; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(direct->channel(c)->valueAt(Point(x, y)), pasted->channel(c)->valueAt(Point(x, y)));
    std::remove(out.c_str());
}

TEST_F(ClipboardTest, TheExitRenderIsReadByAnotherProgram)
{
    env.putClipboardImage(node.get(), wnd.GetSafeHwnd(), false);
    const std::string out = tempFile("tv_peer_exit.dib");
    std::remove(out.c_str());
    ASSERT_EQ(0u, runPeer("read \"" + out + "\""));
    // The peer got finished data; the window was not asked for anything although its messages were
    // being served.
    EXPECT_EQ(0, wnd.renders);
    const std::vector<uint8_t> got = readFile(out);
    int w = 0, h = 0;
    // The resolution and the bit depth are not wanted here, so null is passed for them.
    EXPECT_TRUE(dibInfo(got.data(), got.size(), &w, &h, nullptr, nullptr));
    EXPECT_EQ(70, w);
    EXPECT_EQ(3, h);
    std::remove(out.c_str());
}

TEST_F(ClipboardTest, AfterAFailedRenderAnotherProgramOpensTheClipboardAtOnce)
{
    std::unique_ptr<FBitmap> big(FBitmapRGB::create(5000, 64, false, false, 8));
    wnd.node = big.get();
    env.putClipboardImage(nullptr, wnd.GetSafeHwnd(), true);
    // Unlike a failing allocator set for the whole test, this flag fails just the render, so
    // runPeer can start the other program and serve its messages as usual.
    wnd.failRender = true;
    const DWORD read = runPeer("read \"" + tempFile("tv_peer_none.dib") + "\"");
    wnd.failRender = false;
    EXPECT_EQ(2u, read);   // the request found nothing
    // The peer's request did arrive; it was the render that produced nothing.
    EXPECT_EQ(1, wnd.renders);
    // If the failed render had left the clipboard open in this process, the peer could not open
    // it.
    EXPECT_EQ(0u, runPeer("open"));
    // The failed put closes the clipboard too.
    const RawAllocator old = setRawAllocator({failingAlloc, failingRealloc});
    const bool raised = flattenRunsOutOfMemory(big.get());
    setRawAllocator(old);
    EXPECT_TRUE(raised);
    EXPECT_EQ(0u, runPeer("open"));
}

// ------------------------------------------------------------- the window

class PaintWnd : public CWnd {};

// The window's client pixels, top row first, 0x00RRGGBB.
std::vector<uint32_t> readWindow(HWND hwnd, int w, int h)
{
    // The pixels are copied from the window's own DC, so this reads what is on the display and not
    // what the painter believes it drew.
    HDC wdc = ::GetDC(hwnd);
    HDC mem = ::CreateCompatibleDC(wdc);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // Negative for a top-down section, so the first pixel read is the window's top left.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, section);
    ::BitBlt(mem, 0, 0, w, h, wdc, 0, 0, SRCCOPY);
    ::GdiFlush();
    // GDI may batch its drawing, so the bits are read only after GdiFlush. They are copied out
    // here because the section and its memory are deleted below.
    std::vector<uint32_t> out(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + w * h);
    for (uint32_t& p : out)
        p &= 0xFFFFFF;
    ::SelectObject(mem, old);
    ::DeleteObject(section);
    ::DeleteDC(mem);
    ::ReleaseDC(hwnd, wdc);
    return out;
}

// A 150 by 100 layered document and a 300 by 200 window, so the document fills the window exactly
// at zoom 2. The fixture owns the tree through root, while data only points at the root's first
// child.
struct WindowTest : ::testing::Test {
    static constexpr int kW = 300, kH = 200;
    PaintWnd wnd;
    WdcViewPainter painter;
    std::unique_ptr<FBitmapRoot> root{newLayeredDocumentTree(150, 100)};
    FBitmap* data = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(root);
        data = (*root)[0];
        // Patterns, a partly transparent mask and an empty layer.
        for (int i = 0; i < data->count() && i < 3; ++i) {
            FBitmap* layer = (*data)[i];
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 150; ++x)
                    layer->setValueAt(Point(x, y), static_cast<uint16_t>((x * 400 + y * 300 + i * 9000) & 0xFFFF),
                                      false);
            if (i == 1) {
                // Layer 1 gets a mask that rises from left to right inside a rectangle: x * 450
                // runs from 9000 at x = 20 to 62550 at x = 139, below the 16-bit limit.
                layer->resetMask(0, 8);
                for (int y = 10; y < 90; ++y)
                    for (int x = 20; x < 140; ++x)
                        layer->mask->setValueAt(Point(x, y), static_cast<uint16_t>(x * 450), false);
            }
        }
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr));
        ::UpdateWindow(wnd.GetSafeHwnd());
        // Lets the messages from creating and showing the window run first, so that they do not
        // paint over what a test draws.
        pumpFor(20);
    }
    void TearDown() override { wnd.DestroyWindow(); }

    // The window's pixels that differ from what the reference view
    // composes, over the part of the window its picture covers; the first
    // few reported under the name.
    int wrongViewPixels(FBitmap::CacheView& reference, const std::string& name)
    {
        const std::vector<uint32_t> got = readWindow(wnd.GetSafeHwnd(), kW, kH);
        // The zoomed picture can be smaller or larger than the window, and only the part they
        // share is compared.
        const int TW = std::min(kW, reference.resampler().targetWidth());
        const int TH = std::min(kH, reference.resampler().targetHeight());
        int bad = 0;
        // The tiles are 64 pixels square and the last ones may be cut: a height of 200 needs rows
        // 0 to 3, the last covering 192 to 199.
        for (int ty = 0; ty * 64 < TH; ++ty)
            for (int tx = 0; tx * 64 < TW; ++tx) {
                PixBlk8 r, g, b;
                reference.composeTile(Point(tx, ty), r, g, b);
                for (int y = ty * 64; y < std::min(TH, ty * 64 + 64); ++y)
                    for (int x = tx * 64; x < std::min(TW, tx * 64 + 64); ++x) {
                        // The pixel's place inside its tile: window pixel (70, 5) is in tile (1,
                        // 0) at 5 * 64 + 6 = 326.
                        const int i = (y - ty * 64) * 64 + (x - tx * 64);
                        // A tile without data is one flat colour, held as a 16-bit fill whose high
                        // byte is the 8-bit value.
                        auto at = [i](const PixBlk8& t) { return t.data() ? t.data()[i] : t.fill >> 8; };
                        const uint32_t want = (at(r) << 16) | (at(g) << 8) | at(b);
                        // bad++ is reached only for a pixel that differs, so it counts all of them
                        // while just the first three are reported.
                        if (got[y * kW + x] != want && bad++ < 3)
                            ADD_FAILURE() << name << " at " << x << "," << y << std::hex << ": " << got[y * kW + x]
                                          << " vs " << want;
                    }
            }
        return bad;
    }
};

TEST_F(WindowTest, EveryZoomShowsTheComposedDisplayTiles)
{
    std::vector<double> zooms;
    // From 1/16 up to 1/2; the whole zooms 1 to 16 follow, with 1 added only there.
    for (int n = 16; n >= 2; --n)
        zooms.push_back(1.0 / n);
    for (int n = 1; n <= 16; ++n)
        zooms.push_back(n);
    for (double z : zooms) {
        FBitmap::CacheView view(data);
        view.setPathHighlight(false);
        view.setZoom(z);
        // A view of its own, so the expected tiles do not come from the cache of the view under
        // test.
        FBitmap::CacheView reference(data);
        reference.setZoom(z);
        HDC hdc = ::GetDC(wnd.GetSafeHwnd());
        CDC* cdc = CDC::FromHandle(hdc);
        WDC dc(cdc);
        // One call may leave work over, so drawing goes on until drawView returns nothing more to
        // do.
        while (painter.drawView(dc, Point(0, 0), view, 1 << 30) > 0) {
        }
        ::ReleaseDC(wnd.GetSafeHwnd(), hdc);
        EXPECT_EQ(0, wrongViewPixels(reference, "zoom " + std::to_string(z))) << z;
    }
}

TEST_F(WindowTest, AFeedbackShapeDrawnTwiceLeavesTheWindowAsItWas)
{
    FBitmap::CacheView view(data);
    HDC hdc = ::GetDC(wnd.GetSafeHwnd());
    WDC dc(CDC::FromHandle(hdc));
    painter.drawView(dc, Point(0, 0), view, 1 << 30);
    const std::vector<uint32_t> before = readWindow(wnd.GetSafeHwnd(), kW, kH);
    TmpPolyPolygon<float> contours;
    TmpPolygon<float> tri;
    tri.add(TmpPoint<float>(5, 5));
    tri.add(TmpPoint<float>(60, 20));
    tri.add(TmpPoint<float>(30, 70));
    tri.extra = 1;
    contours.add(tri);
    // Owns the strokes while the list holds plain pointers to them, so it must last until the
    // second drawing is done.
    std::vector<std::unique_ptr<GStroke>> owned;
    owned.emplace_back(new GStrokeLine(TmpPoint<float>(1, 1), TmpPoint<float>(90, 40)));
    owned.emplace_back(new GStrokeRect(FRect(10, 10, 50, 30), 0));
    owned.emplace_back(new GStrokeRect(FRect(70, 10, 90, 30), 1));
    owned.emplace_back(new GStrokeOval(FRect(20, 40, 80, 90), 0));
    owned.emplace_back(new GStrokePolyPolygon(contours, 0));
    owned.emplace_back(new GStrokeString("ab", TmpPoint<float>(100, 50)));
    Array<GStroke*> list;
    for (auto& s : owned)
        list.add(s.get());
    // Inverting the same pixels a second time restores them, so feedback can be taken away without
    // drawing the view again.
    dc.setDrawMode(DCBase::DrawInvertToo);
    dc.drawShapes(list, Point(3, 4), 1.5f, 0);
    const std::vector<uint32_t> during = readWindow(wnd.GetSafeHwnd(), kW, kH);
    // The list, offset, scale and mode must be the same as in the first call, or pixels would stay
    // inverted.
    dc.drawShapes(list, Point(3, 4), 1.5f, 0);
    dc.setDrawMode(DCBase::DrawColour);
    ::ReleaseDC(wnd.GetSafeHwnd(), hdc);
    const std::vector<uint32_t> after = readWindow(wnd.GetSafeHwnd(), kW, kH);
    // Shows that the first drawing changed something; without it, two calls that drew nothing
    // would pass.
    EXPECT_NE(before, during);
    EXPECT_EQ(before, after);
}

// A straight unit from a to b, its handles on the line.
void straightUnit(FStroke::Basis& b, TmpPoint<float> a, TmpPoint<float> e)
{
    // The point at fraction t of the way: from (10, 30) to (90, 30), one third lies at about
    // (36.7, 30). Handles at the thirds keep the curve straight and evenly spaced.
    auto at = [&](float t) { return TmpPoint<float>(a.x + (e.x - a.x) * t, a.y + (e.y - a.y) * t); };
    auto* p0 = new FStroke::Pt(a, &b);
    auto* h1 = new FStroke::Pt(at(1.0f / 3), &b);
    auto* h2 = new FStroke::Pt(at(2.0f / 3), &b);
    auto* p3 = new FStroke::Pt(e, &b);
    // The points are attached to the basis before the unit that is built from them.
    for (FStroke::Pt* p : {p0, h1, h2, p3})
        b.attach(p);
    b.attach(new FStroke::UnitBez(p0, h1, h2, p3, &b));
}

TEST_F(WindowTest, HighlightedPathsInvertEachPixelOnceWhereTheyCross)
{
    std::vector<uint32_t> plain, shown;
    // An empty path, as every document has, draws nothing over the view.
    root->paths.add(new FStroke::Basis);
    // The order matters: the path stays in the document once it is added, so the plain window has
    // to be taken first.
    for (bool withPath : {false, true}) {
        if (withPath) {
            auto* path = new FStroke::Basis;
            straightUnit(*path, TmpPoint<float>(10, 30), TmpPoint<float>(90, 30));
            straightUnit(*path, TmpPoint<float>(50, 5), TmpPoint<float>(50, 60));
            root->paths.add(path);
        }
        FBitmap::CacheView view(data);
        view.setPathHighlight(true);
        // At zoom 2 the crossing at (50, 30) falls on window pixel (100, 60), which is checked at
        // the end.
        view.setZoom(2.0);
        HDC hdc = ::GetDC(wnd.GetSafeHwnd());
        WDC dc(CDC::FromHandle(hdc));
        while (painter.drawView(dc, Point(0, 0), view, 1 << 30) > 0) {
        }
        ::ReleaseDC(wnd.GetSafeHwnd(), hdc);
        (withPath ? shown : plain) = readWindow(wnd.GetSafeHwnd(), kW, kH);
    }
    int changed = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != shown[i]) {
            ++changed;
            // A changed pixel must be the exact inverse of the plain one, so a highlight painted
            // in a fixed colour would fail.
            ASSERT_EQ(plain[i] ^ 0xFFFFFFu, shown[i]) << i % kW << "," << i / kW;
        }
    // The horizontal unit alone spans 160 window pixels, from 20 to 180, so far fewer would mean
    // that it was not drawn whole.
    EXPECT_GT(changed, 150);
    // Where the lines cross the pixel is inverted, not restored.
    EXPECT_EQ(plain[60 * kW + 100] ^ 0xFFFFFFu, shown[60 * kW + 100]);
}

// Shapes of a tool's row (a label by the pointer, a line) over a view drawn
// strip by strip: the window shows them inverted once over the composed
// view, whether a strip meets them or not (strips they miss go to the
// screen without them), also where a narrower strip is drawn again
// through the off-screen bitmap of the wider ones.
TEST_F(WindowTest, ShapeRowsShowOverTheStripsTheyReachOnly)
{
    // Draws the document from a fresh view, optionally with the overlay shapes and optionally with
    // one tile drawn again, and returns the window's pixels. The window keeps that picture
    // afterwards.
    auto drawn = [&](bool withShapes, bool narrowAfter) {
        FBitmap::CacheView view(data);
        view.setPathHighlight(false);
        view.setZoom(2.0);
        if (withShapes) {
            Array<OverlayItem*> items;
            auto* label = new GStrokeString("ｸﾞﾗﾃﾞｰｼｮﾝ", TmpPoint<float>(32, 32));
            label->setAnchor(TmpPoint<float>(100, 20), -1);
            items.add(label);
            items.add(new GStrokeLine(TmpPoint<float>(5, 80), TmpPoint<float>(60, 95)));
            data->addOverlays(items, 0, false);
        }
        HDC hdc = ::GetDC(wnd.GetSafeHwnd());
        WDC dc(CDC::FromHandle(hdc));
        while (painter.drawView(dc, Point(0, 0), view, 1 << 30) > 0) {
        }
        if (narrowAfter) {
            // The label's first tiles again, narrower than the rows before.
            view.markTileRect(Rect(Point(1, 0)), true);
            while (painter.drawView(dc, Point(0, 0), view, 1 << 30) > 0) {
            }
        }
        ::ReleaseDC(wnd.GetSafeHwnd(), hdc);
        // The rows belong to the document and not to this view, so they are cleared or the next
        // call would show them too.
        data->clearOverlayRows();
        return readWindow(wnd.GetSafeHwnd(), kW, kH);
    };
    // This also leaves the plain view on the window, and the block below draws its shapes straight
    // onto it. Nothing else may be drawn in between.
    const std::vector<uint32_t> plain = drawn(false, false);
    // The same shapes inverted over the plain window.
    std::vector<uint32_t> want;
    {
        std::vector<std::unique_ptr<GStroke>> owned;
        owned.emplace_back(new GStrokeString("ｸﾞﾗﾃﾞｰｼｮﾝ", TmpPoint<float>(32, 32)));
        owned.back()->setAnchor(TmpPoint<float>(100, 20), -1);
        owned.emplace_back(new GStrokeLine(TmpPoint<float>(5, 80), TmpPoint<float>(60, 95)));
        Array<GStroke*> list;
        for (auto& shape : owned)
            list.add(shape.get());
        HDC hdc = ::GetDC(wnd.GetSafeHwnd());
        WDC dc(CDC::FromHandle(hdc));
        dc.setDrawMode(DCBase::DrawInvertToo);
        // The scale matches the view's zoom of 2, and the offset is 0 because the view is drawn at
        // the window's corner.
        dc.drawShapes(list, Point(0, 0), 2.0f, 0xFFFFFF);
        dc.setDrawMode(DCBase::DrawColour);
        ::ReleaseDC(wnd.GetSafeHwnd(), hdc);
        want = readWindow(wnd.GetSafeHwnd(), kW, kH);
    }
    // If the shapes had changed nothing, the comparisons below would prove nothing.
    ASSERT_NE(plain, want);
    for (bool narrowAfter : {false, true}) {
        const std::vector<uint32_t> got = drawn(true, narrowAfter);
        int bad = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && bad++ < 3)
                ADD_FAILURE() << (narrowAfter ? "narrow after " : "") << i % kW << "," << i / kW << std::hex << ": "
                              << got[i] << " vs " << want[i];
        EXPECT_EQ(0, bad) << narrowAfter;
    }
}

// A selection's outline stepping over the window, also along slanted
// edges whose parts of a strip go to the screen as one: after every step
// the window shows the view as composed now.
TEST_F(WindowTest, AnOutlineSteppingOnTheWindowLeavesTheComposedView)
{
    // A named test for whether the pixel at (x, y) is selected. It is a plain function pointer, so
    // the lambdas capture nothing.
    struct Shape {
        const char* name;
        bool (*selects)(int, int);
    } shapes[] = {
        {"ellipse",
         [](int x, int y) {
             // An ellipse around (75, 50) with half axes of 60 and 40, which stays inside the 150
             // by 100 document.
             const double u = (x - 75) / 60.0, v = (y - 50) / 40.0;
             return u * u + v * v <= 1.0;
         }},
        {"slanted band", [](int x, int y) { return std::abs(16 * (y - 50) - (x - 75)) <= 16 * 25; }},
    };
    root->buildOutlinePattern();
    // Adds the slot that setChannelSlot fills at index 0 for each shape and zoom.
    root->appendChannelSlot();
    for (const Shape& shape : shapes)
        for (const double zoom : {1.0, 2.0, 0.5}) {
            FBitmap* selection = FBitmap::createNBit(150, 100, 1, 8, nullptr);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 150; ++x)
                    if (shape.selects(x, y))
                        selection->setValueAt(Point(x, y), 0xFFFF, false);
            root->setChannelSlot(0, selection);
            FBitmap::CacheView view(root.get());
            // The root now refers to a view that lives in this loop body, so removeCache has to
            // run before the body ends.
            root->addCache(&view, false);
            view.setPathHighlight(false);
            view.setZoom(zoom);
            HDC hdc = ::GetDC(wnd.GetSafeHwnd());
            WDC dc(CDC::FromHandle(hdc));
            // Step 0 draws the whole view. The later ones tick the outline first and then draw
            // with the same view, so what earlier steps left on the window counts.
            for (int step = 0; step < 4; ++step) {
                if (step > 0)
                    root->tickOutline();
                while (painter.drawView(dc, Point(0, 0), view, 1 << 30) > 0) {
                }
                // A new reference for each step composes the outline in its present position and
                // carries nothing over from the step before.
                FBitmap::CacheView reference(root.get());
                reference.setZoom(zoom);
                const std::string name = std::string(shape.name) + " zoom " + std::to_string(zoom) + " step " +
                                         std::to_string(step);
                EXPECT_EQ(0, wrongViewPixels(reference, name)) << name;
            }
            ::ReleaseDC(wnd.GetSafeHwnd(), hdc);
            root->removeCache(&view, false, false);
        }
}

// A rectangle of the picture pasted onto a new layer as a float, the
// outline hidden, the brush dragged across the float's left edge, the
// pen's area painted at once and the frame ticking (PastedFloatScene), on
// a window of the picture's size scrolled to the float: the window shows
// the view as composed, at every zoom.
TEST(PastedFloatWindow, ABrushAcrossThePastedFloatLeavesTheComposedView)
{
    constexpr int kW = test::PastedFloatScene::kW, kH = test::PastedFloatScene::kH;
    for (const double zoom : {1.0, 0.5, 2.0}) {
        const std::string name = "zoom " + std::to_string(zoom);
        test::PastedFloatScene scene(zoom);
        FBitmap::CacheView& view = scene.view();
        // The float's corner at a quarter of the window.
        const Point scroll(std::max(0, static_cast<int>(500 * zoom) - kW / 4),
                           std::max(0, static_cast<int>(100 * zoom) - kH / 4));
        Rect shown;
        // Visible tiles are counted in unzoomed picture tiles: a window edge at 640 in the zoomed
        // picture is 320 in the picture at zoom 2, and so tile 5.
        shown.set(static_cast<int>(scroll.x / zoom) / 64, static_cast<int>(scroll.y / zoom) / 64,
                  static_cast<int>((scroll.x + kW) / zoom) / 64, static_cast<int>((scroll.y + kH) / zoom) / 64, false);
        view.setVisibleTiles(shown);
        PaintWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr));
        ::UpdateWindow(wnd.GetSafeHwnd());
        pumpFor(20);
        WdcViewPainter painter;
        HDC hdc = ::GetDC(wnd.GetSafeHwnd());
        WDC dc(CDC::FromHandle(hdc));
        // The scene calls this whenever it wants the view painted. The negative offset moves the
        // scrolled-to point to the window's corner, and dc and painter are held by reference, so
        // both must outlive the scene's calls.
        const test::PastedFloatScene::Pass pass = [&](FBitmap::CacheView& v, int budget) {
            return painter.drawView(dc, Point(-scroll.x, -scroll.y), v, budget);
        };
        auto wrong = [&](const char* when) {
            const std::vector<uint32_t> got = readWindow(wnd.GetSafeHwnd(), kW, kH);
            // Built anew from the scene's current data at each check, so it knows nothing of what
            // the window's view has cached.
            test::PastedFloatScene::Reference reference(scene.data());
            reference.setZoom(zoom);
            const int TW = reference.resampler().targetWidth(), TH = reference.resampler().targetHeight();
            int bad = 0;
            // Stops at the window's edge or the picture's, whichever comes first, as the picture
            // may end inside the window when scrolled.
            for (int y = 0; y < kH && y + scroll.y < TH; ++y)
                for (int x = 0; x < kW && x + scroll.x < TW; ++x) {
                    const Point at(x + scroll.x, y + scroll.y);
                    PixBlk8 r, g, b;
                    reference.composeTile(Point(at.x / 64, at.y / 64), r, g, b);
                    const int i = (at.y % 64) * 64 + at.x % 64;
                    auto of = [i](const PixBlk8& t) { return t.data() ? t.data()[i] : t.fill >> 8; };
                    const uint32_t want = (of(r) << 16) | (of(g) << 8) | of(b);
                    if (got[size_t(y) * kW + x] != want && bad++ < 3)
                        ADD_FAILURE() << name << " " << when << " at " << at.x << "," << at.y << std::hex << ": "
                                      << got[size_t(y) * kW + x] << " vs " << want;
                }
            return bad;
        };
        // The paste is checked before the drag, because the brush works on the float left here and
        // a fault can then be put down to one of the two steps.
        scene.pasteAndHide(pass);
        EXPECT_EQ(0, wrong("pasted")) << name;
        scene.drag(pass);
        EXPECT_EQ(0, wrong("dragged")) << name;
        ::ReleaseDC(wnd.GetSafeHwnd(), hdc);
        wnd.DestroyWindow();
    }
}

TEST_F(WindowTest, PlanesAreDrawnTopRowFirst)
{
    // Three separate planes of 3 by 2 pixels, with values that differ between the rows so that
    // swapped rows would show.
    const uint8_t red[6] = {10, 20, 30, 40, 50, 60}, green[6] = {1, 2, 3, 4, 5, 6}, blue[6] = {0, 0, 0, 9, 9, 9};
    HDC hdc = ::GetDC(wnd.GetSafeHwnd());
    WDC dc(CDC::FromHandle(hdc));
    dc.drawPlanes(Point(7, 8), red, green, blue, 3, 2);
    ::ReleaseDC(wnd.GetSafeHwnd(), hdc);
    const std::vector<uint32_t> got = readWindow(wnd.GetSafeHwnd(), kW, kH);
    // Index 0 of each plane: 10, 1 and 0 give 0x0A0100. Index 2 ends the first row, and index 5,
    // with 60, 6 and 9, ends the row below it as 0x3C0609.
    EXPECT_EQ(0x0A0100u, got[8 * kW + 7]);
    EXPECT_EQ(0x1E0300u, got[8 * kW + 9]);
    EXPECT_EQ(0x3C0609u, got[9 * kW + 9]);
}

// Outlines take the pen and leave their inside, fills take the brush
// without an outline, lines and segments run between truncated points.
TEST_F(WindowTest, OutlinesFillsAndLinesTakeTheirColour)
{
    // The window is whitened first, so a pixel that a call leaves alone reads as 0xFFFFFF.
    HDC hdc = ::GetDC(wnd.GetSafeHwnd());
    ::PatBlt(hdc, 0, 0, kW, kH, WHITENESS);
    {
        // The inner scope ends the WDC before its device context is released.
        WDC dc(CDC::FromHandle(hdc));
        dc.frameRect(10, 10, 30, 30, RGB(255, 0, 0));
        // Without an outline the right and bottom edges are not covered, so (59, 29) stays white,
        // as the table below expects.
        dc.fillRect(40, 10, 60, 30, RGB(0, 255, 0));
        dc.frameEllipse(10, 40, 31, 61, RGB(0, 0, 255));
        dc.fillEllipse(40, 40, 61, 61, RGB(255, 255, 0));
        TmpPolygon<float> line;
        // Coordinates are truncated: 10.2 and 10.9 both become 10, so the line is level and passes
        // through (80, 10). Rounding would end it at 11.
        line.add(TmpPoint<float>(70.7f, 10.2f));
        line.add(TmpPoint<float>(90.9f, 10.9f));
        dc.polyline(line, RGB(255, 0, 255));
        // A flat list with four numbers to a segment: x and y of the start, then x and y of the
        // end.
        Array<float> segments;
        for (float v : {70.9f, 20.5f, 90.2f, 20.5f})
            segments.add(v);
        dc.drawSegments(segments, RGB(0, 255, 255));
        dc.moveTo(70, 30);
        dc.lineTo(90, 30, RGB(128, 0, 0));
    }
    ::ReleaseDC(wnd.GetSafeHwnd(), hdc);
    const std::vector<uint32_t> got = readWindow(wnd.GetSafeHwnd(), kW, kH);
    auto at = [&](int x, int y) { return got[static_cast<size_t>(y) * kW + x]; };
    // One probe for each call or property. The colours are as readWindow gives them, 0x00RRGGBB,
    // while RGB() keeps red in the low byte, so RGB(128, 0, 0) is expected as 0x800000.
    const struct {
        const char* what;
        int x, y;
        uint32_t colour;
    } cases[] = {
        {"frame edge", 20, 10, 0xFF0000u},       {"frame inside", 20, 20, 0xFFFFFFu},
        {"fill inside", 50, 20, 0x00FF00u},       {"fill keeps no outline", 59, 29, 0xFFFFFFu},
        {"oval edge", 10, 50, 0x0000FFu},         {"oval inside", 20, 50, 0xFFFFFFu},
        {"filled oval centre", 50, 50, 0xFFFF00u}, {"filled oval corner", 40, 40, 0xFFFFFFu},
        {"polyline", 80, 10, 0xFF00FFu},          {"segment", 80, 20, 0x00FFFFu},
        {"line", 80, 30, 0x800000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.colour) << c.what;
}

} // namespace
} // namespace QV

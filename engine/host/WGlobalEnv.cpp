/*
 * Answers the engine's requests for message boxes, time, keys, text masks and clipboard images
 * with Win32 calls, and converts between global memory blocks and bitmaps. On the host thread a
 * box goes up at once; from another thread, message and error queue a record to a message-only
 * window, whose procedure shows it on the thread that built the host. The clipboard methods do
 * nothing off the host thread. Small scope classes hold the system's resources, so early returns
 * and exceptions still close, unlock and free them. The box and tick functions are shared by all
 * host objects in the process.
 */
#include "engine/host/WGlobalEnv.h"

#include <float.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/host/DibCodec.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlkRGB.h"
#include "framework/App.h"
#include "framework/ModalState.h"
#include "framework/TestSeams.h"
#include "framework/Wnd.h"

namespace QV {

namespace {

int hostDefaultBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    // The program's boxes share one seam: a scripted run answers this one
    // too, instead of waiting on a box nobody sees.
    if (fw::detail::g_messageBoxHook)
        return fw::detail::g_messageBoxHook(text, flags);
    return ::MessageBoxA(owner, text, caption, flags);
}

WGlobalEnv::MessageBoxFunction hostBoxFunction = hostDefaultBox;
WGlobalEnv::TickFunction hostTickFunction = nullptr;

constexpr UINT kHostPostedBox = WM_APP + 0x2A1;
const char kHostPostClass[] = "TvEngineHostPost";

// Made by postBox and carried in the message's lParam. Whoever takes the message off the queue
// deletes it: hostPostProc, or the drain loop in the destructor. The strings are copies because
// the caller may be gone before the box shows.
struct HostPostedBox {
    std::string text;
    std::string caption;
};

HWND hostMainWindow()
{
    CWinApp* app = AfxGetApp();
    if (!app || !app->m_pMainWnd)
        return nullptr;
    return app->m_pMainWnd->GetSafeHwnd();
}

// An engine box holds the program as every other modal window does: it
// stands over the main window or the dialog in front of it, and the main
// window and its panels take no input while it is up.
int hostBox(const char* text, const char* caption, UINT flags)
{
    // Untitled, a box carries the program's name as every other box does.
    if (!*caption && AfxGetApp() && AfxGetApp()->m_pszAppName)
        caption = AfxGetApp()->m_pszAppName;
    const HWND owner = fw::ModalState::OwnerFor(hostMainWindow());
    // Lives until the box function has returned, so its hold covers the whole time the box is up.
    fw::ModalState modal(owner);
    return hostBoxFunction(owner, text, caption, flags);
}

LRESULT CALLBACK hostPostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == kHostPostedBox) {
        auto* box = reinterpret_cast<HostPostedBox*>(lp);
        auto* env = reinterpret_cast<WGlobalEnv*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // Without a host pointer or an application object the box is dropped, but the record is
        // still deleted below.
        if (box && env && AfxGetApp())
            hostBox(box->text.c_str(), box->caption.c_str(), MB_OK);
        delete box;
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

// The clipboard, open for the length of a scope.
class ClipboardScope {
public:
    explicit ClipboardScope(HWND owner) : open_(::OpenClipboard(owner) != FALSE) {}
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    ~ClipboardScope()
    {
        // The open fails while another window holds the clipboard; a scope that never opened it
        // must not close it.
        if (open_)
            ::CloseClipboard();
    }
    bool isOpen() const { return open_; }

private:
    bool open_;
};

// Locks a block for a scope. A null handle or a failed lock leaves p_ null: then size() is 0 and
// nothing is unlocked, so callers test bytes() first.
class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL h) : h_(h), p_(h ? ::GlobalLock(h) : nullptr) {}
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    ~GlobalLockScope()
    {
        if (p_)
            ::GlobalUnlock(h_);
    }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(p_); }
    uint8_t* writable() const { return static_cast<uint8_t*>(p_); }
    // GlobalSize may answer more than was asked for at allocation, so this is a limit for reading,
    // not the exact length of the data.
    size_t size() const { return p_ ? ::GlobalSize(h_) : 0; }

private:
    HGLOBAL h_;
    void* p_;
};

// A global block freed unless handed on.
class GlobalOwner {
public:
    explicit GlobalOwner(HGLOBAL h = nullptr) : h_(h) {}
    GlobalOwner(const GlobalOwner&) = delete;
    GlobalOwner& operator=(const GlobalOwner&) = delete;
    ~GlobalOwner()
    {
        if (h_)
            ::GlobalFree(h_);
    }
    HGLOBAL get() const { return h_; }
    // Frees the block held so far, so h must be a different one.
    void reset(HGLOBAL h)
    {
        if (h_)
            ::GlobalFree(h_);
        h_ = h;
    }
    HGLOBAL release()
    {
        HGLOBAL h = h_;
        h_ = nullptr;
        return h;
    }

private:
    HGLOBAL h_;
};

struct HostDcScope {
    HDC dc;
    ~HostDcScope()
    {
        if (dc)
            ::DeleteDC(dc);
    }
};

struct HostSelectScope {
    HDC dc;
    HGDIOBJ old;
    HostSelectScope(HDC d, HGDIOBJ obj) : dc(d), old(obj ? ::SelectObject(d, obj) : nullptr) {}
    ~HostSelectScope()
    {
        if (old)
            ::SelectObject(dc, old);
    }
};

struct HostObjectScope {
    HGDIOBJ obj;
    ~HostObjectScope()
    {
        if (obj)
            ::DeleteObject(obj);
    }
};

// A DIB of the node over white in movable memory, set as the clipboard's
// CF_DIB; false when none could be made.
bool hostSetDib(FBitmap* node)
{
    PixBlkRGB white;
    white.setFill(0xFFFF);
    GlobalOwner dib(bitmapToDIB(node, white));
    if (!dib.get())
        return false;
    // The clipboard takes the block over only when this succeeds; on failure dib still owns it and
    // frees it.
    if (!::SetClipboardData(CF_DIB, dib.get()))
        return false;
    dib.release();   // the clipboard owns it now
    return true;
}

// The DIB on the clipboard, read while the clipboard is open, unless it is
// this program's own (it carries the marker format); `none` without one.
template <class Result, class Read>
Result withForeignDib(HWND window, UINT markerFormat, Result none, Read read)
{
    ClipboardScope clip(window);
    if (!clip.isOpen())
        return none;
    if (::IsClipboardFormatAvailable(markerFormat))
        return none;
    HGLOBAL data = ::GetClipboardData(CF_DIB);
    if (!data)
        return none;
    // The handle stays the clipboard's and is good only while clip is open, so read must finish
    // with it before returning and must not free it.
    return read(data);
}

// Tile chunks straight from the system: a free gives their pages back at
// once, where the runtime's heap would keep them for itself.
void* systemPagesAlloc(size_t size) { return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }
// MEM_RELEASE demands a size of 0 and gives back the whole reservation, which is why the chunk's
// size is ignored.
void systemPagesFree(void* p, size_t) { ::VirtualFree(p, 0, MEM_RELEASE); }

} // namespace

// ---------------------------------------------------------------- the host

WGlobalEnv::WGlobalEnv()
{
    // A mask of 0 changes nothing and only reads the control word, which has to be saved before
    // the next line alters it. The word belongs to the calling thread alone.
    savedControl_ = _controlfp(0, 0);
    _controlfp(_MCW_EM, _MCW_EM);
    // The same name yields the same number in every process, so an image marked by another running
    // copy is also taken for the program's own.
    markerFormat_ = ::RegisterClipboardFormatA("QVFBitmap");
    thread_ = ::GetCurrentThreadId();
    // The class is never unregistered. For a second host the registration fails, and the window is
    // made from the class already there.
    WNDCLASSA wc{};
    wc.lpfnWndProc = hostPostProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kHostPostClass;
    ::RegisterClassA(&wc);
    postWindow_ = ::CreateWindowExA(0, kHostPostClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                    nullptr);
    if (postWindow_)
        ::SetWindowLongPtrA(postWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previousPages_ = setPageAllocator(WGlobalEnv::systemPages());
}

// Has to run on the thread that built the host: a window can be destroyed only by its own thread,
// PeekMessageA sees only the caller's queue, and the control word is per thread.
WGlobalEnv::~WGlobalEnv()
{
    if (postWindow_) {
        // Boxes still queued are not shown any more.
        MSG msg;
        // Destroying the window would discard these messages and leak their records, so they are
        // taken out first.
        while (::PeekMessageA(&msg, postWindow_, kHostPostedBox, kHostPostedBox, PM_REMOVE))
            delete reinterpret_cast<HostPostedBox*>(msg.lParam);
        ::DestroyWindow(postWindow_);
    }
    // Chunks made meanwhile keep the free of their own allocator.
    setPageAllocator(previousPages_);
    _controlfp(savedControl_, _MCW_EM);
}

PageAllocator WGlobalEnv::systemPages() { return PageAllocator{&systemPagesAlloc, &systemPagesFree}; }

// Answers the former function so that the caller can put it back. Null brings back hostDefaultBox,
// so hostBox can call the pointer without a test.
WGlobalEnv::MessageBoxFunction WGlobalEnv::setMessageBoxFunction(MessageBoxFunction f)
{
    MessageBoxFunction old = hostBoxFunction;
    hostBoxFunction = f ? f : hostDefaultBox;
    return old;
}

WGlobalEnv::TickFunction WGlobalEnv::setTickFunction(TickFunction f)
{
    TickFunction old = hostTickFunction;
    hostTickFunction = f;
    return old;
}

// While this host is the installed one, QVGlobal decides whether the calling thread belongs to it;
// otherwise the thread that built it counts.
bool WGlobalEnv::onHostThread() const
{
    if (QVGlobal::env() == this)
        return QVGlobal::hostForThisThread() == this;
    return ::GetCurrentThreadId() == thread_;
}

// Without an application object no box goes up and the answer is 0, which is no button's number,
// so confirm reads it as a no. A null text becomes empty, but hostBox reads through caption, which
// must not be null.
int WGlobalEnv::showBox(const char* text, const char* caption, UINT flags)
{
    if (!AfxGetApp())
        return 0;
    return hostBox(text ? text : "", caption, flags);
}

void WGlobalEnv::postBox(const char* text, const char* caption)
{
    if (!postWindow_)
        return;
    auto* box = new HostPostedBox{text ? text : "", caption};
    // Returns without waiting, so the worker runs on and gets no answer. If the post fails, nobody
    // else will delete the record.
    if (!::PostMessageA(postWindow_, kHostPostedBox, 0, reinterpret_cast<LPARAM>(box)))
        delete box;
}

void WGlobalEnv::message(const char* text)
{
    if (onHostThread())
        showBox(text, "", MB_OK);
    else
        postBox(text, "");
}

bool WGlobalEnv::confirm(const char* text)
{
    // Never a box from a worker thread: it answers no.
    if (!onHostThread())
        return false;
    return showBox(text, "", MB_YESNO) == IDYES;
}

void WGlobalEnv::error(const char* text)
{
    if (onHostThread())
        showBox(text, "エラー", MB_OK);
    else
        postBox(text, "エラー");
}

int WGlobalEnv::clock()
{
    // GetTickCount counts milliseconds in 32 bits. Cast to int it turns negative after 2147483647,
    // about 24.9 days of uptime, so a later time is not always the larger number.
    return static_cast<int>(hostTickFunction ? hostTickFunction() : ::GetTickCount());
}

// Bit 0 is the toggle state; whether the key is held down is in the high bit.
bool WGlobalEnv::capsLock() { return (::GetKeyState(VK_CAPITAL) & 1) != 0; }

int WGlobalEnv::engineKey(int key)
{
    switch (key) {
    case VK_TAB: return KeyTab;
    case VK_SHIFT: return KeyShift;
    case VK_CONTROL: return KeyCtrl;
    case VK_LEFT: return KeyLeft;
    case VK_RIGHT: return KeyRight;
    case VK_UP: return KeyUp;
    case VK_DOWN: return KeyDown;
    case VK_PRIOR: return KeyPageUp;
    case VK_NEXT: return KeyPageDown;
    default: return 0;
    }
}

// Draws the text white on black into a one-bit bitmap, using the font a new memory context starts
// with, and copies the lit pixels into an 8-bit node that passes to the caller.
FBitmap8Bit* WGlobalEnv::renderText(const char* text, int, int)
{
    if (!text)
        text = "";
    HostDcScope dc{::CreateCompatibleDC(nullptr)};
    if (!dc.dc)
        return nullptr;
    const int length = static_cast<int>(std::strlen(text));
    SIZE size{0, 0};
    ::GetTextExtentPointA(dc.dc, text, length, &size);
    if (size.cx < 0 || size.cy < 0)
        return nullptr;
    // An empty text measures 0 wide. The bitmap is still at least 1 by 1, while the node and the
    // copy loops keep the measured size.
    HostObjectScope bitmap{::CreateBitmap(size.cx > 0 ? size.cx : 1, size.cy > 0 ? size.cy : 1, 1, 1, nullptr)};
    if (!bitmap.obj)
        return nullptr;
    // Declared last, so it is undone first: the bitmap leaves the context before it is deleted, as
    // GDI requires, and the context goes last.
    HostSelectScope selected(dc.dc, bitmap.obj);
    ::SetBkColor(dc.dc, RGB(0, 0, 0));
    ::SetTextColor(dc.dc, RGB(255, 255, 255));
    ::TextOutA(dc.dc, 0, 0, text, length);
    std::unique_ptr<FBitmap8Bit> node;
    try {
        node = std::make_unique<FBitmap8Bit>(size.cx, size.cy, 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Black pixels are skipped and keep the value the node was made with.
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (::GetPixel(dc.dc, x, y) != RGB(0, 0, 0))
                node->setValueAt(Point(x, y), 0xFFFF, false);
    return node.release();
}

// --------------------------------------------------------------- clipboard

bool WGlobalEnv::hasClipboardImage()
{
    // The marker is not tested here, so the program's own image counts too, although
    // getClipboardImage answers null for a marked one.
    if (!onHostThread())
        return false;
    // Asking for the data itself would make this program render its own
    // promise at every menu update.
    return ::IsClipboardFormatAvailable(CF_DIB) != FALSE;
}

FBitmap* WGlobalEnv::getClipboardImage(void* window)
{
    if (!onHostThread())
        return nullptr;
    // The typed null fixes the template's result type.
    return withForeignDib(static_cast<HWND>(window), markerFormat_, static_cast<FBitmap*>(nullptr),
                          [](HGLOBAL data) { return dibToBitmap(data); });
}

void WGlobalEnv::putClipboardImage(FBitmap* bitmap, void* window, bool marker)
{
    if (!onHostThread())
        return;
    bool failed = false;
    {
        ClipboardScope clip(static_cast<HWND>(window));
        if (!clip.isOpen())
            return;
        ::EmptyClipboard();
        // Emptying has dropped any earlier marker and made window the clipboard's owner, and it is
        // the owner that the system asks to render the promise below.
        bool offered;
        if (bitmap) {
            try {
                offered = hostSetDib(bitmap);
            } catch (const std::bad_alloc&) {
                // Lack of memory becomes a flag, like a refused DIB, so that both end in the one
                // throw after the scope.
                offered = false;
            }
        } else {
            // A promise: rendered when another program asks.
            ::SetClipboardData(CF_DIB, nullptr);
            offered = true;
        }
        failed = !offered;
        if (offered && marker) {
            // Only the presence of this format is tested, not its bytes. If it cannot be set,
            // nothing is reported and the image later reads as a foreign one.
            GlobalOwner mark(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4));
            if (mark.get() && ::SetClipboardData(markerFormat_, mark.get()))
                mark.release();
        }
    }
    // Reported only once the clipboard is closed again.
    if (failed)
        throw OutOfMemory();
}

// Does not open the clipboard: while a promised format is being rendered, the program that asked
// for it has it open.
void WGlobalEnv::renderClipboardImage(FBitmap* bitmap)
{
    if (!bitmap || !onHostThread())
        return;
    // Runs inside a window procedure: nothing may pass.
    try {
        hostSetDib(bitmap);
    } catch (...) {
    }
}

bool WGlobalEnv::clipboardImageInfo(void* window, int* width, int* height, int* resolution)
{
    if (!onHostThread())
        return false;
    return withForeignDib(static_cast<HWND>(window), markerFormat_, false,
                          [&](HGLOBAL data) { return dibInfo(data, width, height, resolution, nullptr); });
}

// ------------------------------------------------------------- DIB handles

FBitmap* dibToBitmap(HGLOBAL handle)
{
    GlobalLockScope lock(handle);
    if (!lock.bytes())
        return nullptr;
    return dibToBitmap(lock.bytes(), lock.size());
}

HGLOBAL bitmapToDIB(FBitmap* node, const PixBlkRGB& background)
{
    GlobalOwner block;
    uint8_t* locked = nullptr;
    // Declared after block and so destroyed before it: when the conversion throws, the memory is
    // unlocked before it is freed.
    struct Unlock {
        GlobalOwner& b;
        uint8_t*& p;
        ~Unlock()
        {
            if (p)
                ::GlobalUnlock(b.get());
        }
    } unlock{block, locked};
    const bool ok = bitmapToDIB(node, background, [&](size_t bytes) -> uint8_t* {
        block.reset(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
        if (!block.get())
            return nullptr;
        locked = static_cast<uint8_t*>(::GlobalLock(block.get()));
        return locked;
    });
    // Unlocked here and not left to Unlock, because the return below empties block before that
    // destructor runs. Clearing locked keeps it from unlocking a second time.
    if (locked) {
        ::GlobalUnlock(block.get());
        locked = nullptr;
    }
    return ok ? block.release() : nullptr;
}

bool readDibHeader(HGLOBAL handle, DibHeader& out)
{
    GlobalLockScope lock(handle);
    // A null handle or a failed lock answers false before the reader is handed a pointer.
    return lock.bytes() && readDibHeader(lock.bytes(), lock.size(), out);
}

bool dibInfo(HGLOBAL handle, int* width, int* height, int* resolution, int* bitCount)
{
    GlobalLockScope lock(handle);
    return lock.bytes() && dibInfo(lock.bytes(), lock.size(), width, height, resolution, bitCount);
}

} // namespace QV

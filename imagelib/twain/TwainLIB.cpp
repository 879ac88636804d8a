/*
 * Drives a scan from connecting to a source up to handing images to a sink, over one W32Twain
 * connection whose state decides what each call may do. A caller can take images singly with open,
 * xfer and close, or run a whole scan through the acquire that takes a window. A program with its
 * own message loop calls enable, passes messages to dispatch, and calls the acquire without a
 * window once dispatch answers 1. Scans begun by open or the window form of acquire disable that
 * window, and it is enabled again when they are closed.
 */
#include <windows.h>

#include <cstring>

#include "imagelib/core/Twain.h"
#include "imagelib/twain/W32Twain.h"

using namespace twain;

// Per-object scan state, created by the constructor and deleted by the destructor. The sink is
// used here but not owned.
struct TwainLIB::Impl {
    iPIXIO* sink = nullptr;
    W32Twain twain;
    // Images delivered so far, compared with the caller's limit in open.
    int images = 0;
    int mode = XFER_MEMORY;
    HWND disabled = nullptr;   // the window a scan disabled
};

namespace {

// Case-blind search for an ASCII word at character boundaries of CP932 text.
bool containsAsciiWord(const char* text, const char* word)
{
    const size_t n = std::strlen(word);
    // CharNextA steps over a double-byte character as a whole, so its second byte is not taken for
    // the start of a word.
    for (const char* p = text; *p; p = CharNextA(p)) {
        size_t len = 0;
        // Stops at the terminator, so near the end of the text fewer than n bytes are compared and
        // nothing past the string is read.
        while (len < n && p[len])
            ++len;
        if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, p, int(len), word, int(n)) == CSTR_EQUAL)
            return true;
    }
    return false;
}

bool isPlainFile(const char* path)
{
    const DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Brings the connection up to an enabled source; the window is disabled
// once the source shows.
bool startScan(TwainLIB::Impl& s, HWND window, int mode)
{
    W32Twain& t = s.twain;
    if (t.state() < TwainMachine::kManagerOpen && !t.openManager(window))
        return false;
    t.openDefaultSource();
    // Mode selection needs a source that is open but not yet enabled, so any other state ends the
    // attempt here.
    if (t.state() != TwainMachine::kSourceOpen)
        return false;
    s.mode = t.chooseMode(mode);
    t.enableSource(window);
    // An earlier window that is still disabled stays the remembered one, so that it can be enabled
    // again later.
    if (window && !s.disabled) {
        EnableWindow(window, FALSE);
        s.disabled = window;
    }
    return t.state() == TwainMachine::kSourceEnabled;
}

void releaseScanWindow(TwainLIB::Impl& s, HWND window)
{
    if (window) {
        EnableWindow(window, TRUE);
        SetForegroundWindow(window);
    }
    // The caller may pass another window than the one the scan disabled, or none; the remembered
    // window is enabled in either case.
    if (s.disabled && s.disabled != window)
        EnableWindow(s.disabled, TRUE);
    s.disabled = nullptr;
}

// Every pending image of the ready scan; the count, or -1 after a cancel.
int transferPending(TwainLIB::Impl& s, HWND window)
{
    W32Twain& t = s.twain;
    int n = 0;
    // The state is the loop condition: it leaves kTransferReady once no further image is pending.
    while (t.state() == TwainMachine::kTransferReady) {
        if (!t.transfer(window, *s.sink, false))
            return -1;
        ++s.images;
        ++n;
    }
    t.release();
    s.sink->release();
    return n;
}

}  // namespace

int TwainLIB::IsInstall()
{
    HMODULE m = W32Twain::findManager(nullptr);
    if (!m)
        return 0;
    // Gives back the reference that the lookup took, so the question does not keep the manager
    // loaded.
    FreeLibrary(m);
    return 1;
}

TwainLIB::TwainLIB(iPIXIO* sink) : sink_(sink), impl_(new Impl)
{
    impl_->sink = sink;
}

TwainLIB::~TwainLIB()
{
    // Never leaves a disabled window or a loaded manager behind.
    try {
        // An exception must not leave a destructor, as that would end the program; the window and
        // the memory below are still dealt with after one.
        impl_->twain.closeDown(TwainMachine::kNotLoaded, impl_->twain.userInterface().hParent);
    } catch (...) {
    }
    releaseScanWindow(*impl_, nullptr);
    delete impl_;
}

// Only the sink is taken over. The connection, the image count and the disabled window stay with
// their own object.
TwainLIB& TwainLIB::operator=(const TwainLIB& other)
{
    sink_ = other.sink_;
    impl_->sink = other.sink_;
    return *this;
}

int TwainLIB::isReady() { return impl_->twain.ready() ? 1 : 0; }

int TwainLIB::setAppName(HWND, int version, const char* manufacturer, const char* product)
{
    if (!impl_->twain.ready())
        return 0;
    impl_->twain.setAppName(version, manufacturer, product);
    return 1;
}

int TwainLIB::select(HWND window)
{
    W32Twain& t = impl_->twain;
    // The state on entry is the target for closing down, so a connection that was already open is
    // not taken away from its user.
    const int start = t.state();
    if (!t.ready())
        return 1;
    try {
        if (t.openManager(window)) {
            TW_IDENTITY id{};
            char value[260] = {};
            GetProfileStringA("Twain", "Default Source", "", value, sizeof value);
            // The default source is asked for only when the profile entry names an existing file
            // whose path contains one of the two words. Otherwise the selection starts from an
            // empty identity.
            if (value[0] && (containsAsciiWord(value, "twain_32") || containsAsciiWord(value, "twain_64")) &&
                isPlainFile(value))
                t.send(false, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &id);
            t.send(false, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &id);
        }
    } catch (const TwainLIB::Err&) {
        t.closeDown(start, window);
        throw;
    }
    t.closeDown(start, window);
    return 1;
}

int TwainLIB::open(HWND window, int count, int mode, ImageLIB::METHOD)
{
    W32Twain& t = impl_->twain;
    // Each state enters at its own point: an unloaded connection starts a scan and then waits, an
    // enabled source only waits, and a ready one just reads the next image's information.
    switch (t.state()) {
    case TwainMachine::kNotLoaded:
        if (!t.ready() || impl_->images >= count)
            return 0;
        if (!startScan(*impl_, window, mode))
            return 0;
        impl_->images = 0;
        [[fallthrough]];
    case TwainMachine::kSourceEnabled:
        if (!t.ready() || impl_->images >= count)
            return 0;
        while (t.waitForImage()) {
            if (t.readImageInfo())
                return 1;
            // Information that cannot be used drops the pending images, and the wait goes on for
            // another scan from the same source.
            t.endAndReset();
        }
        return 0;
    case TwainMachine::kTransferReady:
        return impl_->images < count && t.readImageInfo() ? 1 : 0;
    default:
        return 0;
    }
}

int TwainLIB::xfer(HWND window, iPIXIO* sink)
{
    // A sink given here serves this one call; the stored sink is not replaced.
    iPIXIO* to = sink ? sink : impl_->sink;
    if (!to)
        throw Err(kErrScanner);
    const int r = impl_->twain.transfer(window, *to, true);
    if (r)
        ++impl_->images;
    return r;
}

int TwainLIB::close(HWND window)
{
    releaseScanWindow(*impl_, window);
    impl_->twain.closeDown(TwainMachine::kNotLoaded, window);
    return 1;
}

int TwainLIB::acquire(HWND window, iPIXIO* sink, int mode, ImageLIB::METHOD)
{
    if (sink) {
        // Unlike in xfer, the new sink stays in force for later calls, so both copies are updated
        // together.
        sink_ = sink;
        impl_->sink = sink;
    }
    W32Twain& t = impl_->twain;
    const int start = t.state();
    if (!t.ready() || !impl_->sink)
        return 0;
    int result = 0;
    try {
        if (startScan(*impl_, window, mode)) {
            while (t.waitForImage()) {
                if (!t.readImageInfo()) {
                    t.endAndReset();
                    continue;
                }
                result = transferPending(*impl_, window);
                // A cancel gives -1 and keeps waiting, so the user can scan again; -1 is the
                // answer if no later transfer succeeds.
                if (result >= 0)
                    break;
            }
        }
    } catch (...) {
        // The same clean-up as on the normal path, done before the exception goes on to the
        // caller.
        releaseScanWindow(*impl_, window);
        t.closeDown(start, window);
        throw;
    }
    releaseScanWindow(*impl_, window);
    t.closeDown(start, window);
    return result;
}

int TwainLIB::acquire(int, ImageLIB::METHOD)
{
    W32Twain& t = impl_->twain;
    if (t.state() != TwainMachine::kTransferReady || !impl_->sink)
        return 0;
    // There is no window argument, so the parent recorded in the user interface record is used.
    // The connection is left open for further messages.
    return transferPending(*impl_, static_cast<HWND>(t.userInterface().hParent));
}

int TwainLIB::acquire(W32Bmp&, int, ImageLIB::METHOD) { return 0; }

// Answers 1 when images are ready, 2 when the source asked to close, 3 when the message was
// claimed, and 0 when it is left to the program.
int TwainLIB::dispatch(const MSG& msg)
{
    W32Twain& t = impl_->twain;
    if (t.state() < TwainMachine::kSourceEnabled)
        return 0;
    bool claimed = false;
    const uint16_t m = t.processEvent(msg, claimed);
    if (m == MSG_XFERREADY)
        return 1;
    if (m == MSG_CLOSEDSREQ) {
        // Going down to kManagerOpen disables and closes the source but keeps the manager open for
        // the next enable.
        t.closeDown(TwainMachine::kManagerOpen, t.userInterface().hParent);
        return 2;
    }
    return claimed ? 3 : 0;
}

int TwainLIB::enable(HWND window)
{
    W32Twain& t = impl_->twain;
    if (!t.ready())
        return 1;
    const int start = t.state();
    try {
        if (t.state() < TwainMachine::kManagerOpen)
            t.openManager(window);
        t.openDefaultSource();
        t.enableSource(window);
    } catch (const Err&) {
        // Undoes whatever part of the opening succeeded before the failure is passed on.
        t.closeDown(start, window);
        throw;
    }
    return 1;
}

int TwainLIB::disable(HWND window)
{
    if (impl_->twain.ready())
        impl_->twain.closeDown(TwainMachine::kLoaded, window);
    return 1;
}

int TwainLIB::purge(HWND window)
{
    disable(window);
    impl_->twain.closeDown(TwainMachine::kNotLoaded, window);
    return 1;
}

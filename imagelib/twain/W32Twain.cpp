/*
 * Drives a TWAIN scan from finding the manager library to delivering pixels to an image sink. A
 * session runs through openManager(), openDefaultSource(), chooseMode(), enableSource() and
 * waitForImage(), several of which do nothing unless state() is the one they need; transfer() then
 * moves one image. Its begin() either receives the whole image as a DIB or, in mode 2, prepares a
 * strip that is refilled as getPix() asks for further rows. Both ways convert with the layout in
 * image_, and errors travel as exceptions to transfer(), which cleans up.
 */
#include "imagelib/twain/W32Twain.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "imagelib/core/ImageFile.h"
#include "imagelib/core/Twain.h"
#include "imagelib/core/host.h"

using namespace twain;

namespace {

// Copies text into a fixed identity field, never splitting a double-byte
// character; null gives an empty field.
template <size_t N>
void setIdentityText(char (&dst)[N], const char* src)
{
    // Zeroing first leaves a terminator wherever the copy stops, since at most N - 1 bytes are
    // copied. In a 34-byte field a double-byte character starting at byte 32 would also need byte
    // 33, so it is dropped whole.
    std::memset(dst, 0, N);
    if (!src)
        return;
    size_t i = 0;
    while (src[i]) {
        const size_t len = IsDBCSLeadByte(BYTE(src[i])) && src[i + 1] ? 2 : 1;
        if (i + len > N - 1)
            break;
        std::memcpy(dst + i, src + i, len);
        i += len;
    }
}

// A field as a terminated string.
template <size_t N>
std::string identityText(const char (&f)[N])
{
    // A field filled to its last byte has no terminator; the search then stops at N and the whole
    // field is taken.
    return std::string(f, std::find(f, f + N, 0));
}

bool twainPathEndsInSeparator(const char* path)
{
    const size_t n = std::strlen(path);
    if (n == 0)
        return false;
    // In a double-byte code page the second byte of a character can equal a backslash, so the last
    // character is located first and counts only if it is one byte long.
    const char* last = CharPrevA(path, path + n);
    return last == path + n - 1 && (*last == '\\' || *last == '/');
}

// Frees the handle on every way out of a scope. It does not unlock, so a lock must be given back
// before the scope ends.
struct HeldGlobal {
    HGLOBAL handle;
    ~HeldGlobal()
    {
        if (handle)
            GlobalFree(handle);
    }
};

// A capability's current value as the source answered it.
struct TwainCapValue {
    bool ok = false;
    uint16_t type = 0;
    uint32_t raw = 0;
    bool oneValue = false;
};

// 0 marks a type that readTwainCap() does not accept in an enumeration.
int capItemSize(uint16_t type)
{
    switch (type) {
    case TWTY_INT8: case TWTY_UINT8: return 1;
    case TWTY_INT16: case TWTY_UINT16: return 2;
    case TWTY_INT32: case TWTY_UINT32: case TWTY_FIX32: return 4;
    default: return 0;
    }
}

// Narrows raw to the item's width and sign: 0xffff is -1 as INT16 and 65535 as UINT16. FIX32 gives
// only its whole part, which lies in the low half.
int64_t capItemValue(uint16_t type, uint32_t raw)
{
    switch (type) {
    case TWTY_INT8: return int8_t(raw);
    case TWTY_UINT8: return uint8_t(raw);
    case TWTY_INT16: case TWTY_FIX32: return int16_t(raw);
    case TWTY_UINT16: return uint16_t(raw);
    case TWTY_INT32: return int32_t(raw);
    default: return raw;
    }
}

// What the program tells the manager about itself; version is major * 256
// + minor.
void describe(TW_IDENTITY& app, int version, const char* info, const char* manufacturer, const char* family,
              const char* product)
{
    app.Version.MajorNum = uint16_t(version / 256);
    app.Version.MinorNum = uint16_t(version % 256);
    app.Version.Language = 13;
    app.Version.Country = 81;
    setIdentityText(app.Version.Info, info);
    app.ProtocolMajor = 1;
    app.ProtocolMinor = 6;
    app.SupportedGroups = DG_CONTROL | DG_IMAGE;
    setIdentityText(app.Manufacturer, manufacturer);
    setIdentityText(app.ProductFamily, family);
    setIdentityText(app.ProductName, product);
}

// For cleanup after a failure, where a step that throws must neither skip the next ones nor
// replace the error being handled.
template <class F>
void ignoringErrors(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

W32Twain::W32Twain()
{
    describe(application(), 0x0100, "<?>", "<?>", "<?>", "<?>");
    userInterface().ShowUI = showUI_;
}

W32Twain::~W32Twain()
{
    freeImage();
    unload();
}

// Tries the places in order and keeps the first library that loads and exports DSM_Entry. The
// caller owns the module and must free it; entry may be null when only its presence matters.
HMODULE W32Twain::findManager(FARPROC* entry)
{
    struct Place {
        UINT(WINAPI* folder)(LPSTR, UINT);
        const char* file;
    };
    static const Place places[] = {
        {GetWindowsDirectoryA, "TWAIN_32.DLL"},
        {GetSystemDirectoryA, "TWAINDSM.DLL"},
    };
    DWORD oldMode = 0;
    // Keeps a library that fails to load from raising a system message box. The thread's old mode
    // is put back before returning.
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE found = nullptr;
    for (const Place& p : places) {
        char path[MAX_PATH + 16];
        const UINT n = p.folder(path, MAX_PATH);
        // A length of MAX_PATH or more means the folder did not fit. The 16 spare bytes take the
        // separator, the 12-character file name and the terminator.
        if (n == 0 || n >= MAX_PATH)
            continue;
        if (!twainPathEndsInSeparator(path))
            std::strcat(path, "\\");
        std::strcat(path, p.file);
        HMODULE m = LoadLibraryA(path);
        if (!m)
            continue;
        FARPROC e = GetProcAddress(m, "DSM_Entry");
        if (!e) {
            FreeLibrary(m);
            continue;
        }
        if (entry)
            *entry = e;
        found = m;
        break;
    }
    SetThreadErrorMode(oldMode, nullptr);
    return found;
}

bool W32Twain::ready()
{
    // Only success is remembered, so while no manager is found each call looks again. The library
    // found here is let go at once; load() takes it for use.
    if (available_ == 1 || module_)
        return true;
    HMODULE m = findManager(nullptr);
    if (!m)
        return false;
    FreeLibrary(m);
    available_ = 1;
    return true;
}

bool W32Twain::load()
{
    if (module_)
        return true;
    FARPROC e = nullptr;
    module_ = findManager(&e);
    if (!module_)
        return false;
    entry_ = reinterpret_cast<DsmEntry>(reinterpret_cast<void*>(e));
    available_ = 1;
    setState(kLoaded);
    return true;
}

bool W32Twain::unload()
{
    if (!module_)
        return false;
    // entry_ is cleared along with the module, so a later entry() answers TWRC_FAILURE instead of
    // jumping into unloaded code.
    FreeLibrary(module_);
    module_ = nullptr;
    entry_ = nullptr;
    return true;
}

uint16_t W32Twain::entry(TW_IDENTITY* dest, uint32_t group, uint16_t dat, uint16_t msg, void* data)
{
    if (!entry_)
        return TWRC_FAILURE;
    return entry_(&application(), dest, group, dat, msg, data);
}

void W32Twain::setAppName(int version, const char* manufacturer, const char* product)
{
    // The manager assigns the application's Id when it is opened, so the name has to be set before
    // openManager().
    application().Id = 0;
    describe(application(), version, "", manufacturer, "", product);
}

bool W32Twain::openManager(HWND window)
{
    if (state() == kNotLoaded && !load())
        return false;
    // A manager that is already open is not opened twice. The call wants the address of the window
    // handle, hence the local, and success is judged by the state reached.
    if (state() == kLoaded) {
        HWND w = window;
        send(false, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &w);
    }
    return state() >= kManagerOpen;
}

void W32Twain::openDefaultSource()
{
    if (state() != kManagerOpen)
        return;
    TW_IDENTITY& src = source();
    // An empty identity asks the manager for the default source; the manager fills in the texts
    // examined below.
    src = TW_IDENTITY{};
    send(false, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &src);
    // One scanner model delivers its rows bottom-up and RGB in order.
    const std::string man = identityText(src.Manufacturer);
    const std::string fam = identityText(src.ProductFamily);
    const std::string name = identityText(src.ProductName);
    auto has = [](const std::string& s, const char* part) { return s.find(part) != std::string::npos; };
    if (has(man, "Minolta") && has(fam, "Dimage") && has(fam, "Scan") && has(fam, "Dual") &&
        has(name, "DS_Dual")) {
        // special1_ is what getFormat() reports as the orientation, and a nonzero special2_ stops
        // stripTo() from having take() exchange samples. Both go back to zero in end() and
        // abort().
        special1_ = 2;
        special2_ = 1;
    }
}

int W32Twain::chooseMode(int mode)
{
    // A mechanism is tested by setting it, which leaves the source on the last one it accepted, so
    // the set at the end decides. Mode 2 with memory refused ends as native and mode_ 1. If that
    // last set fails, mode_ keeps its earlier value.
    mechanisms_ = 0;
    if (capSet(ICAP_XFERMECH, TWSX_NATIVE))
        mechanisms_ |= 1;
    if (capSet(ICAP_XFERMECH, TWSX_MEMORY))
        mechanisms_ |= 2;
    // File transfers have no reader: never offered.
    const bool memory = mode == 2 && (mechanisms_ & 2);
    if (capSet(ICAP_XFERMECH, memory ? TWSX_MEMORY : TWSX_NATIVE))
        mode_ = memory ? 2 : 1;
    return mode_;
}

bool W32Twain::enableSource(HWND window)
{
    if (state() != kSourceOpen)
        return false;
    TW_USERINTERFACE& ui = userInterface();
    ui.ShowUI = showUI_;
    ui.ModalUI = 0;
    ui.hParent = window;
    // From here on the source depends on the program's message loop, which waitForImage() runs.
    send(true, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
    return state() == kSourceEnabled;
}

int W32Twain::endTransfer()
{
    // Cleared first so that the count left by the previous image cannot be taken for this answer.
    pending() = TW_PENDINGXFERS{};
    send(true, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending());
    return pending().Count;
}

void W32Twain::endAndReset()
{
    if (state() < kTransferReady)
        return;
    endTransfer();
    // A reset is only valid while images are still pending.
    if (state() == kTransferReady)
        send(true, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending());
}

uint16_t W32Twain::processEvent(const MSG& msg, bool& claimed)
{
    // TWMessage starts as MSG_NULL, so a message that means nothing to the source reads as no
    // request. The return code is read at once, before another send() can replace it.
    TW_EVENT ev{};
    ev.pEvent = const_cast<MSG*>(&msg);
    ev.TWMessage = MSG_NULL;
    send(true, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev);
    claimed = returnCode() == TWRC_DSEVENT;
    return ev.TWMessage;
}

bool W32Twain::waitForImage()
{
    MSG msg;
    // Each message is offered to the source first, and one it claims must not be dispatched again.
    // MSG_XFERREADY announces an image; MSG_CLOSEDSREQ is the source asking to be closed.
    while (state() == kSourceEnabled) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1)
            return false;
        if (got == 0) {
            // The program is quitting: it must still see the request.
            PostQuitMessage(int(msg.wParam));
            return false;
        }
        bool claimed = false;
        const uint16_t m = processEvent(msg, claimed);
        if (!claimed) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (m == MSG_XFERREADY)
            return true;
        if (m == MSG_CLOSEDSREQ)
            return false;
    }
    return state() == kTransferReady;
}

namespace {
// The source may answer in another container than the one asked for, so ConType is examined again
// after the call. out is written only on success and must come in fresh, since its ok is the
// answer.
bool readTwainCap(TwainMachine& m, uint16_t cap, TwainCapValue& out)
{
    TW_CAPABILITY c{};
    c.Cap = cap;
    c.ConType = TWON_ONEVALUE;
    c.hContainer = nullptr;
    const bool ok = m.send(true, DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &c);
    // The program has to free the container that the source allocated. Taking hold of it before
    // the checks also covers a failed call that left one.
    HeldGlobal held{static_cast<HGLOBAL>(c.hContainer)};
    if (!ok || !held.handle)
        return false;
    const SIZE_T size = GlobalSize(held.handle);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(held.handle));
    if (!p)
        return false;
    if (c.ConType == TWON_ONEVALUE && size >= sizeof(TW_ONEVALUE)) {
        TW_ONEVALUE v;
        std::memcpy(&v, p, sizeof v);
        out = TwainCapValue{true, v.ItemType, v.Item, true};
    } else if (c.ConType == TWON_ENUMERATION && size >= sizeof(TW_ENUMERATION_HEAD)) {
        TW_ENUMERATION_HEAD h;
        std::memcpy(&h, p, sizeof h);
        const int n = capItemSize(h.ItemType);
        // Worked out in 64 bits so that a huge index cannot wrap round and pass the size test.
        // With 2-byte items, index 3 lies 6 bytes after the head.
        const uint64_t at = sizeof h + uint64_t(h.CurrentIndex) * uint64_t(n);
        if (n > 0 && h.CurrentIndex < h.NumItems && at + uint64_t(n) <= size) {
            // A short item lands in the low bytes of raw and the upper ones stay zero.
            uint32_t raw = 0;
            std::memcpy(&raw, p + at, size_t(n));
            out = TwainCapValue{true, h.ItemType, raw, false};
        }
    }
    GlobalUnlock(held.handle);
    return out.ok;
}
}  // namespace

// A failed read also gives 0, which callers cannot tell from a real 0. A one-value answer gives
// its low 16 bits unsigned, whatever its type; an enumeration item is read by its type.
int W32Twain::capCurrent(uint16_t cap)
{
    TwainCapValue v;
    if (!readTwainCap(*this, cap, v))
        return 0;
    if (v.oneValue)
        return int(v.raw & 0xffff);
    return int(capItemValue(v.type, v.raw));
}

bool W32Twain::capSet(uint16_t cap, uint16_t value)
{
    HeldGlobal held{GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TW_ONEVALUE))};
    if (!held.handle)
        return false;
    auto* p = static_cast<uint8_t*>(GlobalLock(held.handle));
    if (!p)
        return false;
    const TW_ONEVALUE v{TWTY_UINT16, value};
    std::memcpy(p, &v, sizeof v);
    // Unlocked before the call, because the source locks the container itself. The program keeps
    // ownership, and held frees it on return.
    GlobalUnlock(held.handle);
    TW_CAPABILITY c{};
    c.Cap = cap;
    c.ConType = TWON_ONEVALUE;
    c.hContainer = held.handle;
    return send(true, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &c);
}

int W32Twain::resolution(int& x, int& y)
{
    const int units = capCurrent(ICAP_UNITS);
    // A FIX32 keeps its whole part in the low half and 65536ths in the high half: 0x8000012c is
    // 300.5.
    auto dpi = [&](uint16_t cap) {
        TwainCapValue v;
        if (!readTwainCap(*this, cap, v))
            return 0.0;
        if (v.type == TWTY_FIX32)
            return double(int16_t(v.raw & 0xffff)) + double(v.raw >> 16) / 65536.0;
        return double(v.oneValue ? int64_t(v.raw & 0xffff) : capItemValue(v.type, v.raw));
    };
    // The factor is units per inch: 118 dots per centimetre give 299.72, cut to 299 dpi. Pixels
    // have no length, so their factor of 0 leads to the screen's resolution below. Units that
    // cannot be read come back as 0, which is TWUN_INCHES.
    double factor = 1.0;
    switch (units) {
    case TWUN_INCHES: factor = 1.0; break;
    case TWUN_CENTIMETERS: factor = 2.54; break;
    case TWUN_PICAS: factor = 6.0; break;
    case TWUN_POINTS: factor = 72.0; break;
    case TWUN_TWIPS: factor = 1440.0; break;
    case TWUN_PIXELS: factor = 0.0; break;
    default: break;
    }
    auto whole = [](double v) {
        // Converting a double beyond the range of int is undefined, so such a value becomes 0 and
        // takes the fallback too.
        return v >= double(INT_MAX) || v <= double(INT_MIN) ? 0 : int(v);
    };
    x = whole(dpi(ICAP_XRESOLUTION) * factor);
    y = whole(dpi(ICAP_YRESOLUTION) * factor);
    // One unusable axis replaces both, so the two never mix scanner and screen values.
    if (x == 0 || y == 0)
        x = y = tarv::host().screenDpi();
    return std::max(x, y);
}

bool W32Twain::readImageInfo(int* code)
{
    TW_IMAGEINFO ii{};
    if (!send(true, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &ii)) {
        if (code)
            *code = kErrScanner;
        return false;
    }
    const int bps = ii.SamplesPerPixel > 0 ? ii.BitsPerPixel / ii.SamplesPerPixel : 0;
    // The source is asked only when the division gives no depth from 1 to 8. 24 bits in 3 samples
    // give 8 and no query; 48 in 3 give 16 and a query, since such samples may carry fewer real
    // bits.
    const int depth = bps < 1 || bps > 8 ? capCurrent(ICAP_BITDEPTH) : 0;
    TwainImage img;
    const int r = img.assign(ii, depth);
    if (r) {
        if (code)
            *code = r;
        return false;
    }
    // Members change only once the layout is accepted, so a failure leaves the earlier image in
    // place. image_ is replaced whole, which is why begin() sets the palette after its own call.
    image_ = img;
    twInfo_ = ii;
    info_.clear();
    info_.pix.width = img.width;
    info_.pix.height = img.height;
    info_.pix.pixBit = img.bitsPerPixel;
    info_.pix.sampleBits = img.bitsPerSample;
    info_.pix.samples = img.samplesPerPixel;
    info_.passes = 1;
    info_.dataBytes = int64_t(img.width) * img.bitsPerPixel / 8 * img.height;
    return true;
}

// ---- Pixel source ----------------------------------------------------------

int W32Twain::caps(PixCaps_t& c)
{
    c.maxWidth = INT32_MAX;
    c.maxHeight = INT32_MAX;
    c.maxSampleBits = 16;
    c.flags |= PixCaps_t::kScanner | PixCaps_t::kFlatten;
    return 1;
}

int W32Twain::getImage(int, ImgInfo_t& info)
{
    info = ImgInfo_t(image_.width, image_.height);
    return 1;
}

int W32Twain::getFormat(int, int, PixInfo_t& p)
{
    switch (image_.pixelType) {
    case TWPT_BW: p.format = kPixBilevel; break;
    case TWPT_GRAY: p.format = kPixGrey; break;
    case TWPT_RGB: p.format = kPixTrue; break;
    case TWPT_PALETTE: p.format = kPixIndexed; break;
    default: throw TwainLIB::Err(kErrScanner);
    }
    p.width = image_.width;
    p.height = image_.height;
    p.pixBit = image_.bitsPerPixel;
    // Samples kept in 16 bits reach the rows filled to the full range.
    p.sampleBits = image_.bitsPerPixel / image_.samplesPerPixel == 16 ? 16 : image_.bitsPerSample;
    p.samples = image_.samplesPerPixel;
    p.pixPlane = 1;
    p.palNum = 0;
    p.orientation = special1_;
    p.reserved10 = 0;
    int x = 0, y = 0;
    resolution(x, y);
    p.xDpi = x;
    p.yDpi = y;
    p.hasAlpha = 0;
    p.place = Rect{0, 0, image_.width, image_.height};
    p.transKey = 0;
    p.background = 0xFFFFFFFFu;
    p.palette = nullptr;
    return 1;
}

int W32Twain::prepare()
{
    rowsRead_ = 0;
    return 1;
}

int W32Twain::release() { return 1; }

// In native mode a single call brings the whole image; in memory mode only the buffer is prepared,
// and stripTo() fetches the data later. A throw leaves whatever was acquired for abort() to free.
int W32Twain::begin(int)
{
    int code = kErrScanner;
    if (!readImageInfo(&code))
        throw TwainLIB::Err(code);
    freeImage();
    rowsRead_ = 0;
    memRc_ = TWRC_SUCCESS;
    if (mode_ != 2) {
        TW_HANDLE handle = nullptr;
        send(true, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
        // Stored before the return code is examined, so that freeImage() finds the handle after
        // any of the throws below.
        native_ = static_cast<HGLOBAL>(handle);
        if (returnCode() == TWRC_CANCEL)
            throw TwainLIB::Err(kErrStopped);
        if (returnCode() != TWRC_XFERDONE)
            throw TwainLIB::Err(kErrScanner);
        void* p = native_ ? GlobalLock(native_) : nullptr;
        const SIZE_T size = native_ ? GlobalSize(native_) : 0;
        if (!p || !dib_.create(static_cast<BITMAPINFO*>(p), size_t(size)))
            throw TwainLIB::Err(kErrMemory);
        // readRow() converts the DIB's rows by the layout in image_, so a DIB of another size or
        // depth would be misread.
        if (dib_.width() != image_.width || dib_.height() != image_.height ||
            dib_.pixBit() != image_.bitsPerPixel)
            throw TwainLIB::Err(kErrMemory);
        if (image_.bitsPerPixel <= 8) {
            // All 256 entries are set, with opaque black past the end of the DIB's table, so every
            // 8-bit index has a colour.
            for (int i = 0; i < 256; ++i) {
                const uint8_t* e = i < dib_.palNum() ? dib_.tableEntry(i) : nullptr;
                image_.palette[i] = e ? RGB32_t{e[0], e[1], e[2], 255} : RGB32_t{0, 0, 0, 255};
            }
        }
        return 1;
    }
    TW_SETUPMEMXFER setup{};
    if (!send(true, DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup))
        throw TwainLIB::Err(kErrScanner);
    // The colours must be in image_ before strip_.setup(), which takes its own copy.
    if (image_.bitsPerSample <= 8) {
        switch (image_.pixelType) {
        case TWPT_BW:
            // A flavour that cannot be read counts as 0 here.
            image_.setBlackWhite(capCurrent(ICAP_PIXELFLAVOR) == 0);
            break;
        case TWPT_PALETTE: {
            auto pal = std::make_unique<TW_PALETTE8>();
            if (send(true, DG_IMAGE, DAT_PALETTE8, MSG_GET, pal.get()))
                image_.setPalette(*pal);
            else
                image_.setGreyRamp();
            break;
        }
        default:
            image_.setGreyRamp();
            break;
        }
    }
    const int r = strip_.setup(image_, setup.Preferred);
    if (r)
        throw TwainLIB::Err(r);
    // Follows setup(), which allocates the buffer. The address holds until strip_.release().
    mx_ = TW_IMAGEMEMXFER{};
    mx_.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
    mx_.Memory.Length = strip_.bufferSize();
    mx_.Memory.TheMem = strip_.buffer();
    return 1;
}

bool W32Twain::fetchBuffer()
{
    strip_.clearBuffer();
    // Everything but the memory description is reset, so no field of the last answer can pass for
    // a new one. TWRC_XFERDONE comes with the final buffer, which still carries rows, and so
    // counts as success.
    const TW_MEMORY mem = mx_.Memory;
    mx_ = TW_IMAGEMEMXFER{};
    mx_.Memory = mem;
    send(true, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &mx_);
    memRc_ = returnCode();
    return memRc_ == TWRC_SUCCESS || memRc_ == TWRC_XFERDONE;
}

int W32Twain::end(int)
{
    // Done only when the last row has arrived. Five tries bound a source that keeps answering
    // success, and a failure ends the loop as well. It must precede freeImage(), which frees the
    // buffer these calls write to.
    if (mode_ == 2 && strip_.end() >= image_.height) {
        // Some sources report the end only on a further call.
        for (int i = 0; i < 5 && memRc_ == TWRC_SUCCESS; ++i)
            fetchBuffer();
    }
    special1_ = special2_ = 0;
    freeImage();
    return 1;
}

// Frees the image without telling the source; transfer() calls endAndReset() afterwards for that.
int W32Twain::abort(int, const iXERR&)
{
    special1_ = special2_ = 0;
    freeImage();
    return 1;
}

void W32Twain::freeImage()
{
    // dib_ goes first because it was made over the locked memory. Clearing native_ lets begin(),
    // end(), abort() and the destructor all call this without a second free.
    dib_.purge();
    if (native_) {
        GlobalUnlock(native_);
        GlobalFree(native_);
        native_ = nullptr;
    }
    strip_.release();
}

namespace {
// Row y from x on: the conversions start at the row's first pixel.
template <class Px, class Read>
int readTwainRowFrom(int x, int count, Px* buf, Read&& read)
{
    if (x == 0)
        return read(count, buf);
    // With x 10 and count 5, 15 pixels are converted and the last 5 copied; if only 12 come back,
    // 2 are copied.
    std::vector<Px> row(size_t(x) + size_t(count));
    const int n = read(x + count, row.data());
    if (n <= x)
        return 0;
    std::copy(row.begin() + x, row.begin() + n, buf);
    return n - x;
}


// These overloads let readRow() be one template: the output type picks 32 or 64 bits, the first
// argument a DIB row or the strip.
int twainRowOf(const TwainImage& im, const uint8_t* row, int c, RGB32_t* out) { return im.row32(row, c, out); }
int twainRowOf(const TwainImage& im, const uint8_t* row, int c, RGB64_t* out) { return im.row64(row, c, out); }
int twainRowOf(TwainStrip& s, int32_t y, int c, RGB32_t* out) { return s.read32(y, c, out); }
int twainRowOf(TwainStrip& s, int32_t y, int c, RGB64_t* out) { return s.read64(y, c, out); }
}  // namespace

// Fetches forward until row y has arrived. With 21 rows to a buffer, row 50 takes three, ending at
// 21, 42 and 63. Rows passed over are gone: asking for one later yields 0 pixels.
void W32Twain::stripTo(int y)
{
    while (y >= strip_.end()) {
        const int32_t before = strip_.end();
        // After TWRC_XFERDONE the source has no more data to give, so a row still missing then is
        // an error.
        if (memRc_ == TWRC_XFERDONE || !fetchBuffer()) {
            if (memRc_ == TWRC_CANCEL)
                throw TwainLIB::Err(kErrStopped);
            throw TwainLIB::Err(kErrScanner);
        }
        const int r = strip_.take(mx_, special2_ == 0);
        if (r)
            throw TwainLIB::Err(r);
        // A buffer that brings no rows would be asked for forever.
        if (strip_.end() <= before)
            throw TwainLIB::Err(kErrScanner);
    }
}

// A run is cut at the right edge: width 100, x 90 and count 20 give 10 pixels. A start outside the
// image gives 0, and a count below 1 is returned unchanged.
template <class Px>
int W32Twain::readRow(int x, int y, int count, Px* buf, int& flags)
{
    flags = kRunOpaque;
    if (count < 1)
        return count;
    if (y < 0 || y >= image_.height || x < 0 || x >= image_.width)
        return 0;
    count = std::min(count, image_.width - x);
    int n = 0;
    if (mode_ != 2) {
        const uint8_t* row = dib_ ? dib_.imagePtr(y) : nullptr;
        if (!row)
            return 0;
        n = readTwainRowFrom(x, count, buf, [&](int c, Px* out) { return twainRowOf(image_, row, c, out); });
    } else {
        stripTo(y);
        n = readTwainRowFrom(x, count, buf, [&](int c, Px* out) { return twainRowOf(strip_, int32_t(y), c, out); });
    }
    ++rowsRead_;
    return n;
}

int W32Twain::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    return readRow(x, y, count, buf, flags);
}

int W32Twain::getPix(int x, int y, int count, RGB64_t* buf, int& flags)
{
    return readRow(x, y, count, buf, flags);
}

// ---- Transfer --------------------------------------------------------------

void W32Twain::sizeMessage(const char* format, int a, int b, int c, int d, const char* caption)
{
    char text[512];
    // Text beyond the buffer is cut off, and values the format does not use are ignored, so a
    // caller with two numbers may pass zeros for the rest.
    std::snprintf(text, sizeof text, format, a, b, c, d);
    tarv::host().messageBox(text, caption, tarv::kIconExclamation);
}

// Answers 1 when the image is through and 0 when the scan was stopped. Other library errors leave
// as TwainLIB::Err after both the source and the sink have been cleaned up.
int W32Twain::transfer(HWND, iPIXIO& sink, bool interactive)
{
    iUI* ui = sink.ui();
    PixCaps_t S, R;
    sink.caps(S);
    caps(R);
    const PixCaps_t C = S & R;
    bool formatSet = false;
    // Each step runs even if an earlier one throws. The sink is told to discard only once it has
    // accepted a format.
    auto fail = [&](const iXERR& x) {
        ignoringErrors([&] { abort(0, x); });
        ignoringErrors([&] { sink.abort(0, x); });
        ignoringErrors([&] { endAndReset(); });
        if (formatSet)
            ignoringErrors([&] { sink.discard(0); });
    };
    try {
        try {
            // An image over the limits shared by scanner and sink is given up, and the user can
            // scan again with other settings until one fits or the wait ends without an image.
            while (interactive) {
                int code = kErrScanner;
                if (!readImageInfo(&code))
                    throw TwainLIB::Err(code);
                if (image_.width <= C.maxWidth && image_.height <= C.maxHeight)
                    break;
                sizeMessage("イメージデータの大きさは、縦( %d pixel ) x 横( %d pixel )です。\n\n"
                            "読み込みサイズが、縦( %d pixel ) x 横( %d pixel )以内になるよう\n"
                            "設定し直してください。",
                            image_.height, image_.width, C.maxHeight, C.maxWidth,
                            "Tarve-lin - TWAIN読み込み");
                endAndReset();
                if (!waitForImage())
                    throw TwainLIB::Err(kErrStopped);
            }
            prepare();
            sink.prepare();
            int code = kErrScanner;
            if (!interactive && !readImageInfo(&code))
                throw TwainLIB::Err(code);
            ImgInfo_t I(image_.width, image_.height);
            getImage(0, I);
            PixInfo_t P;
            getFormat(0, 0, P);
            Rect Rd{0, 0, P.width, P.height}, Rs = Rd;
            // Both rectangles are read back after the sink has seen them: D takes the size to be
            // written, P the size of the part to be read.
            sink.setDstRect(0, I, Rd, Rs);
            PixInfo_t D = P;
            D.width = Rd.width();
            D.height = Rd.height();
            setSrcRect(0, I, Rd, Rs);
            P.width = Rs.width();
            P.height = Rs.height();
            if (D.width > C.maxWidth || D.height > C.maxHeight) {
                sizeMessage("イメージデータが大きすぎます。\n縦( %d pixel ) x 横( %d pixel )以内に設定してください。",
                            C.maxHeight, C.maxWidth, 0, 0, "TWAIN読み込み");
                throw ImageLIB::Err(7001);
            }
            if (D.width < 1 || D.height < 1 || P.width < 1 || P.height < 1)
                throw TwainLIB::Err(kErrScanner);
            sink.setFormat(0, I, D, P, 1);
            formatSet = true;
            begin(0);
            sink.begin(0);
            Progress prog;
            prog.ui = ui;
            prog.total = D.height;
            runLoadChain(C, P, *this, D, sink, prog);
            // end() may still fetch buffers, which the source accepts only until endTransfer()
            // closes the image.
            end(0);
            endTransfer();
            sink.end(0);
            release();
            sink.release();
            return 1;
        } catch (const std::bad_alloc&) {
            // Thrown inside the outer try, so running out of memory goes through the same cleanup
            // as other errors.
            throw TwainLIB::Err(kErrMemory);
        }
    } catch (const TwainLIB::Err& x) {
        fail(x);
        if (x.xerr() == kErrStopped)
            return 0;
        throw;
    } catch (const iXERR& x) {
        fail(x);
        if (x.xerr() == kErrStopped)
            return 0;
        // The code and message are kept and only the type changes, so the caller has one type to
        // catch.
        throw TwainLIB::Err(x.xerr(), x.xmsg());
    }
}

// The scanner against the tests' scripted source manager, copied into the
// prefix's Windows (or system) folder and pinned so that its script
// survives the library's own loads and unloads.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Twain.h"
#include "imagelib/core/host.h"
#include "imagelib/core/tests/TestParties.h"
#include "imagelib/twain/tests/FakeTwainScript.h"

using namespace twain;
using faketwain::Script;

namespace {

// Windows gives these folders without a closing backslash unless the folder is a drive's root, so
// one is added only where it is absent. A failed call gives length 0 and an empty string.
std::string folderOf(UINT(WINAPI* folder)(LPSTR, UINT))
{
    char p[MAX_PATH];
    UINT n = folder(p, MAX_PATH);
    std::string s(p, n);
    if (!s.empty() && s.back() != '\\')
        s += '\\';
    return s;
}

// Keeps the closing backslash, so the relative names of the built managers can be appended
// directly.
std::string exeFolder()
{
    char p[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, p, MAX_PATH);
    std::string s(p, n);
    return s.substr(0, s.find_last_of('\\') + 1);
}

const std::string& windowsManager()
{
    static const std::string p = folderOf(GetWindowsDirectoryA) + "TWAIN_32.DLL";
    return p;
}

const std::string& systemManager()
{
    static const std::string p = folderOf(GetSystemDirectoryA) + "TWAINDSM.DLL";
    return p;
}

// Messages the library shows, recorded.
struct RecordingHost : tarv::Host {
    std::vector<std::pair<std::string, std::string>> boxes;
    // Returns at once, so a scan that shows a message goes on without anyone pressing a button.
    // The pair holds the text first and the caption second.
    void messageBox(const char* text, const char* caption, int) override { boxes.emplace_back(text, caption); }
    int screenDpi() override { return 96; }
};

// A number not listed becomes "?", so an unexpected triplet still appears in the trace and makes
// the comparison fail there.
const char* datName(uint16_t dat)
{
    switch (dat) {
    case DAT_CAPABILITY: return "CAPABILITY";
    case DAT_EVENT: return "EVENT";
    case DAT_IDENTITY: return "IDENTITY";
    case DAT_PARENT: return "PARENT";
    case DAT_PENDINGXFERS: return "PENDINGXFERS";
    case DAT_SETUPMEMXFER: return "SETUPMEMXFER";
    case DAT_STATUS: return "STATUS";
    case DAT_USERINTERFACE: return "USERINTERFACE";
    case DAT_IMAGEINFO: return "IMAGEINFO";
    case DAT_IMAGEMEMXFER: return "IMAGEMEMXFER";
    case DAT_IMAGENATIVEXFER: return "IMAGENATIVEXFER";
    case DAT_PALETTE8: return "PALETTE8";
    default: return "?";
    }
}

const char* msgName(uint16_t msg)
{
    switch (msg) {
    case MSG_GET: return "GET";
    case MSG_GETCURRENT: return "GETCURRENT";
    case MSG_GETDEFAULT: return "GETDEFAULT";
    case MSG_SET: return "SET";
    case MSG_RESET: return "RESET";
    case MSG_OPENDSM: return "OPENDSM";
    case MSG_CLOSEDSM: return "CLOSEDSM";
    case MSG_OPENDS: return "OPENDS";
    case MSG_CLOSEDS: return "CLOSEDS";
    case MSG_USERSELECT: return "USERSELECT";
    case MSG_DISABLEDS: return "DISABLEDS";
    case MSG_ENABLEDS: return "ENABLEDS";
    case MSG_PROCESSEVENT: return "PROCESSEVENT";
    case MSG_ENDXFER: return "ENDXFER";
    default: return "?";
    }
}

// Rows of a picture as a source sends them: memory rows top-down in
// red-first order, and the same picture as a packed DIB.
struct Picture {
    int w, h, bits;
    std::vector<uint8_t> rows;   // top-down, packed
    std::vector<uint8_t> dib;
    // Rows of a memory transfer are packed to whole bytes: 5 pixels of 24 bits take 15 bytes, and
    // 8 pixels of 1 bit take one.
    uint32_t stride() const { return uint32_t((w * bits + 7) / 8); }

    Picture(int width, int height, int bitsPerPixel) : w(width), h(height), bits(bitsPerPixel)
    {
        rows.resize(size_t(stride()) * h);
    }
    // The DIB of the same rows: bottom-up, rows padded, RGB samples blue
    // first, a table of colours entries.
    void makeDib(const std::vector<RGBQUAD>& table = {})
    {
        // DIB rows are padded to a multiple of four bytes: the 15 bytes of 5 pixels at 24 bits
        // become 16.
        const uint32_t dibStride = uint32_t(((w * bits + 31) / 32) * 4);
        const size_t tableBytes = table.size() * 4;
        dib.assign(40 + tableBytes + size_t(dibStride) * h, 0);
        BITMAPINFOHEADER bh{};
        bh.biSize = 40;
        bh.biWidth = w;
        bh.biHeight = h;
        bh.biPlanes = 1;
        bh.biBitCount = WORD(bits);
        bh.biClrUsed = DWORD(table.size());
        std::memcpy(dib.data(), &bh, 40);
        if (tableBytes)
            std::memcpy(dib.data() + 40, table.data(), tableBytes);
        // Bytes per sample where red and blue have to change places. Zero for the other depths
        // leaves grey and indexed rows as they are.
        const int sample = bits == 24 ? 1 : bits == 48 ? 2 : 0;
        for (int y = 0; y < h; ++y) {
            // Row 0 goes to the last place in the DIB, because a positive biHeight means the
            // bottom row is stored first.
            uint8_t* d = dib.data() + 40 + tableBytes + size_t(h - 1 - y) * dibStride;
            const uint8_t* s = rows.data() + size_t(y) * stride();
            std::memcpy(d, s, stride());
            // Exchanges the first and third sample of each pixel byte by byte. At 48 bits both
            // bytes of a sample move together, so the byte order within a sample is kept.
            if (sample)
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < sample; ++k)
                        std::swap(d[(x * 3) * sample + k], d[(x * 3 + 2) * sample + k]);
        }
    }
};

// Describes the picture as the source would, without copying it: rows and dib point into p, so p
// must not be destroyed or resized while the script uses the image. The depth is separate from
// BitsPerSample, which allows samples of 16 bits with only 12 in use. The result says the transfer
// succeeded; a test that wants another outcome changes it afterwards.
faketwain::Image imageOf(const Picture& p, int16_t pixelType, int16_t samples, uint16_t depth = 8)
{
    faketwain::Image im{};
    im.info.XResolution = TW_FIX32{300, 0};
    im.info.YResolution = TW_FIX32{300, 0};
    im.info.ImageWidth = p.w;
    im.info.ImageLength = p.h;
    im.info.SamplesPerPixel = samples;
    for (int i = 0; i < samples; ++i)
        im.info.BitsPerSample[i] = int16_t(p.bits / samples);
    im.info.BitsPerPixel = int16_t(p.bits);
    im.info.PixelType = pixelType;
    im.bitDepth = depth;
    im.rows = p.rows.data();
    im.rowStride = p.stride();
    im.dib = p.dib.data();
    im.dibSize = uint32_t(p.dib.size());
    im.result = TWRC_XFERDONE;
    return im;
}

// An RGB picture whose every pixel differs.
Picture rgbPicture(int w, int h)
{
    Picture p(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* s = p.rows.data() + size_t(y) * p.stride() + x * 3;
            s[0] = uint8_t(x * 7 + y);
            s[1] = uint8_t(y * 13 + 1);
            s[2] = uint8_t(x * y + 5);
        }
    // The DIB is built from the rows, so it can only be made once they are filled.
    p.makeDib();
    return p;
}

// The pixel a sink should receive: the picture stores red first, while RGB32_t lists blue, green,
// red and an opaque fourth value.
RGB32_t rgbAt(const Picture& p, int x, int y)
{
    const uint8_t* s = p.rows.data() + size_t(y) * p.stride() + x * 3;
    return RGB32_t{s[2], s[1], s[0], 255};
}

LRESULT CALLBACK plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Gives each test a window, a recording host and a freshly reset test manager. The manager is a
// real DLL in the Windows folder, loaded once by the fixture and again by the library under test.
// The fixture's own reference keeps the module, and the script inside it, in memory while the
// library loads and frees it. Tests fill the script with images and events before scanning and
// read its log afterwards.
class TwainWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = plainProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TvTwainTestWindow";
        // The class stays registered between tests, so later registrations fail. The result is
        // ignored, and the window creation below is what gets checked.
        RegisterClassA(&wc);
        window = CreateWindowA("TvTwainTestWindow", "scan", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, wc.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        // The previous host is kept so that TearDown can put it back before this fixture's host
        // goes away.
        previousHost = tarv::setHost(&host);
        install(windowsManager(), "manager\\TWAIN_32.dll");
    }

    void TearDown() override
    {
        // Windows will not delete a DLL that is still mapped, so the fixture's reference has to go
        // before the files do.
        unpin();
        DeleteFileA(windowsManager().c_str());
        DeleteFileA(systemManager().c_str());
        tarv::setHost(previousHost);
        DestroyWindow(window);
        MSG m;
        // Empties the thread's queue, so that a message left by one test, even a quit request,
        // does not end a wait in the next.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Copies a built manager to path and pins it; the script starts over.
    void install(const std::string& path, const char* built)
    {
        // An earlier copy may still be mapped from the same path, and a mapped file cannot be
        // overwritten.
        unpin();
        ASSERT_TRUE(CopyFileA((exeFolder() + built).c_str(), path.c_str(), FALSE)) << path;
        pin(path);
    }

    // Loads the manager and fetches its script through an exported function, then resets it.
    // Afterwards script points to the new module's script, so images and events have to be queued
    // after this call, not before.
    void pin(const std::string& path)
    {
        pinned = LoadLibraryA(path.c_str());
        ASSERT_NE(pinned, nullptr) << path;
        auto fn = reinterpret_cast<faketwain::ScriptFn>(
            reinterpret_cast<void*>(GetProcAddress(pinned, "TvTwainScript")));
        // Without it the system's own manager was mapped: the runner sets
        // the program's DLL override.
        ASSERT_NE(fn, nullptr) << "the test manager was not loaded from " << path;
        script = fn();
        faketwain::resetToFlatbed(*script);
        pinnedPath = path;
    }

    void unpin()
    {
        if (pinned)
            FreeLibrary(pinned);
        // The script belongs to the module just released, so its pointer is cleared together with
        // the handle.
        pinned = nullptr;
        script = nullptr;
    }

    // True when the library no longer holds the manager.
    bool managerUnloaded()
    {
        // What was recorded outlives the module.
        auto saved = std::make_unique<Script>(*script);
        // Gives up the fixture's own reference. If the library still held one, the module would
        // remain mapped and the lookup below would find it.
        FreeLibrary(pinned);
        pinned = nullptr;
        script = nullptr;
        const bool gone = GetModuleHandleA(pinnedPath.c_str()) == nullptr;
        // Loads the manager again so that the test can go on. The new module starts with its own
        // script, into which the saved one is copied, which lets trace() and has() still answer
        // after this call.
        pinned = LoadLibraryA(pinnedPath.c_str());
        auto fn = reinterpret_cast<faketwain::ScriptFn>(
            reinterpret_cast<void*>(GetProcAddress(pinned, "TvTwainScript")));
        script = fn();
        *script = *saved;
        return gone;
    }

    void addImage(const faketwain::Image& im) { script->images[script->imageCount++] = im; }
    // Events and images are separate queues: one ready event with pending 3 can announce three
    // images.
    void addEvent(uint16_t msg, uint16_t pending = 1) { script->events[script->eventCount++] = {msg, pending}; }
    // One image the source reports ready.
    void offer(const faketwain::Image& im)
    {
        addImage(im);
        addEvent(MSG_XFERREADY, 1);
    }
    // The script points into the picture: it must outlive the scan.
    Picture offerRgb(int w, int h)
    {
        // The script keeps pointers into the vectors of p. Returning p moves it or builds it in
        // place, and either way the vectors keep their memory; a copy would leave the script
        // pointing at freed bytes.
        Picture p = rgbPicture(w, h);
        offer(imageOf(p, TWPT_RGB, 3));
        return p;
    }
    // The large default count keeps the limit on images from ending a scan in tests that are not
    // about it.
    int openScan(TwainLIB& scan, int mode, int count = 9999)
    {
        return scan.open(window, count, mode, ImageLIB::METHOD_DEFAULT);
    }
    // Opens, takes one image into sink and closes.
    ::testing::AssertionResult scanInto(tvtest::MemSink& sink, int mode)
    {
        // On the early returns below nobody calls close; the destructor then takes the connection
        // down.
        TwainLIB scan(&sink);
        if (openScan(scan, mode) != 1)
            return ::testing::AssertionFailure() << "not opened";
        if (scan.xfer(window, &sink) != 1)
            return ::testing::AssertionFailure() << "no image";
        scan.close(window);
        return ::testing::AssertionSuccess();
    }
    // The transfer must throw the library's error with code.
    void expectXferRefused(TwainLIB& scan, tvtest::MemSink& sink, int code)
    {
        // Only the library's own error is caught, and returning normally counts as a failure. The
        // scan is left open, so the caller still has to close it.
        try {
            scan.xfer(window, &sink);
            ADD_FAILURE() << "accepted";
        } catch (const TwainLIB::Err& e) {
            EXPECT_EQ(e.xerr(), code);
        }
    }
    // Queues a triplet for the manager to answer with rc. It has to be set before the scan reaches
    // that step.
    void failTriplet(uint32_t group, uint16_t dat, uint16_t msg, uint16_t rc = TWRC_FAILURE)
    {
        script->fails[script->failCount++] = {group, dat, msg, rc};
    }

    // The triplets sent, without the status questions and the messages
    // the source did not claim; capabilities with their number.
    std::vector<std::string> trace() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < script->logCount; ++i) {
            const faketwain::Triplet& t = script->log[i];
            // Unclaimed events are left out because their number depends on which window messages
            // happen to arrive, which would make the expected lists unstable.
            if (t.dat == DAT_STATUS || (t.dat == DAT_EVENT && t.rc == TWRC_NOTDSEVENT))
                continue;
            char line[80];
            // The log packs a capability's number into the high 16 bits of detail and its value
            // into the low ones: 0x01030002 prints as "CAPABILITY SET 0103=2".
            if (t.dat == DAT_CAPABILITY && t.msg == MSG_SET)
                std::snprintf(line, sizeof line, "%s %s %04x=%u", datName(t.dat), msgName(t.msg),
                              unsigned(t.detail >> 16), unsigned(t.detail & 0xffff));
            else if (t.dat == DAT_CAPABILITY)
                std::snprintf(line, sizeof line, "%s %s %04x", datName(t.dat), msgName(t.msg),
                              unsigned(t.detail >> 16));
            else
                std::snprintf(line, sizeof line, "%s %s", datName(t.dat), msgName(t.msg));
            out.emplace_back(line);
        }
        return out;
    }

    // Compares whole lines, so a capability that was set is found only together with its value.
    bool has(const std::string& what) const
    {
        for (const std::string& s : trace())
            if (s == what)
                return true;
        return false;
    }

    HWND window = nullptr;
    RecordingHost host;
    tarv::Host* previousHost = nullptr;
    HMODULE pinned = nullptr;
    std::string pinnedPath;
    // Points into the pinned module. It is null after unpin and changes with each pin and each
    // managerUnloaded, so a test should not keep a copy of it across them.
    Script* script = nullptr;
};

// A fixture over a table of cases, each with a name for its test.
template <class Case>
class TwainCases : public TwainWin, public ::testing::WithParamInterface<Case> {
protected:
    // Bound when the fixture is constructed, so test bodies can use c directly. The this-> is
    // needed because GetParam comes from a base that depends on Case.
    const Case& c = this->GetParam();
};

// GoogleTest requires these names to be unique within a suite and to consist of letters, digits or
// underscores, which holds for the name of each new case.
struct ByName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& i) const
    {
        return i.param.name;
    }
};

// Capability 0103 is the transfer mechanism, 0 for native and 2 for memory. It is set to both in
// turn to learn what the source accepts, then to the one chosen, here native. Only then is the
// source enabled.
const char* const kOpenNative[] = {
    "PARENT OPENDSM",          "IDENTITY OPENDS",      "CAPABILITY SET 0103=0", "CAPABILITY SET 0103=2",
    "CAPABILITY SET 0103=0",   "USERINTERFACE ENABLEDS", "EVENT PROCESSEVENT",  "IMAGEINFO GET",
};

// The connection comes down in the reverse order of its opening: the user interface, the source,
// then the manager.
const char* const kCloseFromEnabled[] = {"USERINTERFACE DISABLEDS", "IDENTITY CLOSEDS", "PARENT CLOSEDSM"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

template <size_t N>
std::vector<std::string> lines(const char* const (&a)[N])
{
    return std::vector<std::string>(a, a + N);
}

// ---- open, transfer, close ---------------------------------------------------

TEST_F(TwainWin, NativeOpenTransferCloseSendsTheTripletsInOrder)
{
    Picture pic = offerRgb(5, 3);
    tvtest::MemSink sink;
    {
        TwainLIB scan(&sink);
        ASSERT_EQ(scan.setAppName(window, 0x0102, "Maker", "Product"), 1);
        ASSERT_EQ(openScan(scan, TwainLIB::XFER_NATIVE), 1);
        // The owner window is disabled while the source is open for the user, and close has to
        // enable it again.
        EXPECT_FALSE(IsWindowEnabled(window));
        ASSERT_EQ(scan.xfer(window, &sink), 1);
        EXPECT_EQ(scan.close(window), 1);
        EXPECT_TRUE(IsWindowEnabled(window));
    }
    ASSERT_EQ(sink.got.width, 5);
    ASSERT_EQ(sink.got.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(sink.at(x, y), rgbAt(pic, x, y)) << x << "," << y;
    EXPECT_EQ(sink.got.xDpi, 300);
    // Between the image questions come units (0102) and the two resolutions (1118 and 1119). The
    // transfer ends with ENDXFER before the source is disabled; since nothing more is pending, no
    // RESET follows.
    const std::vector<std::string> want = join({
        lines(kOpenNative),
        {"IMAGEINFO GET", "CAPABILITY GETCURRENT 0102", "CAPABILITY GETCURRENT 1118",
         "CAPABILITY GETCURRENT 1119", "IMAGEINFO GET", "IMAGENATIVEXFER GET", "PENDINGXFERS ENDXFER"},
        lines(kCloseFromEnabled),
    });
    EXPECT_EQ(trace(), want);
    // Every triplet is followed by the status question to the same party.
    for (int i = 0; i + 1 < script->logCount; i += 2) {
        // Works on the raw log, since trace() drops the status questions. Entries come in pairs:
        // an even index holds a triplet, and the odd one after it holds its status question.
        EXPECT_NE(script->log[i].dat, DAT_STATUS) << i;
        EXPECT_EQ(script->log[i + 1].dat, DAT_STATUS) << i;
        EXPECT_EQ(script->log[i + 1].toSource, script->log[i].toSource) << i;
    }
    EXPECT_TRUE(managerUnloaded());
}

struct ModeCase {
    const char* name;
    int mode;
    // A bit for each mechanism the source supports: 5 is native and memory, 7 adds file, and 1 is
    // native alone.
    uint32_t mechanisms;   // 1 << TWSX_...
    // The buffer size in bytes that the source prefers, which decides how many rows travel in one
    // strip.
    uint32_t preferred;
    bool sink64;
    const char* chosen;   // the last transfer mechanism set
};

using TwainModes = TwainCases<ModeCase>;

TEST_P(TwainModes, PixelsReachTheSinkAsScanned)
{
    script->mechanisms = c.mechanisms;
    script->preferred = c.preferred;
    Picture pic = offerRgb(7, 9);
    tvtest::MemSink sink;
    sink.accept64 = c.sink64;
    if (c.sink64) {
        sink.myCaps.maxSampleBits = 16;
        sink.wantFormat = kPixTrue;
    }
    ASSERT_TRUE(scanInto(sink, c.mode));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(sink.at(x, y), rgbAt(pic, x, y)) << x << "," << y;
    // The probe sets native, then memory; the last set is the choice.
    std::vector<std::string> sets;
    for (const std::string& t : trace())
        if (t.rfind("CAPABILITY SET", 0) == 0)
            sets.push_back(t);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets.back(), c.chosen);
    // Holds in both directions: memory buffers are fetched when memory was chosen and must not be
    // when native was.
    EXPECT_EQ(has("IMAGEMEMXFER GET"), std::string(c.chosen) == "CAPABILITY SET 0103=2")
        << ::testing::PrintToString(trace());
}

// The picture has 9 rows of 21 bytes, 189 in all. A buffer of 4096 takes it at once, while 50
// holds two rows. A source that offers native alone turns a memory request into a native one, and
// a file request ends as native even where file is offered.
INSTANTIATE_TEST_SUITE_P(
    All, TwainModes,
    ::testing::Values(ModeCase{"native", TwainLIB::XFER_NATIVE, 5, 4096, false, "CAPABILITY SET 0103=0"},
                      ModeCase{"memoryOneBuffer", TwainLIB::XFER_MEMORY, 5, 4096, false, "CAPABILITY SET 0103=2"},
                      // Two rows a buffer: five buffers, the last one short.
                      ModeCase{"memoryStrips", TwainLIB::XFER_MEMORY, 5, 50, false, "CAPABILITY SET 0103=2"},
                      ModeCase{"memoryToNativeOnly", TwainLIB::XFER_MEMORY, 1, 4096, false,
                               "CAPABILITY SET 0103=0"},
                      ModeCase{"fileIsNative", TwainLIB::XFER_FILE, 7, 4096, false, "CAPABILITY SET 0103=0"}),
    ByName());

// 48-bit RGB and 12-bit grey kept in 16 bits reach a 16-bit sink with each
// sample's low bits filled from its top bits.
struct DeepCase {
    const char* name;
    int mode;
    int16_t pixelType;
};

using TwainDeep = TwainCases<DeepCase>;

TEST_P(TwainDeep, TwelveBitSamplesAreFilled)
{
    const bool rgb = c.pixelType == TWPT_RGB;
    const int w = 4, h = 3, samples = rgb ? 3 : 1;
    Picture pic(w, h, 16 * samples);
    // Twelve-bit values kept in the top of 16 bits. For x, y and k all 1 the sum is 1377, or
    // 0x561, stored as 0x5610 and expected back as 0x5615.
    auto sampleAt = [&](int x, int y, int k) { return uint16_t(((x * 300 + y * 77 + k * 1000) & 0xfff) << 4); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < samples; ++k) {
                const uint16_t v = sampleAt(x, y, k);
                uint8_t* s = pic.rows.data() + size_t(y) * pic.stride() + (x * samples + k) * 2;
                // Samples travel low byte first, in the memory rows as in the DIB.
                s[0] = uint8_t(v);
                s[1] = uint8_t(v >> 8);
            }
    pic.makeDib();
    // The description says 16 bits per sample; the depth of 12 is known only from a separate
    // question to the source.
    offer(imageOf(pic, c.pixelType, int16_t(samples), 12));
    tvtest::MemSink sink;
    // The sink has to accept 64-bit pixels, because the filled low bits could not be seen in 8-bit
    // ones.
    sink.accept64 = true;
    sink.myCaps.maxSampleBits = 16;
    sink.wantFormat = kPixTrue;
    ASSERT_TRUE(scanInto(sink, c.mode));
    auto filled = [](uint16_t s) { return uint16_t(s | (s >> 12)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const RGB64_t got = sink.px64[size_t(y) * w + x];
            const uint16_t r = filled(sampleAt(x, y, 0));
            // A grey sample is expected in all three channels.
            const uint16_t g = rgb ? filled(sampleAt(x, y, 1)) : r;
            const uint16_t b = rgb ? filled(sampleAt(x, y, 2)) : r;
            EXPECT_EQ(got.r, r) << x << "," << y;
            EXPECT_EQ(got.g, g) << x << "," << y;
            EXPECT_EQ(got.b, b) << x << "," << y;
        }
    // Capability 112b is the bit depth. The 24-bit scan traced above never asks for it, but here
    // the transfer cannot know which low bits to fill without it.
    EXPECT_TRUE(has("CAPABILITY GETCURRENT 112b"));
}

INSTANTIATE_TEST_SUITE_P(All, TwainDeep,
                         ::testing::Values(DeepCase{"greyMemory", TwainLIB::XFER_MEMORY, TWPT_GRAY},
                                           DeepCase{"greyNative", TwainLIB::XFER_NATIVE, TWPT_GRAY},
                                           DeepCase{"rgbMemory", TwainLIB::XFER_MEMORY, TWPT_RGB},
                                           DeepCase{"rgbNative", TwainLIB::XFER_NATIVE, TWPT_RGB}),
                         ByName());

// ---- palettes of a memory transfer ---------------------------------------------

struct PaletteCase {
    const char* name;
    int16_t pixelType;
    int bits;
    // Tells what a zero means in a black and white picture: 0 makes it black, 1 makes it white.
    uint16_t flavor;
    bool paletteFails;
    uint8_t index;        // the one sample of the picture
    RGB32_t want;
};

using TwainPalettes = TwainCases<PaletteCase>;

TEST_P(TwainPalettes, MemoryRowsGoThroughThePalette)
{
    script->pixelFlavor = c.flavor;
    script->paletteFails = c.paletteFails;
    script->palette.NumColors = 3;
    // Entry 2 is the last of the three colours, so this also checks the end of the table. The
    // entry lists red first and the expected pixel blue first: 200, 100, 50 becomes 50, 100, 200.
    script->palette.Colors[2] = TW_ELEMENT8{2, 200, 100, 50};   // red, green, blue
    Picture pic(8, 2, c.bits);
    // The value fills whole bytes, so at 4 bits 0x33 holds two pixels of 3, and at 1 bit a zero
    // byte holds eight pixels.
    for (uint8_t& b : pic.rows)
        b = c.index;
    offer(imageOf(pic, c.pixelType, 1));
    tvtest::MemSink sink;
    ASSERT_TRUE(scanInto(sink, TwainLIB::XFER_MEMORY));
    // The first and the last pixel are checked, so the second row and the end of a row are covered
    // as well.
    EXPECT_EQ(sink.at(0, 0), c.want);
    EXPECT_EQ(sink.at(7, 1), c.want);
}

// A 4-bit grey of 3 spreads over the full range as 3 x 0x11 = 0x33. When the palette cannot be
// read, the index itself is taken as grey, so index 2 gives 2, 2, 2.
INSTANTIATE_TEST_SUITE_P(
    All, TwainPalettes,
    ::testing::Values(PaletteCase{"bwZeroIsBlack", TWPT_BW, 1, 0, false, 0x00, RGB32_t{0, 0, 0, 255}},
                      PaletteCase{"bwZeroIsWhite", TWPT_BW, 1, 1, false, 0x00, RGB32_t{255, 255, 255, 255}},
                      PaletteCase{"grey", TWPT_GRAY, 8, 0, false, 0x80, RGB32_t{0x80, 0x80, 0x80, 255}},
                      PaletteCase{"grey4", TWPT_GRAY, 4, 0, false, 0x33, RGB32_t{0x33, 0x33, 0x33, 255}},
                      PaletteCase{"palette", TWPT_PALETTE, 8, 0, false, 2, RGB32_t{50, 100, 200, 255}},
                      PaletteCase{"paletteUnreadable", TWPT_PALETTE, 8, 0, true, 2, RGB32_t{2, 2, 2, 255}}),
    ByName());

// ---- several images, events, the size check, cancel ------------------------------

TEST_F(TwainWin, AcquireTransfersEveryPendingImage)
{
    Picture a = rgbPicture(3, 2), b = rgbPicture(4, 4), c = rgbPicture(2, 5);
    addImage(imageOf(a, TWPT_RGB, 3));
    addImage(imageOf(b, TWPT_RGB, 3));
    addImage(imageOf(c, TWPT_RGB, 3));
    // One event announces all three images; the transfers after the first need no event of their
    // own.
    addEvent(MSG_XFERREADY, 3);
    tvtest::MemSink sink;
    TwainLIB scan;
    EXPECT_EQ(scan.acquire(window, &sink, TwainLIB::XFER_MEMORY, ImageLIB::METHOD_DEFAULT), 3);
    // The sink is set up anew for each image, so at the end it holds the last one, 2 by 5.
    EXPECT_EQ(sink.setFormats, 3);
    EXPECT_EQ(sink.got.width, 2);
    EXPECT_EQ(sink.at(1, 4), rgbAt(c, 1, 4));
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_EQ(trace().back(), "PARENT CLOSEDSM");
    // The scan object still exists here, so acquire itself must have released the manager.
    EXPECT_TRUE(managerUnloaded());
}

TEST_F(TwainWin, DispatchAnswersByTheSourcesMessage)
{
    addEvent(MSG_XFERREADY, 0);
    addEvent(MSG_CLOSEDSREQ);
    TwainLIB scan;
    MSG plain{};
    plain.hwnd = window;
    plain.message = WM_USER;
    // A message that the source does not claim gets 0 and uses up no scripted event, so both
    // events are still waiting for the calls below.
    EXPECT_EQ(scan.dispatch(plain), 0);   // no source enabled
    ASSERT_EQ(scan.enable(window), 1);
    EXPECT_EQ(scan.dispatch(plain), 0);
    MSG event = plain;
    event.message = faketwain::kEventMessage;
    // The first claimed message delivers the ready event and answers 1. The second delivers the
    // close request and answers 2.
    EXPECT_EQ(scan.dispatch(event), 1);
    EXPECT_EQ(scan.dispatch(event), 2);
    EXPECT_TRUE(has("IDENTITY CLOSEDS"));
    // A close request ends the source but not the connection to the manager, so the scan can be
    // enabled again without opening the manager anew.
    EXPECT_FALSE(has("PARENT CLOSEDSM"));
    // Nothing left to say: claimed, no message.
    ASSERT_EQ(scan.enable(window), 1);
    EXPECT_EQ(scan.dispatch(event), 3);
    // Purge takes down what the close request left, and the manager's module is released with it.
    scan.purge(window);
    EXPECT_TRUE(managerUnloaded());
}

TEST_F(TwainWin, AScanTooLargeAsksForAnotherOne)
{
    // Two images with one ready event each: the first is turned away and the wait goes on to the
    // second. Width 12 against a limit of 10 is enough, although height 6 is within 8.
    Picture big = rgbPicture(12, 6), small = rgbPicture(5, 4);
    addImage(imageOf(big, TWPT_RGB, 3));
    offer(imageOf(small, TWPT_RGB, 3));
    addEvent(MSG_XFERREADY, 1);
    tvtest::MemSink sink;
    sink.myCaps.maxWidth = 10;
    sink.myCaps.maxHeight = 8;
    ASSERT_TRUE(scanInto(sink, TwainLIB::XFER_NATIVE));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].second, "Tarve-lin - TWAIN読み込み");
    // The text gives height before width, first for the scanned image and then for the limit.
    EXPECT_NE(host.boxes[0].first.find("縦( 6 pixel ) x 横( 12 pixel )"), std::string::npos);
    EXPECT_NE(host.boxes[0].first.find("縦( 8 pixel ) x 横( 10 pixel )"), std::string::npos);
    EXPECT_EQ(sink.got.width, 5);
    EXPECT_EQ(sink.at(4, 3), rgbAt(small, 4, 3));
    EXPECT_TRUE(has("PENDINGXFERS ENDXFER"));
}

TEST_F(TwainWin, AScanTooLargeThenClosedAnswersZero)
{
    Picture big = rgbPicture(12, 6);
    addImage(imageOf(big, TWPT_RGB, 3));
    addEvent(MSG_XFERREADY, 2);
    addEvent(MSG_CLOSEDSREQ);
    tvtest::MemSink sink;
    sink.myCaps.maxWidth = 10;
    TwainLIB scan(&sink);
    ASSERT_EQ(openScan(scan, TwainLIB::XFER_NATIVE), 1);
    // No fitting image follows and the source asks to close, so xfer answers 0 instead of
    // throwing, and the sink never receives a format.
    EXPECT_EQ(scan.xfer(window, &sink), 0);
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(sink.setFormats, 0);
    // Two pending: the first ended, the rest reset.
    EXPECT_TRUE(has("PENDINGXFERS RESET"));
    scan.close(window);
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(TwainWin, ASinkThatWidensTheImageBeyondItsLimitIsRefused)
{
    Picture pic = offerRgb(5, 4);
    tvtest::MemSink sink;
    sink.myCaps.maxWidth = 10;
    sink.myCaps.maxHeight = 8;
    // The scanned width of 5 is within the limit, but the sink asks for a width of 11. The limit
    // therefore has to be checked again after the sink has answered.
    sink.wantSize = Rect{0, 0, 11, 4};
    TwainLIB scan(&sink);
    ASSERT_EQ(openScan(scan, TwainLIB::XFER_NATIVE), 1);
    try {
        scan.xfer(window, &sink);
        ADD_FAILURE() << "accepted";
    } catch (const TwainLIB::Err& e) {
        // Here xfer throws 7001 instead of waiting for another scan, after showing a message with
        // its own caption.
        EXPECT_EQ(e.xerr(), 7001);
    }
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].second, "TWAIN読み込み");
    EXPECT_NE(host.boxes[0].first.find("縦( 8 pixel ) x 横( 10 pixel )以内"), std::string::npos);
    EXPECT_EQ(sink.setFormats, 0);
    scan.close(window);
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(TwainWin, AssignmentTakesTheOtherSink)
{
    Picture pic = offerRgb(3, 2);
    tvtest::MemSink sink;
    TwainLIB scan;
    // The temporary is destroyed at the end of this line, so scan must work from then on without
    // relying on it.
    scan = TwainLIB(&sink);
    ASSERT_EQ(openScan(scan, TwainLIB::XFER_MEMORY), 1);
    // Without a sink of its own, xfer uses the one the object was given, here through the
    // assignment.
    ASSERT_EQ(scan.xfer(window, nullptr), 1);
    scan.close(window);
    EXPECT_EQ(sink.at(2, 1), rgbAt(pic, 2, 1));
}

TEST_F(TwainWin, ACancelledScan)
{
    Picture pic = rgbPicture(3, 3);
    faketwain::Image im = imageOf(pic, TWPT_RGB, 3);
    im.result = TWRC_CANCEL;
    offer(im);
    tvtest::MemSink sink;
    {
        TwainLIB scan(&sink);
        ASSERT_EQ(openScan(scan, TwainLIB::XFER_MEMORY), 1);
        EXPECT_EQ(scan.xfer(window, &sink), 0);
        // The transfer had reached the sink when the cancel came, so the sink is told once to drop
        // the picture.
        EXPECT_EQ(sink.discards, 1);
        scan.close(window);
    }
    // acquire goes on waiting after a cancel; the answer is -1.
    script->logCount = script->eventCount = 0;
    // Rewinds the queues without emptying the images, so the same cancelled image is offered again
    // to the second scan.
    script->nextEvent = script->nextImage = 0;
    addEvent(MSG_XFERREADY, 1);
    // Without this event nothing would end the wait that acquire goes back to after the cancel.
    addEvent(MSG_CLOSEDSREQ);
    TwainLIB scan(&sink);
    EXPECT_EQ(scan.acquire(window, &sink, TwainLIB::XFER_NATIVE, ImageLIB::METHOD_DEFAULT), -1);
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(TwainWin, TheSourceClosingEndsTheWaitWithoutAnImage)
{
    addEvent(MSG_CLOSEDSREQ);
    TwainLIB scan;
    EXPECT_EQ(openScan(scan, TwainLIB::XFER_NATIVE), 0);
    // With no ready event there is no image to ask about, and open answers 0.
    EXPECT_FALSE(has("IMAGEINFO GET"));
    scan.close(window);
}

TEST_F(TwainWin, OpenAnswersZeroOnceCountImagesCame)
{
    Picture pic = rgbPicture(2, 2);
    addImage(imageOf(pic, TWPT_RGB, 3));
    addImage(imageOf(pic, TWPT_RGB, 3));
    addEvent(MSG_XFERREADY, 2);
    tvtest::MemSink sink;
    TwainLIB scan(&sink);
    ASSERT_EQ(openScan(scan, TwainLIB::XFER_NATIVE, 1), 1);
    ASSERT_EQ(scan.xfer(window, nullptr), 1);
    // The second image is still pending, but the limit of one has been reached, so open answers 0
    // again.
    EXPECT_EQ(openScan(scan, TwainLIB::XFER_NATIVE, 1), 0);
    EXPECT_EQ(scan.acquire(TwainLIB::XFER_NATIVE, ImageLIB::METHOD_DEFAULT), 1);
    scan.close(window);
}

TEST_F(TwainWin, AQuitRequestEndsTheWaitAndIsPostedAgain)
{
    TwainLIB scan;
    // Posted before the scan opens, so the message loop inside open is the one that takes it.
    PostQuitMessage(7);
    EXPECT_EQ(openScan(scan, TwainLIB::XFER_NATIVE), 0);
    MSG m;
    // The quit request has to be back in the queue with its exit code, or the program's own
    // message loop would never see it and would keep running.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    scan.close(window);
}

TEST_F(TwainWin, TheSpecialScannerSendsRowsBottomUpInOrder)
{
    // These three strings are what sets this scan apart from the other memory transfers, so they
    // are written before the source is opened.
    std::strcpy(script->manufacturer, "Minolta Co.");
    std::strcpy(script->family, "Dimage Scan Dual");
    std::strcpy(script->product, "DS_Dual II");
    Picture pic = offerRgb(3, 4);
    tvtest::MemSink sink;
    ASSERT_TRUE(scanInto(sink, TwainLIB::XFER_MEMORY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) {
            // Sink row 0 is the last row sent, 3. The first and third bytes also keep their
            // places, so the expected pixel has red and blue exchanged against what rgbAt returns.
            const RGB32_t s = rgbAt(pic, x, 3 - y);
            EXPECT_EQ(sink.at(x, y), (RGB32_t{s.r, s.g, s.b, 255})) << x << "," << y;
        }
}

TEST_F(TwainWin, ResolutionsAreConvertedToDotsPerInch)
{
    script->units = TWUN_CENTIMETERS;
    script->xres = TW_FIX32{100, 0x8000};   // 100.5 per cm
    script->yres = TW_FIX32{40, 0};
    // The resolutions come as a list with a current entry instead of a single value, and the
    // conversion has to give the same result.
    script->resolutionAsEnumeration = true;
    Picture pic = offerRgb(2, 2);
    tvtest::MemSink sink;
    ASSERT_TRUE(scanInto(sink, TwainLIB::XFER_NATIVE));
    // The fraction 0x8000 of 65536 is one half. 100.5 x 2.54 is 255.27, cut to 255, and 40 x 2.54
    // is 101.6, cut to 101. The 300 in the image description is not used.
    EXPECT_EQ(sink.got.xDpi, 255);   // 100.5 x 2.54, truncated
    EXPECT_EQ(sink.got.yDpi, 101);
}

// ---- the default source --------------------------------------------------------

class TwainDefaultSource : public TwainWin {
protected:
    void SetUp() override
    {
        TwainWin::SetUp();
        // The default source is a setting of the whole system and not of the test, so it is kept
        // here and written back in TearDown.
        GetProfileStringA("Twain", "Default Source", "", saved, sizeof saved);
    }
    void TearDown() override
    {
        // A null value removes the entry, which restores the state where none was set.
        WriteProfileStringA("Twain", "Default Source", saved[0] ? saved : nullptr);
        if (!made.empty())
            DeleteFileA(made.c_str());
        TwainWin::TearDown();
    }
    char saved[260] = {};
    // Path of the file a test created, deleted in TearDown; empty when there is none.
    std::string made;
};

TEST_F(TwainDefaultSource, AMissingFileIsNotAskedFor)
{
    // The folder does not exist either, so the entry names a source that is no longer there. The
    // manager is then not asked for its default, and the user's choice opens directly.
    const std::string path = folderOf(GetWindowsDirectoryA) + "twain_64\\missing\\nothing.ds";
    WriteProfileStringA("Twain", "Default Source", path.c_str());
    TwainLIB scan;
    EXPECT_EQ(scan.select(window), 1);
    const std::vector<std::string> want = {"PARENT OPENDSM", "IDENTITY USERSELECT", "PARENT CLOSEDSM"};
    EXPECT_EQ(trace(), want);
    EXPECT_TRUE(managerUnloaded());
}

TEST_F(TwainDefaultSource, AnExistingFileIsAskedForFirst)
{
    // The folder may already exist, so the result is ignored; creating the file below would fail
    // without it. The differing case in the two paths does not matter on Windows.
    CreateDirectoryA((folderOf(GetWindowsDirectoryA) + "twain_64").c_str(), nullptr);
    made = folderOf(GetWindowsDirectoryA) + "TWAIN_64\\tvtest.ds";
    HANDLE f = CreateFileA(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    WriteProfileStringA("Twain", "Default Source", made.c_str());
    TwainLIB scan;
    EXPECT_EQ(scan.select(window), 1);
    // The only difference from a missing file is GETDEFAULT, sent before the user is asked.
    const std::vector<std::string> want = {"PARENT OPENDSM", "IDENTITY GETDEFAULT", "IDENTITY USERSELECT",
                                           "PARENT CLOSEDSM"};
    EXPECT_EQ(trace(), want);
}

// ---- finding the manager, and failures ------------------------------------------

TEST_F(TwainWin, WithoutAManagerNothingHappens)
{
    unpin();
    // This test installs no manager in the system folder, so deleting this copy leaves neither of
    // the two places filled.
    ASSERT_TRUE(DeleteFileA(windowsManager().c_str()));
    EXPECT_EQ(TwainLIB::IsInstall(), 0);
    tvtest::MemSink sink;
    TwainLIB scan(&sink);
    EXPECT_EQ(scan.isReady(), 0);
    EXPECT_EQ(scan.setAppName(window, 1, "a", "b"), 0);
    EXPECT_EQ(openScan(scan, TwainLIB::XFER_NATIVE), 0);
    EXPECT_EQ(scan.acquire(window, &sink, TwainLIB::XFER_NATIVE, ImageLIB::METHOD_DEFAULT), 0);
    // From here an answer of 1 does not mean that something happened: select, enable, disable and
    // purge give it with no manager at all.
    EXPECT_EQ(scan.select(window), 1);
    EXPECT_EQ(scan.enable(window), 1);
    EXPECT_EQ(scan.disable(window), 1);
    EXPECT_EQ(scan.purge(window), 1);
    try {
        scan.xfer(window, &sink);
        ADD_FAILURE() << "xfer without a manager";
    } catch (const TwainLIB::Err& e) {
        // Of the calls in this test only xfer throws, because it has no image to return.
        EXPECT_EQ(e.xerr(), 7000);
    }
    EXPECT_EQ(scan.close(window), 1);
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(TwainWin, AManagerWithoutItsEntryIsNoManager)
{
    // This module still exports the script function, or pin would fail. What it lacks is the
    // manager's own entry point, so finding the file is not enough for IsInstall.
    install(windowsManager(), "noentry\\TWAIN_32.dll");
    EXPECT_EQ(TwainLIB::IsInstall(), 0);
    TwainLIB scan;
    EXPECT_EQ(scan.isReady(), 0);
}

TEST_F(TwainWin, TheSystemFoldersManagerIsTheSecondChoice)
{
    unpin();
    ASSERT_TRUE(DeleteFileA(windowsManager().c_str()));
    // Pins the copy in the system folder, so the picture offered below goes to the script of the
    // manager the library will load.
    install(systemManager(), "manager\\TWAINDSM.dll");
    EXPECT_EQ(TwainLIB::IsInstall(), 1);
    Picture pic = offerRgb(2, 3);
    tvtest::MemSink sink;
    TwainLIB scan(&sink);
    EXPECT_EQ(scan.acquire(window, &sink, TwainLIB::XFER_NATIVE, ImageLIB::METHOD_DEFAULT), 1);
    EXPECT_EQ(sink.at(1, 2), rgbAt(pic, 1, 2));
}

struct FailCase {
    const char* name;
    uint16_t dat;
    uint16_t msg;
    int open;      // open's answer, or -1 for TwainLIB::Err 7000
};

using TwainManagerFails = TwainCases<FailCase>;

TEST_P(TwainManagerFails, CloseBringsTheConnectionDown)
{
    failTriplet(DG_CONTROL, c.dat, c.msg);
    Picture pic = offerRgb(2, 2);
    {
        TwainLIB scan;
        // Folds both outcomes into one number: the answer of open, or -1 when it threw 7000.
        int got = 0;
        try {
            got = openScan(scan, TwainLIB::XFER_NATIVE);
        } catch (const TwainLIB::Err& e) {
            EXPECT_EQ(e.xerr(), 7000);
            got = -1;
        }
        EXPECT_EQ(got, c.open);
        EXPECT_EQ(scan.close(window), 1);
        EXPECT_TRUE(IsWindowEnabled(window));
        // Still inside the scan's scope, so close must have released the module itself and not
        // left it to the destructor.
        EXPECT_TRUE(managerUnloaded());
    }
}

// A manager or source that cannot be opened makes open throw, while a refused enable only answers
// 0. The other steps fail after open has answered 1, and the connection must come down all the
// same.
INSTANTIATE_TEST_SUITE_P(
    All, TwainManagerFails,
    ::testing::Values(FailCase{"openManager", DAT_PARENT, MSG_OPENDSM, -1},
                      FailCase{"openSource", DAT_IDENTITY, MSG_OPENDS, -1},
                      FailCase{"closeSource", DAT_IDENTITY, MSG_CLOSEDS, 1},
                      FailCase{"closeManager", DAT_PARENT, MSG_CLOSEDSM, 1},
                      FailCase{"enable", DAT_USERINTERFACE, MSG_ENABLEDS, 0},
                      FailCase{"disable", DAT_USERINTERFACE, MSG_DISABLEDS, 1},
                      FailCase{"endTransfer", DAT_PENDINGXFERS, MSG_ENDXFER, 1}),
    ByName());

TEST_F(TwainWin, DestroyingAScanLeavesNothingBehind)
{
    Picture pic = offerRgb(2, 2);
    {
        TwainLIB scan;
        ASSERT_EQ(openScan(scan, TwainLIB::XFER_NATIVE), 1);
        EXPECT_FALSE(IsWindowEnabled(window));
    }
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_TRUE(managerUnloaded());
    // An image was announced but never fetched; the destructor has to end that transfer before it
    // closes the source.
    EXPECT_TRUE(has("PENDINGXFERS ENDXFER"));
}

// ---- malformed data from the source ----------------------------------------------

struct TamperCase {
    const char* name;
    faketwain::Field field;
    uint32_t value;
};

using TwainTampered = TwainCases<TamperCase>;

TEST_P(TwainTampered, BadBuffersAreRefused)
{
    script->preferred = 50;   // two rows a buffer
    // The altered buffer comes after the first one. The case with offset 0 depends on this, since
    // 0 would be the right offset for the first strip.
    script->tamperBuffer = 1;
    script->tamperField = c.field;
    script->tamperValue = c.value;
    Picture pic = offerRgb(7, 9);
    tvtest::MemSink sink;
    TwainLIB scan(&sink);
    ASSERT_EQ(openScan(scan, TwainLIB::XFER_MEMORY), 1);
    expectXferRefused(scan, sink, 7000);
    // Rows had already reached the sink when the bad buffer came, so it has to drop the unfinished
    // picture exactly once.
    EXPECT_EQ(sink.discards, 1);
    scan.close(window);
    EXPECT_TRUE(IsWindowEnabled(window));
}

// The values lie next to the limits where they can: a row of 7 pixels needs 21 bytes, so 20 is one
// short, and 8 columns is one too many. The 5000 bytes are far beyond a buffer of 50.
INSTANTIATE_TEST_SUITE_P(All, TwainTampered,
                         ::testing::Values(TamperCase{"rowTooShort", faketwain::kBytesPerRow, 20},
                                           TamperCase{"noRowBytes", faketwain::kBytesPerRow, 0},
                                           TamperCase{"tooManyColumns", faketwain::kColumns, 8},
                                           TamperCase{"noColumns", faketwain::kColumns, 0},
                                           TamperCase{"aTile", faketwain::kXOffset, 3},
                                           TamperCase{"outOfOrder", faketwain::kYOffset, 0},
                                           TamperCase{"beyondTheBuffer", faketwain::kBytesWritten, 5000},
                                           TamperCase{"noRows", faketwain::kRows, 0}),
                         ByName());

struct InfoCase {
    const char* name;
    int32_t width;
    int16_t bits;
    int16_t samples;
    int16_t pixelType;
    uint16_t depth;
};

using TwainBadInfo = TwainCases<InfoCase>;

TEST_P(TwainBadInfo, AnUnusableDescriptionIsNoImage)
{
    Picture pic = rgbPicture(2, 2);
    faketwain::Image im = imageOf(pic, TWPT_RGB, 3);
    // Only the description is changed, and the picture behind it stays 2 by 2, so the refusal has
    // to come from the description alone.
    im.info.ImageWidth = c.width;
    im.info.BitsPerPixel = c.bits;
    im.info.SamplesPerPixel = c.samples;
    im.info.PixelType = c.pixelType;
    im.bitDepth = c.depth;
    offer(im);
    addEvent(MSG_CLOSEDSREQ);
    TwainLIB scan;
    // Reset, then the source closes.
    EXPECT_EQ(openScan(scan, TwainLIB::XFER_MEMORY), 0);
    EXPECT_TRUE(has("PENDINGXFERS ENDXFER"));
    scan.close(window);
}

// A type of three samples does not go with 8 bits a pixel, and a depth of 20 does not fit the 16
// bits that 48 leaves to each of three samples.
INSTANTIATE_TEST_SUITE_P(All, TwainBadInfo,
                         ::testing::Values(InfoCase{"noWidth", 0, 24, 3, TWPT_RGB, 8},
                                           InfoCase{"tooWide", 70000, 24, 3, TWPT_RGB, 8},
                                           InfoCase{"noSamples", 2, 24, 0, TWPT_RGB, 8},
                                           InfoCase{"bitsAgainstType", 2, 8, 3, TWPT_RGB, 8},
                                           InfoCase{"unknownType", 2, 24, 3, 9, 8},
                                           InfoCase{"depthOutOfRange", 2, 48, 3, TWPT_RGB, 20}),
                         ByName());

struct DibCase {
    const char* name;
    int dibWidth;
    size_t cut;   // bytes taken off the end
};

using TwainBadDib = TwainCases<DibCase>;

TEST_P(TwainBadDib, ANativeImageUnlikeItsDescriptionIsRefused)
{
    Picture pic = rgbPicture(4, 3);
    // The description comes from pic and the DIB from other, so the two disagree when the widths
    // differ.
    Picture other = rgbPicture(c.dibWidth, 3);
    faketwain::Image im = imageOf(pic, TWPT_RGB, 3);
    im.dib = other.dib.data();
    im.dibSize = uint32_t(other.dib.size() - c.cut);
    offer(im);
    tvtest::MemSink sink;
    TwainLIB scan(&sink);
    ASSERT_EQ(openScan(scan, TwainLIB::XFER_NATIVE), 1);
    // Bad native images are refused with 1000, bad memory buffers with 7000.
    expectXferRefused(scan, sink, 1000);
    scan.close(window);
}

// The DIB of 4 by 3 pixels has 40 header bytes and 3 rows of 12, 76 in all. Taking off 7 cuts into
// a row, and taking off 36 leaves the header alone.
INSTANTIATE_TEST_SUITE_P(All, TwainBadDib,
                         ::testing::Values(DibCase{"otherWidth", 5, 0}, DibCase{"cutShort", 4, 7},
                                           DibCase{"headerOnly", 4, 36}),
                         ByName());

}  // namespace

// Sheets on a printer context: a recording context for the page calls and
// the banding escape, and the file printer of the printer prefix.
#include "app/shell/print/FrameworkPrinterPage.h"
#include "app/shell/print/PrinterDevice.h"
#include "app/shell/print/SheetPrinter.h"

#include "document/print/PrintBands.h"
#include "framework/App.h"
#include "framework/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TestMain.h"

namespace sheet_printer_test {

using printlayout::Rect;

// A context that logs the document and page calls and answers the escapes
// from its fields; drawing goes to a memory context.
class RecordingDC : public CDC {
public:
    // The context is created here and owned by this object, so the destructor detaches the handle
    // before deleting it and the base class is left without one to delete again.
    RecordingDC() { Attach(::CreateCompatibleDC(nullptr)); }
    ~RecordingDC() override { ::DeleteDC(Detach()); }
    int StartDoc(const DOCINFOA* info) override
    {
        // A null info or a null name is kept as an empty string, since a std::string cannot be
        // assigned from a null pointer.
        docName = info && info->lpszDocName ? info->lpszDocName : "";
        return logged("StartDoc");
    }
    int StartPage() override { return logged("StartPage"); }
    int EndPage() override { return logged("EndPage"); }
    int EndDoc() override { return logged("EndDoc"); }
    int AbortDoc() override { return logged("AbortDoc"); }
    int Escape(int escape, int inCount, const char* in, void* out) override
    {
        // Escape 8 asks whether the escape whose number is in the input is supported. The answer
        // is yes for 3 alone, and only while bands remain, so a test that leaves bandsLeft empty
        // gets an unbanded driver. The number is copied out because a char pointer promises no
        // alignment for an int.
        if (escape == 8 && inCount >= int(sizeof(int))) {
            int code;
            std::memcpy(&code, in, sizeof code);
            return code == 3 && !bandsLeft.empty() ? 1 : 0;
        }
        // Each call takes the next band off the front. Once none is left the caller gets an
        // all-zero rectangle, still with a return of 1, so the end of the bands shows in the
        // rectangle and not in the result.
        if (escape == 3 && out) {
            RECT r{};
            if (!bandsLeft.empty()) {
                r = bandsLeft.front();
                bandsLeft.erase(bandsLeft.begin());
            }
            *static_cast<RECT*>(out) = r;
            return 1;
        }
        return 0;
    }
    std::vector<std::string> log;
    std::string docName;
    std::vector<RECT> bandsLeft;

private:
    // The result is 1 for every logged call, which GDI callers read as success, so a failed job in
    // these tests comes from the renderer and not from the context.
    int logged(const char* call)
    {
        log.push_back(call);
        return 1;
    }
};

struct Drawn {
    Rect clip, destination, source;
};

// A renderer that records what it was asked and the clip box at the time.
struct Recorder {
    std::vector<Drawn> calls;
    // Counts calls from 0; the starting -1 matches no call, so nothing fails unless a test sets
    // it.
    int failAt = -1;
    SheetPrinter::Renderer renderer()
    {
        // The callback holds a pointer to this Recorder, which must therefore outlive the printer
        // and stay where it is; the tests declare it before the printer.
        return [this](CDC& dc, const Rect& d, const Rect& s) {
            // The region selected, not cut to the memory context's surface.
            RECT box{};
            HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
            // GetClipRgn fills an existing region, hence the empty one made first. It returns 1
            // only when a clip is set; otherwise the box stays zero and the recorded clip counts
            // as empty.
            if (::GetClipRgn(dc.m_hDC, rgn) == 1)
                ::GetRgnBox(rgn, &box);
            ::DeleteObject(rgn);
            calls.push_back({Rect{box.left, box.top, box.right, box.bottom}, d, s});
            // The call is recorded before its result is chosen, so a failing call is in the list
            // too: with failAt 0 the first call leaves a size of 1, and 1 - 1 equals failAt.
            return int(calls.size()) - 1 != failAt;
        };
    }
};

// The sheets across times the sheets down give the page numbers a test may ask for: 2 by 2 has
// pages 1 to 4, 3 by 1 has pages 1 to 3.
PageProps grid(int across, int down, int width = 400, int height = 300)
{
    PageProps p;
    p.width = width;
    p.height = height;
    p.dpi = 72;
    p.sizeKind = 1;
    p.positionKind = 6;
    p.sheetsAcross = across;
    p.sheetsDown = down;
    return p;
}

// The offset is the unprintable margin at the left and top. With the same margin on the far sides
// the printable area is 2480 - 2 * 50 = 2380 by 3508 - 2 * 60 = 3388 pixels, the extent the banded
// test's two bands cover.
PrinterDevice a4At300()
{
    PrinterDevice d;
    d.resolution = {300, 300};
    d.physical = {2480, 3508};
    d.offset = {50, 60};
    return d;
}

class SheetPrinterTest : public FwTest {};

TEST_F(SheetPrinterTest, TwoByTwoGridPrintsFourPagesAtTheirLayout)
{
    RecordingDC dc;
    Recorder rec;
    const PageProps p = grid(2, 2);
    SheetPrinter printer(dc, p, a4At300(), rec.renderer());
    printer.keepGoing = [] { return true; };
    std::vector<uint32_t> pages;
    printer.onPage = [&](uint32_t page) { pages.push_back(page); };
    EXPECT_EQ(printer.print("doc", "", 1, 4), SheetPrinter::Result::Printed);
    EXPECT_EQ(pages, (std::vector<uint32_t>{1, 2, 3, 4}));
    // Each page is closed before the next one starts, and the document is ended once, after the
    // last page.
    const std::vector<std::string> expected = {"StartDoc", "StartPage", "EndPage", "StartPage", "EndPage",
                                               "StartPage", "EndPage",  "StartPage", "EndPage", "EndDoc"};
    EXPECT_EQ(dc.log, expected);
    EXPECT_EQ(dc.docName, "doc");
    EXPECT_FALSE(rec.calls.empty());
    // Every call lies within its sheet's clip, moved to the printable area.
    for (const Drawn& c : rec.calls) {
        EXPECT_FALSE(c.clip.empty());
        EXPECT_GE(c.clip.left, 0);
        EXPECT_GE(c.clip.top, 0);
    }
}

TEST_F(SheetPrinterTest, PagesRunBackwardsToo)
{
    RecordingDC dc;
    Recorder rec;
    SheetPrinter printer(dc, grid(3, 1), a4At300(), rec.renderer());
    printer.keepGoing = [] { return true; };
    std::vector<uint32_t> pages;
    printer.onPage = [&](uint32_t page) { pages.push_back(page); };
    // A first page above the last one means descending order; page 1 lies outside the range and is
    // not printed.
    EXPECT_EQ(printer.print("doc", "", 3, 2), SheetPrinter::Result::Printed);
    EXPECT_EQ(pages, (std::vector<uint32_t>{3, 2}));
}

TEST_F(SheetPrinterTest, BandedDriverDrawsEachBandWithinTheClipInBoundedStrips)
{
    RecordingDC dc;
    Recorder rec;
    PageProps p = grid(1, 1, 4000, 3000);
    p.dpi = 300;
    // The bands meet at row 1700 without overlap. A clip's bottom is exclusive, so 1700 as a
    // bottom belongs to the upper band and 1700 as a top to the lower.
    dc.bandsLeft = {RECT{0, 0, 2380, 1700}, RECT{0, 1700, 2380, 3388}};
    SheetPrinter printer(dc, p, a4At300(), rec.renderer());
    printer.keepGoing = [] { return true; };
    EXPECT_EQ(printer.print("doc", "", 1, 1), SheetPrinter::Result::Printed);
    ASSERT_FALSE(rec.calls.empty());
    bool upper = false, lower = false;
    int64_t rowsBelow = -1;
    for (const Drawn& c : rec.calls) {
        // Within one band, and each strip's 24-bit source within 8 MiB.
        EXPECT_TRUE(c.clip.bottom <= 1700 || c.clip.top >= 1700);
        // The check above accepts either band, so these flags are needed to show that both were
        // drawn.
        upper |= c.clip.bottom <= 1700;
        lower |= c.clip.top >= 1700;
        // At the full width of 4000 pixels a row takes 12000 bytes, so 8 MiB holds 699 rows and
        // the 3000 rows cannot go out in one strip.
        EXPECT_LE(c.source.width() * c.source.height() * 3, printlayout::kStripBytes);
        EXPECT_LE(c.source.width(), printlayout::kMaxStripSourceWidth);
        // Source rows follow on across strips and bands.
        if (rowsBelow >= 0) {
            EXPECT_LE(c.source.top, rowsBelow);
        }
        rowsBelow = std::max<int64_t>(rowsBelow, c.source.bottom);
    }
    EXPECT_TRUE(upper);
    EXPECT_TRUE(lower);
    EXPECT_EQ(rowsBelow, 3000);
}

TEST_F(SheetPrinterTest, StopBetweenStripsAbortsTheDocument)
{
    RecordingDC dc;
    Recorder rec;
    PageProps p = grid(1, 1, 4000, 3000);
    SheetPrinter printer(dc, p, a4At300(), rec.renderer());
    int asked = 0;
    // True on the first question and false from the second on, so exactly one strip is drawn
    // before the job stops.
    printer.keepGoing = [&] { return ++asked < 2; };
    EXPECT_EQ(printer.print("doc", "", 1, 1), SheetPrinter::Result::Stopped);
    EXPECT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(dc.log.back(), "AbortDoc");
}

TEST_F(SheetPrinterTest, RenderingFailureFailsTheJob)
{
    RecordingDC dc;
    Recorder rec;
    rec.failAt = 0;
    SheetPrinter printer(dc, grid(2, 1), a4At300(), rec.renderer());
    printer.keepGoing = [] { return true; };
    EXPECT_EQ(printer.print("doc", "", 1, 2), SheetPrinter::Result::Failed);
    EXPECT_EQ(rec.calls.size(), 1u);
    // The page already open is still ended before the abort, and page 2 is never started.
    const std::vector<std::string> expected = {"StartDoc", "StartPage", "EndPage", "AbortDoc"};
    EXPECT_EQ(dc.log, expected);
}

TEST_F(SheetPrinterTest, DeviceValuesFromCapabilitiesWhenEscapesAreNotAnswered)
{
    RecordingDC dc;
    PrinterDevice d;
    // A memory context has no physical page.
    EXPECT_FALSE(readPrinterDevice(dc, d));
    PrinterDevice a4 = a4At300();
    int32_t w = 0, h = 0;
    ASSERT_TRUE(physicalPageHundredths(a4, w, h));
    // The unit is a hundredth of a millimetre: 2480 * 2540 / 300 = 20997.3 and 3508 * 2540 / 300 =
    // 29701.1, both without their fractions.
    EXPECT_EQ(w, 20997); // 2480 px at 300 dpi
    EXPECT_EQ(h, 29701);
    // The resolution is the divisor of that conversion, so a zero has to be refused.
    a4.resolution.cx = 0;
    EXPECT_FALSE(physicalPageHundredths(a4, w, h));
}

// ---- the prefix without printers ----

TEST_F(SheetPrinterTest, WithoutAPrinterTheDefaultsStayA4)
{
    if (hasDefaultPrinter())
        GTEST_SKIP() << "runs in the prefix without printers";
    FrameworkPrinterPage page(*AfxGetApp());
    PageProps p;
    getDefaultPageProps(p, &page);
    EXPECT_EQ(p, PageProps());
}

// ---- the prefix with the file printer ----

TEST_F(SheetPrinterTest, FilePrintersPageBecomesTheDefaultPaper)
{
    if (!hasDefaultPrinter())
        GTEST_SKIP() << "runs in the prefix with the file printer";
    CDC dc;
    ASSERT_TRUE(AfxGetApp()->CreatePrinterDC(dc));
    PrinterDevice device;
    ASSERT_TRUE(readPrinterDevice(dc, device));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(physicalPageHundredths(device, w, h));
    FrameworkPrinterPage page(*AfxGetApp());
    PageProps p;
    getDefaultPageProps(p, &page);
    // The size measured straight from the printer's context and the one that comes through
    // FrameworkPrinterPage must agree to the unit, rounding included.
    EXPECT_EQ(p.paperWidth, w);
    EXPECT_EQ(p.paperHeight, h);
}

TEST_F(SheetPrinterTest, APrinterWhoseContextCannotBeMadeGivesA4)
{
    if (!hasDefaultPrinter())
        GTEST_SKIP() << "runs in the prefix with the file printer";
    CWinApp& app = *AfxGetApp();
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(nullptr));
    // Names of a printer that does not exist, in the movable block the
    // application owns.
    const char driver[] = "nodriver", device[] = "No Such Printer", port[] = "NOWHERE:";
    // A DEVNAMES block is its 8-byte header followed by the strings, each found by its offset from
    // the start of the block. Here the driver is at 8, the device at 8 + 9 = 17 and the port at 17
    // + 16 = 33; sizeof counts each terminating zero, so the copies below bring it along.
    const size_t base = sizeof(DEVNAMES);
    const size_t size = base + sizeof driver + sizeof device + sizeof port;
    HGLOBAL names = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    ASSERT_NE(names, nullptr);
    auto* dn = static_cast<DEVNAMES*>(::GlobalLock(names));
    char* bytes = reinterpret_cast<char*>(dn);
    dn->wDriverOffset = WORD(base);
    dn->wDeviceOffset = WORD(base + sizeof driver);
    dn->wOutputOffset = WORD(base + sizeof driver + sizeof device);
    std::memcpy(bytes + dn->wDriverOffset, driver, sizeof driver);
    std::memcpy(bytes + dn->wDeviceOffset, device, sizeof device);
    std::memcpy(bytes + dn->wOutputOffset, port, sizeof port);
    ::GlobalUnlock(names);
    // Keep the real printer's blocks to put them back.
    HGLOBAL oldNames = nullptr, oldMode = nullptr;
    {
        PRINTDLGA pd{};
        app.GetPrinterDeviceDefaults(&pd);
        oldNames = pd.hDevNames;
        oldMode = pd.hDevMode;
    }
    // False keeps the previous blocks alive, because oldNames and oldMode still refer to them; the
    // last call passes true to let the made-up names go.
    app.SelectPrinter(names, nullptr, false);
    FrameworkPrinterPage page(app);
    PageProps p;
    getDefaultPageProps(p, &page);
    // Exact A4, not the 20997 by 29701 that a 300 dpi device measures, so a fallback can be told
    // from a measured page.
    EXPECT_EQ(p.paperWidth, 21000);
    EXPECT_EQ(p.paperHeight, 29700);
    app.SelectPrinter(oldNames, oldMode, true);
}

TEST_F(SheetPrinterTest, GridOfFourPrintsFourPagesToAPostScriptFile)
{
    if (!hasDefaultPrinter())
        GTEST_SKIP() << "runs in the prefix with the file printer";
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    const std::string out = std::string(dir) + "sheets.ps";
    ::DeleteFileA(out.c_str());
    CDC dc;
    ASSERT_TRUE(AfxGetApp()->CreatePrinterDC(dc));
    PrinterDevice device;
    ASSERT_TRUE(readPrinterDevice(dc, device));
    int drawn = 0;
    SheetPrinter printer(dc, grid(2, 2), device, [&](CDC& target, const Rect& d, const Rect&) {
        ++drawn;
        target.FillSolidRect(CRect(d.left, d.top, d.right, d.bottom), RGB(200, 0, 0));
        return true;
    });
    printer.keepGoing = [] { return true; };
    ASSERT_EQ(printer.print("sheets", out, 1, 4), SheetPrinter::Result::Printed);
    // A page may be drawn in several strips, so only the lower bound of one call a page is fixed.
    EXPECT_GE(drawn, 4);
    std::string ps;
    HANDLE h = ::CreateFileA(out.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[65536];
    DWORD n = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so the loop has to test the count
    // as well as the result.
    while (::ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        ps.append(buf, n);
    ::CloseHandle(h);
    ASSERT_EQ(ps.substr(0, 4), "%!PS");
    size_t pages = 0;
    // The colon and space keep the "%%Pages:" total out of the count, as its s stands before the
    // colon.
    for (size_t at = ps.find("%%Page: "); at != std::string::npos; at = ps.find("%%Page: ", at + 1))
        ++pages;
    EXPECT_EQ(pages, 4u);
    ::DeleteFileA(out.c_str());
}

} // namespace sheet_printer_test

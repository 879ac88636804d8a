/*
 * Prints a range of sheets as one spooler document. print() opens the document and each page,
 * printSheet() lays the sheet out and walks the driver's bands or takes the sheet whole, and
 * printStrips() cuts that area into strips for the renderer. A Result travels back up the same
 * path, and anything but Printed ends the job with AbortDoc.
 */
#include "app/shell/print/SheetPrinter.h"

#include <algorithm>
#include <utility>

#include "document/print/PrintBands.h"
#include "framework/Gdi.h"
#include "framework/Print.h"

namespace {

using printerescape::kNextBand;
using printerescape::kQueryEscSupport;
using printlayout::Rect;

bool bands(CDC& dc)
{
    const int code = kNextBand;
    return dc.Escape(kQueryEscSupport, sizeof code, reinterpret_cast<const char*>(&code), nullptr) > 0;
}

// Replaces the current clip instead of narrowing it, so the rectangle passed must already lie
// within the area allowed.
void selectClip(CDC& dc, const Rect& r)
{
    CRgn rgn;
    rgn.CreateRectRgn(r.left, r.top, r.right, r.bottom);
    dc.SelectClipRgn(&rgn);
}

} // namespace

// The properties and device facts are copied, but the context is held by reference and must
// outlive this object.
SheetPrinter::SheetPrinter(CDC& dc, const PageProps& props, const PrinterDevice& device, Renderer renderer)
    : m_dc(dc), m_props(props), m_device(device), m_renderer(std::move(renderer))
{
}

bool SheetPrinter::goOn()
{
    // A keepGoing that is set replaces the framework's abort procedure; the two are not combined.
    return keepGoing ? keepGoing() : fw::PrintAbortProc(m_dc.m_hDC, 0) != FALSE;
}

SheetPrinter::Result SheetPrinter::printStrips(const Rect& clip, const Rect& destination, const Rect& source,
                                               int64_t& cursor)
{
    Rect cd, cs;
    // No overlap counts as Printed, so a band without any image does not end the sheet.
    if (!printlayout::clipAndScaleRects(clip, destination, source, cd, cs))
        return Result::Printed;
    const printlayout::StripPlan plan = printlayout::planPrintStrips(clip, destination, source, cd, cs, cursor);
    for (size_t s = 0; s < plan.stripStarts.size(); ++s) {
        if (!goOn())
            return Result::Stopped;
        // A strip runs to the start of the next one, the last to the end of the calls. With starts
        // 0 and 3 and five calls, the strips are calls 0 to 2 and 3 to 4.
        const size_t end = s + 1 < plan.stripStarts.size() ? plan.stripStarts[s + 1] : plan.calls.size();
        for (size_t k = plan.stripStarts[s]; k < end; ++k) {
            const printlayout::DrawCall& c = plan.calls[k];
            selectClip(m_dc, c.clip);
            if (!m_renderer(m_dc, c.destination, c.source))
                return Result::Failed;
        }
    }
    return Result::Printed;
}

SheetPrinter::Result SheetPrinter::printSheet(int64_t index)
{
    Rect image;
    printlayout::Point tl, br;
    if (!printlayout::computePrintLayout(m_props, printlayout::LayoutMode::OneSheet, m_device.physical,
                                         m_device.resolution, m_device.offset, index, image, tl, br))
        return Result::Printed; // nothing to draw on this sheet
    // From the physical page to the printable area.
    const int64_t ox = m_device.offset.x, oy = m_device.offset.y;
    // Subtracts in 64 bits and clamps, so the narrowing cannot wrap. With an offset of 100, an
    // edge at 300 moves to 200 and one at 50 to -50, outside the printable area.
    auto moved = [&](int64_t v, int64_t by) {
        return static_cast<int32_t>(std::clamp<int64_t>(v - by, -INT32_MAX, INT32_MAX));
    };
    const Rect dst{moved(image.left, ox), moved(image.top, oy), moved(image.right, ox), moved(image.bottom, oy)};
    const Rect clip{moved(tl.x, ox), moved(tl.y, oy), moved(br.x, ox), moved(br.y, oy)};
    const Rect src{0, 0, m_props.width, m_props.height};

    // The strips keep replacing the clip; RestoreDC brings back the one the caller had.
    const int saved = m_dc.SaveDC();
    selectClip(m_dc, clip);
    Result result = Result::Printed;
    // Starts afresh for each sheet and is passed by reference, so it carries over from band to
    // band.
    int64_t cursor = -1;
    if (bands(m_dc)) {
        for (;;) {
            RECT band{};
            if (m_dc.Escape(kNextBand, 0, nullptr, &band) <= 0 || band.right <= band.left ||
                band.bottom <= band.top)
                break;
            const Rect part = printlayout::intersect(Rect{band.left, band.top, band.right, band.bottom}, clip);
            if (!part.empty())
                result = printStrips(part, dst, src, cursor);
            if (result != Result::Printed)
                break;
        }
    } else {
        result = printStrips(clip, dst, src, cursor);
    }
    m_dc.RestoreDC(saved);
    return result;
}

SheetPrinter::Result SheetPrinter::print(const std::string& docName, const std::string& outputFile,
                                         uint32_t fromPage, uint32_t toPage)
{
    DOCINFOA di{};
    di.cbSize = sizeof di;
    di.lpszDocName = docName.c_str();
    di.lpszOutput = outputFile.empty() ? nullptr : outputFile.c_str();
    // The renderer copies once on a printer; restored on every path.
    struct Printing {
        CDC& dc;
        bool was;
        explicit Printing(CDC& d) : dc(d), was(d.m_bPrinting) { dc.m_bPrinting = true; }
        ~Printing() { dc.m_bPrinting = was; }
    } printing(m_dc);
    // A refused document has nothing to end or abort, so this returns before either call.
    if (m_dc.StartDoc(&di) <= 0)
        return Result::NotStarted;
    Result result = Result::Printed;
    // From 3 to 1 the pages run 3, 2, 1. The counter is signed and 64 bits wide, so stepping below
    // 1 gives 0 and does not wrap.
    const int step = toPage >= fromPage ? 1 : -1;
    for (int64_t page = fromPage;; page += step) {
        if (page < 1 || page > printlayout::sheetCount(m_props))
            break;
        if (onPage)
            onPage(static_cast<uint32_t>(page));
        if (m_dc.StartPage() <= 0) {
            result = Result::Failed;
            break;
        }
        result = printSheet(page - 1);
        // The page is closed even after a stop or failure, and an EndPage error does not overwrite
        // that earlier result.
        if (m_dc.EndPage() <= 0 && result == Result::Printed)
            result = Result::Failed;
        // Also asked after the last page, so a stop at that point still aborts the document.
        if (result == Result::Printed && !goOn())
            result = Result::Stopped;
        if (result != Result::Printed || page == int64_t(toPage))
            break;
    }
    if (result == Result::Printed)
        m_dc.EndDoc();
    else
        m_dc.AbortDoc();
    return result;
}

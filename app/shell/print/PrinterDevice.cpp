/*
 * Reads the page geometry of a printer context, converts the page to 1/100 mm and asks whether a
 * default printer exists. The readers fill their outputs only on success, so a caller's earlier
 * values survive a failure.
 */
#include "app/shell/print/PrinterDevice.h"

#include "framework/Gdi.h"

#include <windows.h>
#include <winspool.h>

namespace {

using printerescape::kGetPhysPageSize;
using printerescape::kGetPrintingOffset;
using printerescape::kQueryEscSupport;

// Asks first whether the driver supports the escape; if not, out stays untouched and the caller
// falls back to device capabilities.
bool escapePoint(CDC& dc, int escape, POINT& out)
{
    const int code = escape;
    if (dc.Escape(kQueryEscSupport, sizeof code, reinterpret_cast<const char*>(&code), nullptr) <= 0)
        return false;
    return dc.Escape(escape, 0, nullptr, &out) > 0;
}

} // namespace

bool readPrinterDevice(CDC& dc, PrinterDevice& out)
{
    PrinterDevice d;
    d.resolution = {dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY)};
    POINT size{}, offset{};
    if (!escapePoint(dc, kGetPhysPageSize, size))
        size = {dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(PHYSICALHEIGHT)};
    if (!escapePoint(dc, kGetPrintingOffset, offset))
        offset = {dc.GetDeviceCaps(PHYSICALOFFSETX), dc.GetDeviceCaps(PHYSICALOFFSETY)};
    d.physical = {size.x, size.y};
    d.offset = {offset.x, offset.y};
    // A zero offset is accepted, but a zero resolution is not, because physicalPageHundredths
    // divides by it.
    if (d.resolution.cx <= 0 || d.resolution.cy <= 0 || d.physical.cx <= 0 || d.physical.cy <= 0)
        return false;
    out = d;
    return true;
}

bool hasDefaultPrinter()
{
    char name[256];
    DWORD size = sizeof name;
    return ::GetDefaultPrinterA(name, &size) != FALSE;
}

bool physicalPageHundredths(const PrinterDevice& device, int32_t& width, int32_t& height)
{
    // Pixels over dots per inch, in 1/100 mm: 4800 pixels at 600 dpi are 8 inches, or 20320.
    const auto w = printlayout::mulDiv32(device.physical.cx, printlayout::kHundredthsPerInch, device.resolution.cx);
    const auto h = printlayout::mulDiv32(device.physical.cy, printlayout::kHundredthsPerInch, device.resolution.cy);
    if (!w || !h || *w <= 0 || *h <= 0)
        return false;
    width = *w;
    height = *h;
    return true;
}

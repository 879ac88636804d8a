#pragma once
// What the layout needs of a printer context: its resolution, the physical
// page and the offset of the printable area, in device pixels.
#include "document/print/PrintLayout.h"

class CDC;

// The printer escapes asked here and by the page loop.
namespace printerescape {
constexpr int kNextBand = 3;
constexpr int kQueryEscSupport = 8;
constexpr int kGetPhysPageSize = 12;
constexpr int kGetPrintingOffset = 13;
} // namespace printerescape

struct PrinterDevice {
    printlayout::Size resolution{72, 72};
    printlayout::Size physical;
    printlayout::Point offset;
};

// Asks the page-size and printing-offset escapes; a driver that does not
// answer them gives the same values through the device capabilities.
// False without a resolution or a page.
bool readPrinterDevice(CDC& dc, PrinterDevice& out);

// Whether the system has a default printer.
bool hasDefaultPrinter();

// The physical page in 1/100 mm; false when a side does not fit.
bool physicalPageHundredths(const PrinterDevice& device, int32_t& width, int32_t& height);

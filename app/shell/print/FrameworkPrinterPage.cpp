/*
 * Measures the default printer's sheet by opening a context on it and converting what the device
 * reports, giving up at the first step that fails.
 */
#include "app/shell/print/FrameworkPrinterPage.h"

#include "app/shell/print/PrinterDevice.h"
#include "framework/App.h"
#include "framework/Gdi.h"

bool FrameworkPrinterPage::paperSize(int32_t& width, int32_t& height)
{
    if (!m_app.GetPrinterDeviceDefaults(nullptr))
        return false;
    CDC dc;
    if (!m_app.CreatePrinterDC(dc))
        return false;
    PrinterDevice device;
    return readPrinterDevice(dc, device) && physicalPageHundredths(device, width, height);
}

// Run once inside the printer test prefix: registers the PostScript driver on
// the project's PPD and a default printer on the FILE: port.
//   framework_printer_setup.exe <PPD path>
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>

// Installs in dependency order: the PPD is copied into the driver directory, the driver is
// registered on it, a printer is created on that driver, and the printer becomes the default. Each
// failure is reported with its Windows error code and ends the run with 1, while a missing
// argument gives 2. Existing drivers and printers are accepted, so a repeated run can still
// succeed.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: framework_printer_setup <ppd>\n");
        return 2;
    }
    char dir[MAX_PATH] = "";
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed)) {
        std::fprintf(stderr, "no driver directory: %lu\n", GetLastError());
        return 1;
    }
    // The driver's data file must already lie in the driver directory.
    std::string target = std::string(dir) + "\\TARVFILE.PPD";
    // FALSE lets the copy overwrite an earlier PPD of the same name.
    if (!CopyFileA(argv[1], target.c_str(), FALSE)) {
        std::fprintf(stderr, "cannot copy the PPD to %s: %lu\n", target.c_str(), GetLastError());
        return 1;
    }
    // Writable arrays, because the structure fields are non-const char pointers.
    char name[] = "Wine PostScript Driver";
    char driver[] = "wineps.drv";
    char data[] = "TARVFILE.PPD";
    DRIVER_INFO_3A di{};
    di.cVersion = 3;
    di.pName = name;
    di.pDriverPath = driver;
    di.pDataFile = data;
    // One module serves as both the driver and its configuration file.
    di.pConfigFile = driver;
    if (!AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&di)) &&
        GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) {
        std::fprintf(stderr, "AddPrinterDriver: %lu\n", GetLastError());
        return 1;
    }
    char printer[] = "TarvFile";
    char port[] = "FILE:";
    char processor[] = "WinPrint";
    char datatype[] = "RAW";
    PRINTER_INFO_2A pi{};
    pi.pPrinterName = printer;
    pi.pPortName = port;
    pi.pDriverName = name;
    pi.pPrintProcessor = processor;
    pi.pDatatype = datatype;
    HANDLE h = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&pi));
    // A null handle is fine when the printer already exists; the run goes on to make it the
    // default.
    if (!h && GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) {
        std::fprintf(stderr, "AddPrinter: %lu\n", GetLastError());
        return 1;
    }
    if (h)
        ClosePrinter(h);
    if (!SetDefaultPrinterA(printer)) {
        std::fprintf(stderr, "SetDefaultPrinter: %lu\n", GetLastError());
        return 1;
    }
    return 0;
}

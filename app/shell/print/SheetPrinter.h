#pragma once
// The sheets of a document's page layout on a printer context: the
// document and page calls, each sheet laid out and clipped, banded when the
// driver bands, the image drawn in strips of bounded memory, a stop asked
// between strips and pages.
#include <cstdint>
#include <functional>
#include <string>

#include "document/PageProps.h"
#include "document/print/PrintLayout.h"
#include "app/shell/print/PrinterDevice.h"

class CDC;

class SheetPrinter {
public:
    // NotStarted: the spooler refused the document.
    enum class Result { Printed, Stopped, Failed, NotStarted };

    // Renders source image pixels into the destination on the context;
    // false when the rendering could not be made.
    using Renderer = std::function<bool(CDC&, const printlayout::Rect& destination, const printlayout::Rect& source)>;

    SheetPrinter(CDC& dc, const PageProps& props, const PrinterDevice& device, Renderer renderer);

    // True to go on; the default asks the framework's abort procedure.
    std::function<bool()> keepGoing;
    // Told the page number before each sheet (the printing box's text).
    std::function<void(uint32_t page)> onPage;

    // Pages are 1-based and may run in either direction. The document is
    // started with the name and output file given (empty: the port).
    Result print(const std::string& docName, const std::string& outputFile, uint32_t fromPage, uint32_t toPage);

    // One sheet on a started page; exposed for the preview-free tests.
    Result printSheet(int64_t index);

private:
    Result printStrips(const printlayout::Rect& clip, const printlayout::Rect& destination,
                       const printlayout::Rect& source, int64_t& cursor);
    bool goOn();

    CDC& m_dc;
    PageProps m_props;
    PrinterDevice m_device;
    Renderer m_renderer;
};

#pragma once
// The default printer's physical page through the application's printer.
#include "document/PageProps.h"

class CWinApp;

class FrameworkPrinterPage : public DefaultPrinterPage {
public:
    explicit FrameworkPrinterPage(CWinApp& app) : m_app(app) {}
    // False without a printer and when its context cannot be made, so the
    // defaults keep A4.
    bool paperSize(int32_t& width, int32_t& height) override;

private:
    CWinApp& m_app;
};

#pragma once
// A fixture's tests that need a printer: they run in the printer prefix
// (the file printer) and are skipped elsewhere. A fixture adds its own start
// in Printing().
#include "app/shell/print/PrinterDevice.h"

#include <gtest/gtest.h>

namespace shell_test {

template <class Base>
class InPrinterPrefix : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        if (!hasDefaultPrinter())
            GTEST_SKIP() << "runs in the printer prefix";
        Printing();
    }
    virtual void Printing() {}
};

} // namespace shell_test

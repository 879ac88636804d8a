#pragma once
// The base of the engine's filters, as far as a compose runs one; the
// filter framework extends it.
#include <cstdint>

#include "engine/tools/ToolObject.h"

namespace QV {

class Pinsel::Filter : public Pinsel::Obj {
public:
    Filter() = default;

    // Gradient-line queries of filters that take a line.
    virtual bool wantsLine() const { return false; }
    virtual bool lineGiven() const { return false; }
    virtual void lineInfo() {}
    // The work over the destination through the coverage.
    virtual void process(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* tileRect) = 0;
    virtual bool visibleOnly() const { return true; }
    // Widens a pixel rectangle to the pixels the filter reads.
    virtual void widenRect(Rect&) {}

    // Runs process through a compose; the filter's own errors end only
    // the run.
    void runOn(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* tileRect);

    int32_t reduction = 1;
    uint8_t rectGiven = 0;
    uint8_t throughCompose = 0;
    const Array<FBitmap*>* coverageList = nullptr;   // during a run
    FBitmap* destination = nullptr;                  // during a run
};

} // namespace QV

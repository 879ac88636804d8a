#pragma once
// An operation that takes over the events for a while. The document root's
// stack holds it; the engine begins, drives, ends and deletes it.
#include <cstdint>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/ToolObject.h"

namespace QV {

class Pinsel::Aid : public Pinsel::Obj, public PendingOp {
public:
    explicit Aid(void* ctx = nullptr) : context(ctx) {}

    virtual bool isBusy() const { return busy != 0; }
    virtual bool isFinished() const { return finished != 0; }
    virtual bool acceptsEngine(Pinsel*) { return true; }
    virtual void begin(Pinsel*) {}
    void end(Pinsel*) override {}

    void* context;
    uint8_t busy = 0;
    uint8_t finished = 0;

private:
    friend class Pinsel;
    // Ended Aids wait here for the outermost engine entry to return.
    Aid* nextRetired_ = nullptr;
    uint8_t ended_ = 0;
};

} // namespace QV

#pragma once
// A one-shot path operation run by the drafter's startAid.
#include <cstdint>

namespace QV::FStroke {

class Drafter;

class Aid {
public:
    Aid() = default;
    Aid(const Aid&) = delete;
    Aid& operator=(const Aid&) = delete;
    virtual ~Aid() = default;

    virtual bool isModal() const { return modal != 0; }
    virtual bool isFinished() const { return finished != 0; }
    virtual bool accepts(Drafter&) { return true; }
    virtual void run(Drafter& drafter) = 0;
    virtual void end(Drafter&) {}
    virtual int32_t query() const { return 0; }

    // The event context handed to the edit operation.
    void* context = nullptr;
    uint8_t modal = 0;
    uint8_t finished = 0;
};

} // namespace QV::FStroke

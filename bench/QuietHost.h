#pragma once
// An engine host that drops errors and messages and keeps the clock still,
// so that a benchmark measures the work and not the reporting.
#include "engine/tiles/Env.h"
#include "engine/tiles/QVGlobal.h"

namespace bench {

class QuietHost : public QV::QVGlobal::Env {
public:
    void error(const char*) override {}
    void message(const char*) override {}
    int clock() override { return 0; }
};

} // namespace bench

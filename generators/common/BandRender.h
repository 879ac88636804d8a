#pragma once
// A generator's final render: bands of rows evaluated on every core into a
// reused buffer, each finished band handed on in row order on the calling
// thread. The result never depends on the worker count.
#include <cstdint>
#include <functional>

namespace QV {

class BandRender {
public:
    static constexpr int kBandRows = 64;

    // Fills rows [y, y + count) of three channels, each row `width` samples,
    // row r of the band at offset r * width. Called from workers: it may
    // touch only its own rows and read-only state.
    using Evaluate = std::function<void(int y, int count, uint16_t* red, uint16_t* green, uint16_t* blue)>;
    // A finished band laid out as for Evaluate, called in row order on the
    // calling thread.
    using Deliver =
        std::function<void(int y, int count, const uint16_t* red, const uint16_t* green, const uint16_t* blue)>;
    // Polled between bands; true stops the render.
    using Cancelled = std::function<bool()>;

    // False when cancelled (some rows may have been delivered).
    static bool run(int width, int height, const Evaluate& evaluate, const Deliver& deliver,
                    const Cancelled& cancelled);
};

} // namespace QV

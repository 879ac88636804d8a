#pragma once
// What a pen tablet's packets mean, apart from the system that delivers
// them: the pressure scaled to 16 bits, the eraser end, and the silence
// after which the pressure goes back to full.
#include <cstdint>
#include <functional>

namespace QV {

class TabletPressure {
public:
    // Full pressure, also the value without tablet data.
    static constexpr uint16_t kFull = 0xFFFF;
    static constexpr uint32_t kCursorEraser = 2;
    // Milliseconds without packets after which the pen counts as lifted.
    static constexpr uint32_t kSilence = 100;

    // raw clamped to the axis and scaled to 0 ... 0xFFFF; full when the
    // axis has no extent.
    static uint16_t scale(uint32_t raw, int32_t minimum, int32_t maximum);

    struct Packet {
        uint32_t cursor = 0;
        uint32_t pressure = 0;
    };
    // Gives the next queued packet; false when the queue is empty.
    using NextPacket = std::function<bool(Packet&)>;

    // Drains the queue: the last packet sets the shared pressure, any
    // eraser packet sets eraser. now is the tick count in milliseconds.
    // Answers whether a packet was read.
    bool read(const NextPacket& next, uint32_t now, uint16_t& pressure, bool& eraser);
    // Forgets the silence being timed.
    void reset() { waiting_ = false; }

    bool cursorTest = false;
    bool pressureTest = false;
    int32_t minimum = 0;
    int32_t maximum = 0;

    // One value for every tablet of the process (user-interface thread).
    static uint16_t sharedPressure;

private:
    bool waiting_ = false;
    uint32_t waitStart_ = 0;
};

} // namespace QV

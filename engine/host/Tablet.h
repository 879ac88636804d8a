#pragma once
// Pen pressure and the eraser end of the pen for one view window, read
// through the tablet interface's library when it is installed; without it
// the pressure is full.
#include <windows.h>

#include "engine/host/TabletPressure.h"

namespace QV {

class Tablet {
public:
    Tablet() = default;
    Tablet(const Tablet&) = delete;
    Tablet& operator=(const Tablet&) = delete;
    ~Tablet() { close(); }

    // (Re)loads the library and opens a context for the window.
    void open(HWND window);
    // Drains the queue; answers whether a packet was read.
    bool readPressure(uint16_t& pressure, bool& eraser);
    void close();

    bool isOpen() const { return open_; }
    bool hasContext() const { return context_ != nullptr; }
    const TabletPressure& state() const { return pressure_; }
    int32_t maximumX() const { return maxX_; }
    int32_t maximumY() const { return maxY_; }

private:
    using InfoFn = UINT(WINAPI*)(UINT, UINT, LPVOID);
    using OpenFn = HANDLE(WINAPI*)(HWND, LPVOID, BOOL);
    using CloseFn = BOOL(WINAPI*)(HANDLE);
    using PacketsGetFn = int(WINAPI*)(HANDLE, int, LPVOID);

    bool open_ = false;
    HANDLE context_ = nullptr;
    TabletPressure pressure_;
    int32_t maxX_ = 0;
    int32_t maxY_ = 0;
    HMODULE library_ = nullptr;
    InfoFn info_ = nullptr;
    OpenFn openContext_ = nullptr;
    CloseFn closeContext_ = nullptr;
    PacketsGetFn packetsGet_ = nullptr;
};

} // namespace QV

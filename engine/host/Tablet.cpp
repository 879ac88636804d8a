/*
 * Connects a window to the Wintab driver, loaded at run time so that the program also works
 * without it. Opening resolves the entry points, reads the axis ranges and requests a context;
 * reading then feeds queued packets to the pressure state, which does the scaling and timing.
 * Closing undoes all of it and may be repeated.
 */
#include "engine/host/Tablet.h"

#include "engine/host/WintabRecords.h"
#include "engine/tiles/QVGlobal.h"

namespace QV {

void Tablet::close()
{
    // The context must be closed before the library is freed, because closeContext_ points into
    // that library.
    if (open_ && context_ && closeContext_)
        closeContext_(context_);
    context_ = nullptr;
    open_ = false;
    if (library_)
        ::FreeLibrary(library_);
    library_ = nullptr;
    info_ = nullptr;
    openContext_ = nullptr;
    closeContext_ = nullptr;
    packetsGet_ = nullptr;
    pressure_.reset();
}

void Tablet::open(HWND window)
{
    close();
    library_ = ::LoadLibraryA("WINTAB32.DLL");
    if (!library_)
        return;
    info_ = reinterpret_cast<InfoFn>(reinterpret_cast<void*>(::GetProcAddress(library_, "WTInfoA")));
    openContext_ = reinterpret_cast<OpenFn>(reinterpret_cast<void*>(::GetProcAddress(library_, "WTOpenA")));
    closeContext_ = reinterpret_cast<CloseFn>(reinterpret_cast<void*>(::GetProcAddress(library_, "WTClose")));
    packetsGet_ =
        reinterpret_cast<PacketsGetFn>(reinterpret_cast<void*>(::GetProcAddress(library_, "WTPacketsGet")));
    // The library stays loaded on this return; the next close or the destructor frees it.
    if (!info_ || !openContext_ || !closeContext_ || !packetsGet_)
        return;
    // This query returns zero when no tablet service is running.
    open_ = info_(0, 0, nullptr) != 0;
    if (!open_)
        return;
    pressure_.cursorTest = true;
    pressure_.pressureTest = true;
    wintab::Axis axis{};
    info_(wintab::kCategoryDevices, wintab::kDeviceNormalPressure, &axis);
    pressure_.minimum = axis.minimum;
    pressure_.maximum = axis.maximum;
    // Cleared before each query, so an axis the driver does not report reads as zero.
    axis = {};
    info_(wintab::kCategoryDevices, wintab::kDeviceX, &axis);
    maxX_ = axis.maximum;
    axis = {};
    info_(wintab::kCategoryDevices, wintab::kDeviceY, &axis);
    maxY_ = axis.maximum;
    wintab::ContextA context{};
    info_(wintab::kCategoryDefaultSystemContext, 0, &context);
    context.packetData = wintab::kPacketItems;
    context.moveMask = wintab::kPacketItems;
    context.packetMode = wintab::kPacketButtonsRelative;
    context.messageBase = wintab::kMessageBase;
    // Releases are reported for the same buttons as presses.
    context.buttonUpMask = context.buttonDownMask;
    context_ = openContext_(window, &context, TRUE);
}

bool Tablet::readPressure(uint16_t& pressure, bool& eraser)
{
    if (!open_) {
        eraser = false;
        pressure = TabletPressure::sharedPressure;
        return false;
    }
    auto next = [this](TabletPressure::Packet& out) {
        // Without a context the queue counts as empty, so the silence rule brings the pressure
        // back to full.
        if (!context_)
            return false;
        wintab::Packet p{};
        if (packetsGet_(context_, 1, &p) == 0)
            return false;
        out.cursor = p.cursor;
        out.pressure = p.normalPressure;
        return true;
    };
    return pressure_.read(next, static_cast<uint32_t>(QVGlobal::clock()), pressure, eraser);
}

} // namespace QV

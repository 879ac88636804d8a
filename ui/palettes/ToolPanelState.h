#pragma once
// The panel's state record of 500 bytes: the current tool, every tool's
// settings record at its place, and the panel's and book-tool bar's window
// part. An older form of 444 bytes lacks the window part.
#include <cstddef>
#include <cstdint>

struct PanelWindowPart {
    int32_t left = 0, top = 0, width = 272, height = 578;
    int32_t docked = 0;
    int32_t dockSide = 0;
    int32_t visible = 1;
    int32_t bookBarVisible = 0;
    int32_t bookBarNotFloating = 1;
    int32_t bookLeft = 100, bookTop = 100, bookWidth = 280, bookHeight = 200;
};

struct ToolPanelState {
    static constexpr size_t kSize = 500;
    static constexpr size_t kOldSize = 444;
    static constexpr size_t kWindowFlag = 440;
    static constexpr int32_t kBookBarId = 59420;

    static void writeWindowPart(uint8_t* out, const PanelWindowPart& w);
    // False when the present flag is not 1.
    static bool readWindowPart(const uint8_t* in, PanelWindowPart& w);
};

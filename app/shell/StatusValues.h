#pragma once
// The status bar's text for one engine value.
#include <string>

namespace QV {
class PinselInfo;
}

struct StatusText {
    bool changed = false;    // false: the pane keeps its text
    std::string text;
    int widthPane = 4;       // the measured pane whose width the pane takes
    bool keepShown = false;  // the value stays marked as changed
};

// depth 2 is a 48-bit document; valueFormat as the "Status" setting.
StatusText statusTextFor(const QV::PinselInfo& info, int depth, int valueFormat);

#pragma once
// The item text of the layer list's combo box: "%3d" level, a kind digit,
// then the text shown. Read byte-wise; short texts give what they hold.
#include <cstddef>
#include <cstdint>

struct ComboItemText {
    int32_t level = 0;
    int32_t kind = 2;   // 0 group, 1 RGB layer, 2 any other layer
    size_t textOffset = 0;
    size_t textLength = 0;
};

ComboItemText decodeComboItem(const char* text, size_t length);

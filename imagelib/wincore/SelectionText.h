#pragma once
// The file dialog's selection text: one unquoted name, or names in double
// quotes separated by spaces.
#include <cstddef>

#include "imagelib/core/Export.h"

namespace tarv {

// Counts the non-empty names of text (n bytes, no terminator needed) and
// copies the first one into first (260 bytes, may be null). A quoted name
// without its closing quote or a name of 260 bytes or more gives -1.
TARVLIB_API int parseSelection(const char* text, size_t n, char* first);

} // namespace tarv

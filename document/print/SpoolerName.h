#pragma once
// The document name handed to the spooler: at most 31 bytes, cut on a
// character boundary so a double-byte character is never split.
#include <cstddef>
#include <string>

namespace printlayout {

constexpr size_t kSpoolerNameBytes = 31;

std::string spoolerDocumentName(const char* title, size_t maxBytes = kSpoolerNameBytes);

} // namespace printlayout

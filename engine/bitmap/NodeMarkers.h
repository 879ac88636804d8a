#pragma once
// The markers that end each class's part of a node in a native document.
#include <cstdint>

namespace QV {

class ARCBase;

constexpr uint32_t kNodeEndMarker = 99999999;
constexpr uint32_t kNodeExtensionMarker = 99999998;

// 99999998 and an empty extension when the archive's mode is 1, else 99999999.
void writeEndMarker(ARCBase& archive);
// Reads an end marker written by writeEndMarker (or an extension, whose
// bytes are skipped); anything else raises 100005.
void readEndMarker(ARCBase& archive);

} // namespace QV

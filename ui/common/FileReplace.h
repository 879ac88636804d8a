#pragma once
// Moving a completely written temporary file over its target, so that a
// failed save never leaves a half-written file in the target's place.
#include <string>

namespace books {

// False when the target is read-only or a folder, or the move fails; the
// target is then as it was and the temporary file is left to the caller.
bool replaceFileWith(const std::string& temp, const std::string& target);

// Moves a damaged start-up file to path + ".bak" (replacing an older one),
// so that the write at the end cannot lose it.
void keepAsBackup(const std::string& path);

} // namespace books

#pragma once
// Tone-curve files: version 1, the edit mode and every channel's levels,
// points and tables; 4,838 bytes, little-endian. No channel, preview flag
// or histograms.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/color/adjust/ToneCurveParam.h"

namespace QV {

constexpr int kFtcFileSize = 4838;

enum class FtcRead { Ok, Unreadable, WrongVersion, Short, Invalid };

std::vector<uint8_t> encodeFtc(const ToneCurveParam& p);
// On Ok, into takes the file's fields over the defaults; its channel,
// preview flag and histograms stay. Otherwise into is unchanged.
// WrongVersion only for a whole, valid tone-curve file under another
// version; other bytes are Short (version 1 cut) or Invalid.
FtcRead decodeFtc(const uint8_t* data, size_t size, ToneCurveParam& into);

// Reads a whole file (at most a little more than a tone-curve file needs).
FtcRead loadFtcFile(const std::string& path, ToneCurveParam& into);
// Writes beside the target and moves the complete file over it; false
// leaves any old file as it was.
bool saveFtcFile(const std::string& path, const ToneCurveParam& p);

} // namespace QV

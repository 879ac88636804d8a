#pragma once
// The brush file shared by "Env\PenBrush.dat" and ".TVP" files: a count,
// then records of a kind word followed by the description's own fields.
#include <memory>
#include <string>
#include <vector>

#include "ui/palettes/brushes/BrushStat.h"

namespace brushes {

using BrushList = std::vector<std::unique_ptr<CBrushStat>>;

// The description a record kind makes, empty as the reader starts it;
// null for any other kind.
std::unique_ptr<CBrushStat> makeEmptyBrush(int32_t kind);

// Appends the records to the two lists by kind; kinds other than 0, 1 and
// 2 are passed over without payload. False at the first short or damaged
// record, which is not appended; earlier ones stay.
bool readBrushes(QV::ARCBase& archive, BrushList& stamps, BrushList& lines);
// The stamp list, then the line list; false when any record failed.
bool writeBrushes(QV::ARCBase& archive, const BrushList& stamps, const BrushList& lines);

bool loadBrushFile(const std::string& path, BrushList& stamps, BrushList& lines);
// Written to a temporary file beside the target and moved over it only
// when everything was written; a failure leaves the old file.
bool saveBrushFile(const std::string& path, const BrushList& stamps, const BrushList& lines);

// The ten built-in entries of each list.
void appendBuiltInStamps(BrushList& list);
void appendBuiltInLines(BrushList& list);

enum class StartupBrushes { Loaded, Missing, Damaged };
// The lists at start-up: the file's, or the built-ins when it is missing or
// damaged; a damaged file is kept as "<path>.bak".
StartupBrushes loadStartupBrushes(const std::string& path, BrushList& stamps, BrushList& lines);

} // namespace brushes

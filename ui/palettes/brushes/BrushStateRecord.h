#pragma once
// The brush page's 324-byte state record: the brushes of the brush tool,
// the airbrush and the smudge tool and the line brush as four float32
// each, then the brush files' folder.
#include <cstdint>
#include <string>

#include "ui/palettes/brushes/BrushState.h"

namespace brushes {

struct BrushStateRecord {
    static constexpr int kSize = 324;
    static constexpr int kFolderSize = 260;

    BrushValues brushTool = BrushState::kInitialTool;
    BrushValues airbrush = BrushState::kInitialTool;
    BrushValues smudge = BrushState::kInitialTool;
    BrushValues line = BrushState::kInitialLine;
    std::string folder;   // empty when the record held none usable

    void write(uint8_t out[kSize]) const;
    // False unless size is exactly kSize. Non-finite values take that
    // brush's initial value, finite ones are pulled into range; a folder
    // without a terminating zero is dropped.
    bool read(const uint8_t* data, int32_t size);
};

// A brush's values pulled into range (diameter 1 to 500), each non-finite
// one replaced by the fallback's.
BrushValues limitBrushValues(const BrushValues& values, const BrushValues& fallback);

} // namespace brushes

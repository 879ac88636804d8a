#pragma once
// The editor's preset cells: the built-in ones, their thumbnails, the grid's
// hit test, and their mapping to and from a named parameter-set file.
#include <cstdint>
#include <vector>

#include "generators/gradation/GradationSetting.h"

class CParamFile;

namespace QV {

class GradationPresets {
public:
    static constexpr int kCellCount = 40;
    static constexpr int kThumbSide = 32;
    static constexpr int kGridColumns = 4;
    static const char* const kDescription;

    // Cells 0 to 4 filled, the rest empty.
    static std::vector<GradationSetting> defaults();

    // One set per registered cell, in cell order; the description set.
    static void save(const std::vector<GradationSetting>& cells, CParamFile& file);
    // When the file's description is the presets' own: every set becomes a
    // cell (one that fails a check becomes empty), padded with empty cells
    // to forty. False, with the cells untouched, for another description.
    static bool load(const CParamFile& file, std::vector<GradationSetting>& cells);
    // Brings a loaded cell into the editor's ranges: false when it cannot
    // be (the cell is then to be empty). Multi-colour stops are sorted and
    // their ends moved to 0 and 1000.
    static bool check(GradationSetting& cell);

    // A cell's 32 × 32 thumbnail as blue, green, red bytes, top row first;
    // white for an empty cell.
    static void thumbnail(const GradationSetting& cell, uint8_t* bgr, int stride);

    // The cell under (x, y) of a grid window whose edges are given, with
    // `scroll` rows scrolled away; -1 off the grid or past the last cell.
    static int cellAt(int x, int y, int left, int top, int right, int bottom, int scroll, int cellCount);
};

} // namespace QV

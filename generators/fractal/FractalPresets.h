#pragma once
// The fractal settings in a named parameter-set file, and the per-type
// starting views.
#include "generators/fractal/FractalParams.h"

class CParamFile;

namespace QV {

class FractalPresets {
public:
    static const char* const kDescription;

    enum class Load {
        Applied,           // the settings took the file's values
        OtherDescription,  // another tool's file: nothing changes
        Refused,           // a value that cannot be used: nothing changes
    };

    // One set of the ten values; the description set.
    static void save(const FractalParams& params, CParamFile& file);
    // Every set in file order writes its values (the last wins); integers
    // are clamped to their ranges. A set that is short or of the wrong
    // types, a value that is not finite, or a range whose minimum is not
    // below its maximum refuses the whole file.
    static Load load(const CParamFile& file, FractalParams& params);

    // The view, constant and iteration count a type starts from.
    static void typeDefaults(int type, FractalParams& params);
    // Integers into their ranges.
    static void clampIntegers(FractalParams& params);
};

} // namespace QV

#pragma once
// The editor's gradation setting: kind, sub-type, shape parameters, preview
// block size and stops, with the ranges the editor keeps them in.
#include <cstdint>
#include <vector>

#include "generators/gradation/ToolGradation.h"

namespace QV {

struct GradationRange {
    int32_t low;
    int32_t high;
};

struct GradationSetting {
    static constexpr int32_t kTag = 3380;
    enum Kind : int32_t { FourColour = 0, TwoColour = 1, MultiColour = 2, KindCount = 3 };
    // The multi-colour kind's only sub-type.
    static constexpr int32_t kMultiColourSubtype = 4;

    int32_t tag = kTag;
    int32_t kind = FourColour;
    int32_t subtype = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t blockSize = 1;
    std::vector<GradationStop> stops;
    int32_t registered = 0;

    // Everything but `registered`.
    bool sameAs(const GradationSetting& other) const;

    // The gradation type of a kind and sub-type; -1 when they do not exist.
    static int32_t typeOf(int32_t kind, int32_t subtype);
    int32_t type() const { return typeOf(kind, subtype); }

    // Sub-types a kind offers: 6, 4 and 1 (the multi-colour one is 4).
    static bool subtypeExists(int32_t kind, int32_t subtype);
    // The range of parameter 1 or 2 of a sub-type; false when the sub-type
    // does not use it.
    static bool parameterRange(int32_t kind, int32_t subtype, int which, GradationRange& out);
    // The stops a kind needs at least.
    static int minimumStops(int32_t kind);

    // The setting at program start: four white stops.
    static GradationSetting initial();

    // What the parameter edits keep a typed value to, by sub-type (the
    // multi-colour kind like its slider).
    static int32_t clampFirst(int32_t kind, int32_t subtype, int32_t value);
    static int32_t clampSecond(int32_t subtype, int32_t value);

    // The stop lists every opening of the editor starts from.
    static std::vector<GradationStop> defaultStops(int32_t kind);
};

// The editor's remembered shape parameters of every sub-type.
struct GradationParamMemory {
    int32_t spiral = 360;
    int32_t reversingTurns = 2, reversingPeriod = 1;
    int32_t ringRotation = 90, ringWidth = 20;
    int32_t sineWaves = 5, sineAmplitude = 10;
    int32_t angle = 0;
    int32_t noise = 0;

    // The sub-type's remembered values into the setting, and back.
    void load(GradationSetting& s) const;
    void store(const GradationSetting& s);
    // "初期設定": the sub-type's values back to their defaults.
    void reset(const GradationSetting& s);
};

} // namespace QV

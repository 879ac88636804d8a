/*
 * Moves fractal settings to and from a parameter-set file and supplies the starting view of a
 * type. The values are stored by position, four integers and then six doubles, so save and load
 * must agree on the order. Loading works on a copy that replaces the caller's settings after every
 * check has passed.
 */
#include "generators/fractal/FractalPresets.h"

#include <cmath>

#include "ui/common/params/ParamFile.h"

namespace QV {

// Doubles as the file's identity: load compares it exactly, so after a change to this text, files
// saved with the former text answer OtherDescription.
const char* const FractalPresets::kDescription = "ﾂｰﾙ ﾌﾗｸﾀﾙ ver 1.0";

namespace {

constexpr size_t kLongValues = 4;
constexpr size_t kDoubleValues = 6;

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

void FractalPresets::clampIntegers(FractalParams& p)
{
    p.type = clampTo(p.type, 0, FractalParams::kTypeCount - 1);
    p.colouring = clampTo(p.colouring, 0, FractalParams::kColouringCount - 1);
    p.colourStep = clampTo(p.colourStep, 1, 99);
    p.maxIterations = clampTo(p.maxIterations, 1, FractalParams::kMaxIterations);
}

void FractalPresets::save(const FractalParams& p, CParamFile& file)
{
    file.description = kDescription;
    file.sets.RemoveAllSets();
    CParamSet* set = file.sets.AddNewSet();
    // This order is the file layout; the pointer tables in load must list the same fields in the
    // same sequence.
    for (int32_t v : {p.type, p.colouring, p.colourStep, p.maxIterations})
        set->Add(new CLongParam(v));
    for (double v : {p.xMin, p.xMax, p.yMin, p.yMax, p.pRe, p.pIm})
        set->Add(new CDoubleParam(v));
}

FractalPresets::Load FractalPresets::load(const CParamFile& file, FractalParams& params)
{
    if (file.description != kDescription)
        return Load::OtherDescription;
    // Starts from the current settings, so a file without sets still reaches the range checks and
    // clamping below with the caller's own values.
    FractalParams p = params;
    for (size_t i = 0; i < file.sets.size(); ++i) {
        const CParamSet& set = *file.sets.at(i);
        // Longer sets pass, and values beyond the tenth are ignored.
        if (set.size() < kLongValues + kDoubleValues)
            return Load::Refused;
        int32_t* ints[kLongValues] = {&p.type, &p.colouring, &p.colourStep, &p.maxIterations};
        for (size_t k = 0; k < kLongValues; ++k) {
            const CLongParam* v = set.longAt(k);
            if (!v)
                return Load::Refused;
            *ints[k] = v->value;
        }
        double* reals[kDoubleValues] = {&p.xMin, &p.xMax, &p.yMin, &p.yMax, &p.pRe, &p.pIm};
        for (size_t k = 0; k < kDoubleValues; ++k) {
            const CDoubleParam* v = set.doubleAt(kLongValues + k);
            if (!v || !std::isfinite(v->value))
                return Load::Refused;
            *reals[k] = v->value;
        }
    }
    // A reversed or empty range would never zoom out and divides the view
    // by nothing.
    if (!(p.xMin < p.xMax) || !(p.yMin < p.yMax) || !std::isfinite(p.xMax - p.xMin)
        || !std::isfinite(p.yMax - p.yMin))
        return Load::Refused;
    // Out-of-range integers are mended rather than refused: a maximum of 0 becomes 1 and a colour
    // step of 150 becomes 99.
    clampIntegers(p);
    params = p;
    return Load::Applied;
}

// Writes just the fields that matter to the type and leaves the others as they were. Choosing type
// 5 sets 30 iterations, for instance, and a later change to type 0 keeps that 30.
void FractalPresets::typeDefaults(int type, FractalParams& p)
{
    switch (type) {
    case 0:
        p.xMin = -2.2;
        p.xMax = 0.8;
        p.yMin = -1.5;
        p.yMax = 1.5;
        break;
    case 4:
        p.xMin = p.yMin = -2;
        p.xMax = p.yMax = 2;
        p.pRe = 0.5;
        p.pIm = 0;
        break;
    default:
        p.xMin = p.yMin = -1.5;
        p.xMax = p.yMax = 1.5;
        if (type == 5)
            p.maxIterations = 30;
        if (type == 6) {
            p.pRe = 0.3;
            p.pIm = -0.49;
        }
        break;
    }
}

} // namespace QV

/*
 * Compares, copies, resets and stores the mapping settings. Saving writes one set of values by
 * position, and loading reads them back by the same positions into a fresh record, which replaces
 * the current one only after it has been brought into range. Values shared with other surface
 * generators are written and clamped by common helpers, so the order here and there must stay in
 * step.
 */
#include "generators/mapping3d/Tool3DMappingData.h"

#include <algorithm>
#include <cmath>

#include "generators/common/SurfaceParams.h"
#include "ui/common/params/ParamFile.h"

namespace QV {

const char* const Tool3DMappingData::kVersion = "ﾂｰﾙ ﾏｯﾋﾟﾝｸﾞ ver 1.0";
const char* const Tool3DMappingData::kExtension = ".F3M";

bool Tool3DMappingData::equals(const Tool3DMappingData& o) const
{
    return shape == o.shape && distance == o.distance && horizontalAngle == o.horizontalAngle &&
           verticalAngle == o.verticalAngle && textureRepeat == o.textureRepeat && lightAngle == o.lightAngle &&
           tileTexture == o.tileTexture && textureSource == o.textureSource && textureFile == o.textureFile &&
           colorRed == o.colorRed && colorGreen == o.colorGreen && colorBlue == o.colorBlue &&
           picture.width == o.picture.width && picture.height == o.picture.height;
}

void Tool3DMappingData::copySettingsTo(Tool3DMappingData& to) const
{
    to.shape = shape;
    to.distance = distance;
    to.horizontalAngle = horizontalAngle;
    to.verticalAngle = verticalAngle;
    to.textureRepeat = textureRepeat;
    to.lightAngle = lightAngle;
    to.tileTexture = tileTexture;
    to.showDocumentSize = showDocumentSize;
    to.textureSource = textureSource;
    to.textureFile = textureFile;
    to.colorRed = colorRed;
    to.colorGreen = colorGreen;
    to.colorBlue = colorBlue;
    // The pixels go but the size stays, because equals compares the size. Passing the record
    // itself as the target would empty its own picture.
    to.picture.pixels.clear();
    to.picture.width = picture.width;
    to.picture.height = picture.height;
}

void Tool3DMappingData::restoreDefaults()
{
    Tool3DMappingData d;
    d.shape = shape;
    d.textureSource = textureSource;
    d.textureFile = textureFile;
    d.colorRed = colorRed;
    d.colorGreen = colorGreen;
    d.colorBlue = colorBlue;
    // The picture must leave this record before the assignment below overwrites it.
    d.picture = std::move(picture);
    *this = std::move(d);
    // Comes last, since the fresh record has put both angles back to 0.
    applyShapeDefaultAngles();
}

void Tool3DMappingData::applyShapeDefaultAngles()
{
    // Horizontal then vertical angle, indexed by shape.
    static const int32_t kAngles[8][2] = {{0, 0}, {-15, 20}, {0, 20}, {5, 20}, {30, 20}, {30, 20}, {30, 20}, {30, 20}};
    if (shape < 0 || shape > 7)
        return;
    horizontalAngle = kAngles[shape][0];
    verticalAngle = kAngles[shape][1];
}

int Tool3DMappingData::nominalSize(int side, int d)
{
    // A fifth of the side is fixed and the rest grows with d: side 380 at 50 gives 152 + 76 = 228.
    // Fractions are cut, so side 1 at 1 gives 0.
    return static_cast<int>(side * 0.8 * d * 0.01 + side * 0.2);
}

void Tool3DMappingData::save(CParamFile& file) const
{
    file.description = kVersion;
    file.sets.RemoveAllSets();
    CParamSet* set = file.sets.AddNewSet();
    // These fill positions 0 to 4, which load relies on; the shared values follow.
    for (int32_t v : {shape, distance, horizontalAngle, verticalAngle, textureRepeat})
        set->Add(new CLongParam(v));
    addSurfaceParams(*set, *this);
}

void Tool3DMappingData::clampToRanges()
{
    shape = std::clamp(shape, 0, 7);
    clampSurfaceValues(*this);
    textureFile = Picture3D::cutPath(textureFile);
}

Tool3DMappingData::Load Tool3DMappingData::load(const CParamFile& file)
{
    if (file.description != kVersion)
        return Load::OtherVersion;
    Tool3DMappingData d;
    // Positions 5 and 8 hold a real and a text, so their slots are null and the loop must branch
    // off before using them.
    int32_t* longs[12] = {&d.shape,         &d.distance, &d.horizontalAngle, &d.verticalAngle,
                          &d.textureRepeat, nullptr,     &d.tileTexture,     &d.textureSource,
                          nullptr,          &d.colorRed, &d.colorGreen,      &d.colorBlue};
    for (size_t s = 0; s < file.sets.size(); ++s) {
        const CParamSet& set = *file.sets.at(s);
        // A shorter set leaves the remaining fields as the default or an earlier set left them;
        // entries past the twelfth are ignored.
        for (size_t i = 0; i < std::min<size_t>(set.size(), 12); ++i) {
            if (i == 5) {
                if (const CDoubleParam* v = set.doubleAt(i))
                    d.lightAngle = v->value;
            } else if (i == 8) {
                if (const CStringParam* v = set.textAt(i))
                    d.textureFile = v->value;
            } else if (const CLongParam* v = set.longAt(i)) {
                *longs[i] = v->value;
            }
        }
    }
    d.clampToRanges();
    d.showDocumentSize = 0;
    *this = std::move(d);
    return Load::Applied;
}

} // namespace QV

/*
 * Holds the settings of the 3D text tool and carries them between preset files, the texture
 * picture and the model. A preset is read into a fresh record and clamped, and only then replaces
 * the old values. The picture buffer belongs to the record and is freed by a load, so
 * rebuildPicture has to run before setupModel hands the pointer to the model. Preset values are
 * found by position, which ties the order in savePreset to the tables in loadPreset.
 */
#include "generators/text3d/Tool3DStringData.h"

#include <algorithm>
#include <cmath>

#include "generators/common/Picture3D.h"
#include "generators/common/SurfaceParams.h"
#include "generators/text3d/Tool3DString.h"
#include "ui/common/params/ParamFile.h"

namespace QV {

const char* const Tool3DStringData::kVersion = "ﾂｰﾙ 3D文字 ver 1.0";

namespace {

// These are the ranges Tool3DString::characterCodes documents, so text is cut at the same
// character boundaries at which it is later read.
bool leadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The value kinds of a preset set, by index.
enum class Kind { Text, Long, Double };
// Entry i must agree with the pointer tables in loadPreset: those hold null where the kind
// differs, so changing a kind here alone would write through a null pointer.
constexpr Kind kKinds[15] = {Kind::Text, Kind::Text, Kind::Long,   Kind::Long, Kind::Long,
                             Kind::Long, Kind::Long, Kind::Long,   Kind::Double, Kind::Long,
                             Kind::Long, Kind::Text, Kind::Long,   Kind::Long, Kind::Long};

} // namespace

Tool3DStringData::Tool3DStringData()
    : text("TarVelin2"), fontName("ＭＳ ゴシック"), italic(0), distance(50), horizontalAngle(0), verticalAngle(0),
      thickness(50), textureRepeat(4), lightAngle(-45.0), tileTexture(0), showDocumentSize(0), textureSource(1),
      colorRed(0xFFFF), colorGreen(0), colorBlue(0)
{
}

bool Tool3DStringData::operator==(const Tool3DStringData& o) const
{
    return text == o.text && fontName == o.fontName && textureFile == o.textureFile && italic == o.italic
           && distance == o.distance && horizontalAngle == o.horizontalAngle && verticalAngle == o.verticalAngle
           && thickness == o.thickness && textureRepeat == o.textureRepeat && lightAngle == o.lightAngle
           && tileTexture == o.tileTexture && textureSource == o.textureSource && colorRed == o.colorRed
           && colorGreen == o.colorGreen && colorBlue == o.colorBlue && textureWidth == o.textureWidth
           && textureHeight == o.textureHeight;
}

// Made on first use and kept until the program ends; callers share one record, so a change through
// the reference is seen by all of them.
Tool3DStringData& Tool3DStringData::current()
{
    static Tool3DStringData record;
    return record;
}

Tool3DStringData& Tool3DStringData::previewed()
{
    static Tool3DStringData record;
    return record;
}

// The text, the surface choice and the picture survive a reset. The picture's pointer and size go
// back together, since they describe one buffer.
void Tool3DStringData::restoreDefaults()
{
    const Tool3DStringData keep = *this;
    *this = Tool3DStringData();
    text = keep.text;
    textureSource = keep.textureSource;
    textureFile = keep.textureFile;
    colorRed = keep.colorRed;
    colorGreen = keep.colorGreen;
    colorBlue = keep.colorBlue;
    texturePixels = keep.texturePixels;
    textureWidth = keep.textureWidth;
    textureHeight = keep.textureHeight;
}

// The order of the calls is the format: text, font and six whole numbers fill positions 0 to 7,
// and addSurfaceParams continues from there.
void Tool3DStringData::savePreset(CParamFile& file) const
{
    file.description = kVersion;
    file.sets.RemoveAllSets();
    CParamSet* set = file.sets.AddNewSet();
    set->Add(new CStringParam(text));
    set->Add(new CStringParam(fontName));
    for (int32_t v : {italic, distance, horizontalAngle, verticalAngle, thickness, textureRepeat})
        set->Add(new CLongParam(v));
    addSurfaceParams(*set, *this);
}

Tool3DStringData::Load Tool3DStringData::loadPreset(const CParamFile& file)
{
    if (file.description != kVersion)
        return Load::OtherDescription;
    Tool3DStringData loaded;
    std::string* texts[15] = {&loaded.text, &loaded.fontName};
    texts[11] = &loaded.textureFile;
    int32_t* longs[15] = {nullptr, nullptr, &loaded.italic, &loaded.distance, &loaded.horizontalAngle,
                          &loaded.verticalAngle, &loaded.thickness, &loaded.textureRepeat, nullptr,
                          &loaded.tileTexture, &loaded.textureSource, nullptr, &loaded.colorRed,
                          &loaded.colorGreen, &loaded.colorBlue};
    // Sets are applied one over another, so where two hold the same position the later one wins.
    for (size_t s = 0; s < file.sets.size(); ++s) {
        const CParamSet& set = *file.sets.at(s);
        // A value of another kind, or missing, leaves what was there.
        for (size_t i = 0; i < 15 && i < set.size(); ++i) {
            switch (kKinds[i]) {
            case Kind::Text:
                if (const CStringParam* v = set.textAt(i))
                    *texts[i] = v->value;
                break;
            case Kind::Long:
                if (const CLongParam* v = set.longAt(i))
                    *longs[i] = v->value;
                break;
            case Kind::Double:
                if (const CDoubleParam* v = set.doubleAt(i))
                    loaded.lightAngle = v->value;
                break;
            }
        }
    }
    // File values are clamped before they reach the live record, and the old picture is freed
    // while its pointer is still at hand.
    loaded.clampValues();
    freePicture();
    *this = loaded;
    return Load::Applied;
}

void Tool3DStringData::clampValues()
{
    clampSurfaceValues(*this);
    thickness = clampTo(thickness, 1, 100);
    italic = clampTo(italic, 0, 1);
    text = cutText(text, kMaxTextBytes);
    textureFile = cutText(textureFile, kMaxPathBytes);
}

// Cuts at a character boundary or the first NUL. With a limit of 5, three two-byte characters end
// at 4, since the third would need 6 bytes; a lead byte without its trail is dropped.
std::string Tool3DStringData::cutText(const std::string& s, size_t limit)
{
    size_t end = 0;
    while (end < s.size() && s[end] != '\0') {
        const size_t step = leadByte(static_cast<uint8_t>(s[end])) ? 2 : 1;
        if (end + step > limit || end + step > s.size() || (step == 2 && s[end + 1] == '\0'))
            break;
        end += step;
    }
    return s.substr(0, end);
}

bool Tool3DStringData::pictureAllowed(const std::string& path)
{
    return !path.empty() && !Picture3D::pathRefused(path.c_str());
}

void Tool3DStringData::freePicture()
{
    delete[] texturePixels;
    texturePixels = nullptr;
    textureWidth = textureHeight = 0;
}

void Tool3DStringData::makeColourTexture()
{
    freePicture();
    const int n = kColourTextureSide * kColourTextureSide;
    texturePixels = new uint8_t[static_cast<size_t>(n) * 4];
    for (int i = 0; i < n; ++i) {
        texturePixels[4 * i] = static_cast<uint8_t>(colorRed >> 8);
        texturePixels[4 * i + 1] = static_cast<uint8_t>(colorGreen >> 8);
        texturePixels[4 * i + 2] = static_cast<uint8_t>(colorBlue >> 8);
        texturePixels[4 * i + 3] = 255;
    }
    textureWidth = textureHeight = kColourTextureSide;
}

// Either result leaves a picture in place: false means the file could not be used, and the colour
// fields then hold the drawing colour that fills the substitute.
bool Tool3DStringData::rebuildPicture(const PictureReader& load, Color16 drawing)
{
    if (textureSource != 0) {
        makeColourTexture();
        return true;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // The order matters: the path is checked before load is called, and w and h are known to be
    // positive before they are cast to unsigned and multiplied.
    const bool read = pictureAllowed(textureFile) && load && load(textureFile, w, h, rgba) && w > 0 && h > 0
                      && uint64_t(w) * uint64_t(h) * 4 <= kMaxPictureBytes
                      && rgba.size() >= size_t(w) * size_t(h) * 4;
    if (!read) {
        colorRed = drawing.r;
        colorGreen = drawing.g;
        colorBlue = drawing.b;
        makeColourTexture();
        return false;
    }
    freePicture();
    texturePixels = new uint8_t[size_t(w) * size_t(h) * 4];
    std::copy(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(size_t(w) * size_t(h) * 4), texturePixels);
    textureWidth = w;
    textureHeight = h;
    return true;
}

// A fifth of the side is fixed and the rest follows dist: a side of 1000 gives 200 at 0 and 600 at
// 50.
int Tool3DStringData::nominalSize(int side, int dist)
{
    return static_cast<int>(side * 0.8 * dist * 0.01 + side * 0.2);
}

void Tool3DStringData::setupModel(Tool3DString& model, int nominal, Color16 drawing) const
{
    // The angle moves the light on a circle of radius 1414.2135 in x and y; the default of -45
    // degrees puts it near (-1000, -1000, -1000).
    const double a = lightAngle * Tool3DString::kDegrees;
    const Color16 surface = textureSource == 1 ? Color16(static_cast<uint16_t>(colorRed),
                                                         static_cast<uint16_t>(colorGreen),
                                                         static_cast<uint16_t>(colorBlue), drawing.a)
                                               : drawing;
    // The model does not own texturePixels, so this record must keep the picture allocated for as
    // long as the model draws with it.
    model.setup(text, fontName, italic, nominal, nominal, textureWidth, textureHeight, texturePixels, tileTexture,
                textureRepeat, thickness, static_cast<float>(verticalAngle), static_cast<float>(horizontalAngle), 0.0f,
                static_cast<float>(1414.2135 * std::sin(a)), static_cast<float>(-1414.2135 * std::cos(a)), -1000.0f,
                surface);
}

} // namespace QV

#include "ui/palettes/text/TextSettings.h"

#include <cstring>

#include "ui/controls/MulDiv.h"
#include "ui/palettes/text/TextChars.h"

const char* const TextSettings::kDefaultFace = "ＭＳ Ｐ明朝";

namespace {

void putBlockInt(uint8_t* p, int32_t v)
{
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

int32_t getBlockInt(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A field read only up to its size: it ends at its first zero or its last
// byte, whichever comes first.
std::string getBlockField(const uint8_t* p, size_t size)
{
    size_t n = 0;
    while (n < size && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

} // namespace

bool TextSettings::writeBlock(uint8_t* out, size_t size) const
{
    if (!out || size != kBlockSize)
        return false;
    std::memset(out, 0, size);
    putBlockInt(out + 0, kDefaultResolution);
    // The face keeps its terminator; a longer name is cut on a character.
    const size_t face = textPrefixOnBoundary(faceName.data(), faceName.size(), kFaceBytes - 1, 128);
    std::memcpy(out + 4, faceName.data(), face);
    putBlockInt(out + 36, sizeTenths);
    putBlockInt(out + 40, sizePixels);
    putBlockInt(out + 44, lineSpacingPercent);
    putBlockInt(out + 48, lineSpacingPixels);
    putBlockInt(out + 52, charSpacingPercent);
    putBlockInt(out + 56, charSpacingPixels);
    putBlockInt(out + 60, bold);
    putBlockInt(out + 64, italic);
    putBlockInt(out + 68, antiAlias);
    putBlockInt(out + 72, alignment);
    // A text too long for the field keeps what fits, ending on a character.
    const size_t t = textPrefixOnBoundary(text.data(), text.size(), kTextBytes - 1, 128);
    std::memcpy(out + 76, text.data(), t);
    putBlockInt(out + 1100, sizeUnit);
    putBlockInt(out + 1104, preview);
    static_assert(1104 + 4 == kBlockSize);
    return true;
}

bool TextSettings::readBlock(const uint8_t* in, size_t size)
{
    if (!in || size != kBlockSize)
        return false;
    resolution = getBlockInt(in + 0);
    // The fields may lack their terminator: cut them at their last byte on
    // a character boundary.
    std::string face = getBlockField(in + 4, kFaceBytes);
    face.resize(textPrefixOnBoundary(face.data(), face.size(), face.size(), 128));
    faceName = face;
    sizeTenths = getBlockInt(in + 36);
    sizePixels = getBlockInt(in + 40);
    lineSpacingPercent = getBlockInt(in + 44);
    lineSpacingPixels = getBlockInt(in + 48);
    charSpacingPercent = getBlockInt(in + 52);
    charSpacingPixels = getBlockInt(in + 56);
    bold = getBlockInt(in + 60);
    italic = getBlockInt(in + 64);
    antiAlias = getBlockInt(in + 68);
    alignment = getBlockInt(in + 72);
    std::string t = getBlockField(in + 76, kTextBytes);
    t.resize(textPrefixOnBoundary(t.data(), t.size(), t.size(), 128));
    text = t;
    sizeUnit = getBlockInt(in + 1100);
    preview = getBlockInt(in + 1104);
    return true;
}

int32_t TextSettings::minTenths() const
{
    return kMinPixels * 720 / effectiveResolution();
}

int32_t TextSettings::maxTenths() const
{
    return kMaxPixels * 720 / effectiveResolution();
}

int32_t TextSettings::pixelsFromTenths(int32_t tenths) const
{
    return int32_t(int64_t(effectiveResolution()) * tenths / 720);
}

int32_t TextSettings::tenthsFromPixels(int32_t pixels) const
{
    return int32_t(int64_t(pixels) * 720 / effectiveResolution());
}

void TextSettings::computeSpacingPixels()
{
    lineSpacingPixels = mulDiv(sizePixels, lineSpacingPercent, 100);
    charSpacingPixels = mulDiv(sizePixels, charSpacingPercent, 100);
}

void TextSettings::resetToDefaults()
{
    faceName = kDefaultFace;
    charSet = 128;
    sizeTenths = kDefaultTenths;
    sizePixels = pixelsFromTenths(kDefaultTenths);
    lineSpacingPercent = lineSpacingPixels = 0;
    charSpacingPercent = charSpacingPixels = 0;
    bold = italic = antiAlias = 0;
    alignment = 0;
    sizeUnit = UnitPoints;
    preview = 0;
}

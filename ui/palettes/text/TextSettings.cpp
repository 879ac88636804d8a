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

// Text that fits the field with its terminator, cut on a character.
void putBlockText(uint8_t* p, const std::string& text, size_t size)
{
    std::memcpy(p, text.data(), textPrefixOnBoundary(text.data(), text.size(), size - 1, 128));
}

// A text field, which may lack its terminator, cut at its last byte on a
// character boundary.
std::string getBlockText(const uint8_t* p, size_t size)
{
    std::string text = getBlockField(p, size);
    text.resize(textPrefixOnBoundary(text.data(), text.size(), text.size(), 128));
    return text;
}

} // namespace

// The number fields after the face, each at its offset.
constexpr struct {
    size_t at;
    int32_t TextSettings::*field;
} kNumbers[] = {
    {36, &TextSettings::sizeTenths},         {40, &TextSettings::sizePixels},
    {44, &TextSettings::lineSpacingPercent}, {48, &TextSettings::lineSpacingPixels},
    {52, &TextSettings::charSpacingPercent}, {56, &TextSettings::charSpacingPixels},
    {60, &TextSettings::bold},               {64, &TextSettings::italic},
    {68, &TextSettings::antiAlias},          {72, &TextSettings::alignment},
    {1100, &TextSettings::sizeUnit},         {1104, &TextSettings::preview},
};
static_assert(1104 + 4 == TextSettings::kBlockSize);

bool TextSettings::writeBlock(uint8_t* out, size_t size) const
{
    if (!out || size != kBlockSize)
        return false;
    std::memset(out, 0, size);
    putBlockInt(out + 0, kDefaultResolution);
    // The face and the text keep their terminators; a longer one is cut on
    // a character.
    putBlockText(out + 4, faceName, kFaceBytes);
    putBlockText(out + 76, text, kTextBytes);
    for (const auto& n : kNumbers)
        putBlockInt(out + n.at, this->*n.field);
    return true;
}

bool TextSettings::readBlock(const uint8_t* in, size_t size)
{
    if (!in || size != kBlockSize)
        return false;
    resolution = getBlockInt(in + 0);
    faceName = getBlockText(in + 4, kFaceBytes);
    text = getBlockText(in + 76, kTextBytes);
    for (const auto& n : kNumbers)
        this->*n.field = getBlockInt(in + n.at);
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

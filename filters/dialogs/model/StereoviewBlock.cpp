/*
 * Converts the stereogram record to and from its byte form. Whether a name is present is told by
 * the length alone: exactly 16 bytes means none. A writer therefore asks sizeOf first and passes
 * that same size to write.
 */
#include "filters/dialogs/model/StereoviewBlock.h"

#include <cstring>

namespace QV::StereoviewBlock {

namespace {

void putInt(uint8_t* out, int32_t v)
{
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(u >> (8 * i));
}

int32_t getInt(const uint8_t* in)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(in[i]) << (8 * i);
    return int32_t(u);
}

} // namespace

int sizeOf(const FilterStereoviewParam& b)
{
    // A name of 5 bytes needs 16 + 5 + 1 = 22. An empty name still takes its NUL, 17 in all, which
    // keeps it apart from no name.
    return FilterStereoviewParam::kFixedBytes + (b.name ? int(b.name->size()) + 1 : 0);
}

bool write(const FilterStereoviewParam& b, uint8_t* out, int size)
{
    if (!out || size != sizeOf(b))
        return false;
    putInt(out, b.period);
    putInt(out + 4, b.ratio);
    putInt(out + 8, b.guideMarks);
    putInt(out + 12, b.texture);
    if (b.name) {
        std::memcpy(out + 16, b.name->data(), b.name->size());
        out[16 + b.name->size()] = 0;
    }
    return true;
}

bool read(const void* data, int size, FilterStereoviewParam& b)
{
    if (!data || size < FilterStereoviewParam::kFixedBytes)
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    const bool named = size > FilterStereoviewParam::kFixedBytes;
    // The name is checked in a local before the record is touched, so a refusal changes nothing.
    std::string text;
    if (named) {
        const auto* chars = reinterpret_cast<const char*>(in + 16);
        const size_t rest = size_t(size - FilterStereoviewParam::kFixedBytes);
        // The search stops at the end of the block, so a name without a NUL is taken whole.
        const void* nul = std::memchr(chars, 0, rest);
        const size_t n = nul ? size_t(static_cast<const char*>(nul) - chars) : rest;
        if (n > size_t(FilterStereoviewParam::kNameMax))
            return false;
        text.assign(chars, n);
    }
    b.period = getInt(in);
    b.ratio = getInt(in + 4);
    b.guideMarks = getInt(in + 8);
    b.texture = getInt(in + 12);
    // Without a name in the block, one left from earlier use of the record must be cleared.
    if (named)
        b.name = text;
    else
        b.name.reset();
    return true;
}

// The comparison covers the tag as well.
bool samePreview(const FilterStereoviewParam& a, const FilterStereoviewParam& b) { return a == b; }

} // namespace QV::StereoviewBlock

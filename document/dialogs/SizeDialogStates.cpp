/*
 * Turns the bytes of three dialog parameter blocks into checked fields and back. Each read hands
 * readExactBlock a lambda that decodes the words, so a block of the wrong length touches no field.
 * Each write lists the fields in the word order its read uses, and the two must change together.
 */
#include "document/dialogs/SizeDialogStates.h"

#include <algorithm>

#include "document/dialogs/SizeUnits.h"
#include "document/dialogs/StateWords.h"

using namespace statewords;

namespace {

// The five words every size block holds from word `first` on: the width and
// height, their units and the resolution.
template <class State>
void readSizeFields(State& s, const uint8_t* p, size_t first)
{
    // Sizes end in 1..8000 and the resolution in 1..2880, so a stored width of -5 becomes 1. A
    // unit other than exactly 1 falls back to 0, pixels.
    s.width = sizeunits::clampPixels(int32At(p, first));
    s.height = sizeunits::clampPixels(int32At(p, first + 1));
    s.widthUnit = flag(int32At(p, first + 2));
    s.heightUnit = flag(int32At(p, first + 3));
    s.resolution = sizeunits::clampDpi(int32At(p, first + 4));
}

} // namespace

// putInts writes as many words as its list has, so these word counts must match the lists in the
// write methods.
static_assert(NewDocSizeState::kSize == 8 * 4);
static_assert(EditSizeState::kSize == 6 * 4);
static_assert(EditSizeDpiState::kSize == 7 * 4);

StateRead NewDocSizeState::read(const void* bytes, size_t length)
{
    return readExactBlock(bytes, length, kSize, [this](const uint8_t* p) {
        // Both refusable words are tested before the first assignment; a later test would leave
        // the state half changed.
        const int32_t type = int32At(p, 5), back = int32At(p, 7);
        if (type < 0 || type >= kTypeCount || back < 0 || back >= kBackgroundCount)
            return StateRead::Refused;
        readSizeFields(*this, p, 0);
        imageType = type;
        sizePreset = indexOr0(int32At(p, 6), sizeunits::kPresetCount - 1);
        background = back;
        return StateRead::Ok;
    });
}

void NewDocSizeState::write(uint8_t (&out)[kSize]) const
{
    putInts(out, {width, height, widthUnit, heightUnit, resolution, imageType, sizePreset, background});
}

StateRead EditSizeState::read(const void* bytes, size_t length)
{
    return readExactBlock(bytes, length, kSize, [this](const uint8_t* p) {
        // The anchor takes word 0 here, which moves the shared size fields to words 1..5.
        anchor = indexOr0(int32At(p, 0), 8);
        readSizeFields(*this, p, 1);
    });
}

void EditSizeState::write(uint8_t (&out)[kSize]) const
{
    putInts(out, {anchor, width, height, widthUnit, heightUnit, resolution});
}

StateRead EditSizeDpiState::read(const void* bytes, size_t length)
{
    return readExactBlock(bytes, length, kSize, [this](const uint8_t* p) {
        readSizeFields(*this, p, 0);
        keepProportions = flag(int32At(p, 5));
        keepPixelSize = flag(int32At(p, 6));
    });
}

void EditSizeDpiState::write(uint8_t (&out)[kSize]) const
{
    putInts(out, {width, height, widthUnit, heightUnit, resolution, keepProportions, keepPixelSize});
}

#pragma once
// The parameter blocks of the new-document, image-size and resolution
// dialogs: little-endian int32 fields, taken only at their exact length,
// every value checked before use.
#include <cstddef>
#include <cstdint>
#include <type_traits>

enum class StateRead { Ok, WrongLength, Refused };

// A block of exactly `size` bytes goes to `take`, which reads its fields
// (and answers Refused or Ok where the block can be refused); a block of
// another length, or none, changes nothing.
template <class Take>
StateRead readExactBlock(const void* bytes, size_t length, size_t size, Take take)
{
    if (!bytes || length != size)
        return StateRead::WrongLength;
    const auto* p = static_cast<const uint8_t*>(bytes);
    if constexpr (std::is_void_v<decltype(take(p))>) {
        take(p);
        return StateRead::Ok;
    } else {
        return take(p);
    }
}

struct NewDocSizeState {
    static constexpr size_t kSize = 32;
    static constexpr int32_t kTypeCount = 3;         // 8-bit, 16-bit, the layered preset
    static constexpr int32_t kBackgroundCount = 3;   // white, background colour, transparent
    int32_t width = 640;
    int32_t height = 480;
    int32_t widthUnit = 0;
    int32_t heightUnit = 0;
    int32_t resolution = 72;
    int32_t imageType = 0;
    int32_t sizePreset = 0;
    int32_t background = 0;

    // Sizes and resolution are clamped, units and preset fall back to 0; an
    // image type or background outside its list refuses the block and
    // leaves this state as it was.
    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    bool operator==(const NewDocSizeState&) const = default;
};

struct EditSizeState {
    static constexpr size_t kSize = 24;
    int32_t anchor = 0;
    int32_t width = 640;
    int32_t height = 480;
    int32_t widthUnit = 0;
    int32_t heightUnit = 0;
    int32_t resolution = 72;

    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    bool operator==(const EditSizeState&) const = default;
};

struct EditSizeDpiState {
    static constexpr size_t kSize = 28;
    int32_t width = 640;
    int32_t height = 480;
    int32_t widthUnit = 0;
    int32_t heightUnit = 0;
    int32_t resolution = 72;
    int32_t keepProportions = 1;
    int32_t keepPixelSize = 0;

    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    bool operator==(const EditSizeDpiState&) const = default;
};

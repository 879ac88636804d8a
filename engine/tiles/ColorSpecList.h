#pragma once
// The channel descriptors of a node: four entries inline, the rest in an array.
#include "engine/tiles/Array.h"
#include "engine/tiles/ColorSpec.h"

namespace QV {

class ColorSpecList {
public:
    static constexpr int kInline = 4;

    explicit ColorSpecList(int index = 0);
    ColorSpecList(const ColorSpecList&) = default;
    // Copies the entries (names duplicated); the current index is the
    // caller's to copy.
    ColorSpecList& operator=(const ColorSpecList& other);

    void add(const ColorSpec& entry);
    ColorSpec& at(int i) { return i < inlineCount ? inlineEntries[i] : overflow[i - inlineCount]; }
    const ColorSpec& at(int i) const
    {
        return i < inlineCount ? inlineEntries[i] : overflow[i - inlineCount];
    }
    int count() const { return inlineCount + overflow.count(); }
    // Destroys the array part; the inline entries are left to the next add.
    void clear();
    // Three colour entries red, green, blue; current index 0.
    void setDefaults();

    int inlineCount = 0;
    ColorSpec inlineEntries[kInline];
    Array<ColorSpec> overflow;
    int currentIndex = 0;
};

} // namespace QV

/*
 * Defines the values that can stand in the engine's status list. Each class reports a kind, and
 * addInfo asks the listed entries through isReplacedBy whether an incoming kind may take their
 * place. Empty entries yield to everything, the colour classes yield to one another, and the rest
 * yield to their own kind. The list owns its entries and deletes them through the base class.
 */
#pragma once
// Status values: what the host shows about the pointer. The engine keeps a
// short list of them; a new value takes the place of the entry it replaces.
#include <cstdint>

#include "engine/tools/Pinsel.h"

namespace QV {

class PinselInfo {
public:
    enum Kind : int {
        // Lies outside the colour range tested by PinselColourInfo.
        KindEmpty = -1,
        KindRGB = 1,
        KindCMYK = 2,
        KindGray = 3,
        KindPoint = 4,
        KindPoint1 = 5,
        KindPoint2 = 6,
        KindDist = 7,
        KindSize = 8,
        KindSizeSrc = 9,
        KindSizeDst = 10,
        KindRate = 11,
        KindDegree = 12,
        KindMove = 13,
        KindR = 15,
    };

    PinselInfo() = default;
    // Entries are held by pointer with a single owner, so copying is ruled out.
    PinselInfo(const PinselInfo&) = delete;
    PinselInfo& operator=(const PinselInfo&) = delete;
    // Must be virtual, because clearInfo and addInfo delete entries through a base pointer.
    virtual ~PinselInfo() = default;

    virtual int kind() const = 0;
    // Calls the virtual kind, so a subclass that overrides kind alone is replaced by its own kind
    // without further code.
    virtual bool isReplacedBy(int k) const { return k == kind(); }
    // Null when the value has no label.
    virtual const char* label() const { return nullptr; }

    uint8_t show = 1;
};

// A placeholder that reserves a slot; clearInfo fills the list with these and addInfo overwrites
// them.
class Pinsel::InfoEmpty : public PinselInfo {
public:
    int kind() const override { return KindEmpty; }
    bool isReplacedBy(int) const override { return true; }
};

// The colour kinds replace each other: the pixel under the pointer takes
// one entry whatever its format.
class PinselColourInfo : public PinselInfo {
public:
    // Relies on the RGB, CMYK and gray kinds staying consecutive, 1 to 3; a kind inserted between
    // them would also count as a colour.
    bool isReplacedBy(int k) const override { return k >= KindRGB && k <= KindGray; }
};

class Pinsel::InfoRGB : public PinselColourInfo {
public:
    InfoRGB(uint16_t r, uint16_t g, uint16_t b) : red(r), green(g), blue(b) {}
    int kind() const override { return KindRGB; }
    const char* label() const override { return "RGB色"; }
    // Alpha starts at the full 16-bit value, as the constructor takes only the three colours.
    uint16_t red, green, blue, alpha = 0xFFFF;
};

class Pinsel::InfoCMYK : public PinselColourInfo {
public:
    InfoCMYK(uint16_t c, uint16_t m, uint16_t y, uint16_t k) : values{c, m, y, k} {}
    int kind() const override { return KindCMYK; }
    const char* label() const override { return "CMYK色"; }
    // Kept in the order cyan, magenta, yellow, black.
    uint16_t values[4];
    int32_t tail = -1;
};

// Used for a plane's single sample, including the 0 shown where nothing covers the pixel.
class Pinsel::InfoGray : public PinselColourInfo {
public:
    explicit InfoGray(uint16_t v) : value(v) {}
    int kind() const override { return KindGray; }
    const char* label() const override { return "階調"; }
    uint16_t value;
};

// Also the base of the point-like values below, which reuse its coordinate pair for distances,
// sizes and rates.
class Pinsel::InfoPoint : public PinselInfo {
public:
    explicit InfoPoint(const TmpPoint<float>& p) : point(p) {}
    int kind() const override { return KindPoint; }
    const char* label() const override { return "座標"; }
    TmpPoint<float> point;
};

// A point-like value of one kind and label.
template <int K>
class PinselPointInfo : public Pinsel::InfoPoint {
public:
    // Keeps the pointer without copying the text, so the label must outlive the object; the
    // classes below pass literals.
    PinselPointInfo(const TmpPoint<float>& p, const char* text) : InfoPoint(p), text_(text) {}
    // Overriding the inherited kind keeps entries apart: a start point (5) does not push out the
    // pointer position (4).
    int kind() const override { return K; }
    const char* label() const override { return text_; }

private:
    const char* text_;
};

class Pinsel::InfoPoint1 : public PinselPointInfo<PinselInfo::KindPoint1> {
public:
    explicit InfoPoint1(const TmpPoint<float>& p) : PinselPointInfo(p, "始点") {}
};
class Pinsel::InfoPoint2 : public PinselPointInfo<PinselInfo::KindPoint2> {
public:
    explicit InfoPoint2(const TmpPoint<float>& p) : PinselPointInfo(p, "終点") {}
};
class Pinsel::InfoDist : public PinselPointInfo<PinselInfo::KindDist> {
public:
    explicit InfoDist(const TmpPoint<float>& d) : PinselPointInfo(d, "距離") {}
};
// Holds the size twice: as floats in point for code that treats it as a point, and as exact
// integers. A float cannot hold every integer above 16777216.
class Pinsel::InfoSize : public PinselPointInfo<PinselInfo::KindSize> {
public:
    InfoSize(int32_t w, int32_t h)
        : PinselPointInfo(TmpPoint<float>(static_cast<float>(w), static_cast<float>(h)), "ｻｲｽﾞ"), width(w),
          height(h)
    {
    }
    int32_t width;
    int32_t height;
};
class Pinsel::InfoSizeSrc : public PinselPointInfo<PinselInfo::KindSizeSrc> {
public:
    explicit InfoSizeSrc(const TmpPoint<float>& p) : PinselPointInfo(p, "元ｻｲｽﾞ") {}
};
class Pinsel::InfoSizeDst : public PinselPointInfo<PinselInfo::KindSizeDst> {
public:
    explicit InfoSizeDst(const TmpPoint<float>& p) : PinselPointInfo(p, "現ｻｲｽﾞ") {}
};
class Pinsel::InfoRate : public PinselPointInfo<PinselInfo::KindRate> {
public:
    explicit InfoRate(const TmpPoint<float>& p) : PinselPointInfo(p, "倍率") {}
};
class Pinsel::InfoMove : public PinselPointInfo<PinselInfo::KindMove> {
public:
    explicit InfoMove(const TmpPoint<float>& p) : PinselPointInfo(p, "移動量") {}
};

// Derives from PinselInfo directly, since it carries one number and has no use for a point.
class Pinsel::InfoDegree : public PinselInfo {
public:
    explicit InfoDegree(float a) : degrees(a) {}
    int kind() const override { return KindDegree; }
    const char* label() const override { return "角度"; }
    float degrees;
};

// A single length, likewise outside the point template.
class Pinsel::InfoR : public PinselInfo {
public:
    explicit InfoR(float r) : radius(r) {}
    int kind() const override { return KindR; }
    const char* label() const override { return "半径"; }
    float radius;
};

} // namespace QV

#pragma once
// A mark that shows the selection: a point square, a handle line or a
// selected curve. Each owns one feedback shape.
#include <cstdint>

#include "engine/tiles/TmpPoint.h"

namespace QV {
class GStroke;
}

namespace QV::FStroke {

class Pt;
class UnitBez;

class Guide {
public:
    enum Kind : int32_t { KindPt = 1, KindBez = 2, KindLine = 3 };

    Guide() = default;
    Guide(const Guide&) = delete;
    Guide& operator=(const Guide&) = delete;
    virtual ~Guide();

    virtual int32_t kind() const = 0;
    // other is of the same kind.
    virtual bool equals(const Guide& other) const = 0;
    // The same elements, positions read again, a new shape.
    virtual Guide* clone() const = 0;

    // Same kind and equal.
    bool sameAs(const Guide& other) const { return kind() == other.kind() && equals(other); }

    GStroke* shape = nullptr;
};

class GuidePt : public Guide {
public:
    GuidePt(Pt* point, uint8_t isFilled);
    int32_t kind() const override { return KindPt; }
    bool equals(const Guide& other) const override;
    Guide* clone() const override { return new GuidePt(element, filled); }

    TmpPoint<float> pos;
    Pt* element;
    uint8_t filled;
};

class GuideLine : public Guide {
public:
    GuideLine(Pt* anchorPoint, Pt* handlePoint);
    int32_t kind() const override { return KindLine; }
    bool equals(const Guide& other) const override;
    Guide* clone() const override { return new GuideLine(anchor, handle); }

    TmpPoint<float> anchorPos;
    TmpPoint<float> handlePos;
    Pt* anchor;
    Pt* handle;
};

class GuideBez : public Guide {
public:
    explicit GuideBez(UnitBez* u);
    int32_t kind() const override { return KindBez; }
    bool equals(const Guide& other) const override;
    Guide* clone() const override { return new GuideBez(unit); }

    TmpPoint<float> pos[4];
    UnitBez* unit;
};

} // namespace QV::FStroke

#pragma once
// Float feedback shapes drawn by inversion over a view. A shape is either
// in image coordinates or anchored: then its geometry is in screen pixels
// around the anchor's screen position and keeps its size at every zoom.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/FRect.h"
#include "engine/tiles/String.h"
#include "engine/tiles/TmpPoint.h"
#include "engine/tiles/TmpPolyPolygon.h"
#include "engine/tiles/TmpPolygon.h"

namespace QV {

class GStroke : public OverlayItem {
public:
    enum TypeCode : int32_t {
        TypeLine = 3,
        TypeOval = 4,
        TypeRect = 5,
        TypePolygon = 6,
        TypePolyPolygon = 7,
        TypeString = 8,
        TypeBezier = 9,
    };

    GStroke() = default;
    GStroke(const GStroke&) = delete;
    GStroke& operator=(const GStroke&) = delete;
    ~GStroke() override = default;

    virtual int32_t typeCode() const = 0;
    // Image extent: the anchor alone for an anchored shape.
    virtual FRect bounds() const;
    // The geometry as stored.
    virtual FRect shapeBounds() const { return FRect(); }
    // Same class and geometry; tag -1, not anchored.
    GStroke* clone() const override = 0;
    virtual void translate(const TmpPoint<float>&) {}

    // A clone that keeps tag, anchor and anchored flag.
    GStroke* duplicate() const;
    void setAnchor(const TmpPoint<float>& point, int32_t newTag);

    // The 8-by-8 screen-pixel box of a handle marker around its point.
    static const FRect& markerRect();

    int32_t tag = -1;
    TmpPoint<float> anchor;
    uint8_t anchored = 0;
};

class GStrokeLine : public GStroke {
public:
    GStrokeLine(const TmpPoint<float>& s, const TmpPoint<float>& e) : start(s), end(e) {}

    int32_t typeCode() const override { return TypeLine; }
    FRect shapeBounds() const override;
    GStrokeLine* clone() const override;
    void translate(const TmpPoint<float>& d) override;

    TmpPoint<float> start;
    TmpPoint<float> end;
};

// Rectangle and oval share their geometry: a rectangle and the fill byte
// (1: solid without outline, 0: outline only).
class GStrokeFramed : public GStroke {
public:
    FRect shapeBounds() const override { return rect; }
    void translate(const TmpPoint<float>& d) override;

    FRect rect;
    uint8_t fill = 0;
};

class GStrokeRect : public GStrokeFramed {
public:
    GStrokeRect(const TmpPoint<float>& first, const TmpPoint<float>& second, uint8_t fillByte);
    GStrokeRect(const FRect& r, uint8_t fillByte);

    // A marker box anchored at the point with the tag.
    static GStrokeRect* newMarker(const TmpPoint<float>& point, uint8_t fillByte, int32_t tag);

    int32_t typeCode() const override { return TypeRect; }
    GStrokeRect* clone() const override;
};

class GStrokeOval : public GStrokeFramed {
public:
    explicit GStrokeOval(const FRect& r, uint8_t fillByte = 0);

    int32_t typeCode() const override { return TypeOval; }
    GStrokeOval* clone() const override;
};

class GStrokePolygon : public GStroke, public TmpPolygon<float> {
public:
    GStrokePolygon(const TmpPolygon<float>& polygon, uint8_t fillByte);

    int32_t typeCode() const override { return TypePolygon; }
    FRect shapeBounds() const override { return TmpPolygon<float>::bounds(); }
    GStrokePolygon* clone() const override;
    void translate(const TmpPoint<float>& d) override { TmpPolygon<float>::translate(d); }

    uint8_t fill = 0;
};

class GStrokePolyPolygon : public GStroke, public TmpPolyPolygon<float> {
public:
    GStrokePolyPolygon(const TmpPolyPolygon<float>& contours, uint8_t fillByte);

    int32_t typeCode() const override { return TypePolyPolygon; }
    FRect shapeBounds() const override;
    GStrokePolyPolygon* clone() const override;
    void translate(const TmpPoint<float>& d) override { TmpPolyPolygon<float>::translate(d); }

    uint8_t fill = 0;
};

class GStrokeString : public GStroke, public String {
public:
    GStrokeString(const char* text, const TmpPoint<float>& topLeft) : String(text), position(topLeft) {}

    int32_t typeCode() const override { return TypeString; }
    GStrokeString* clone() const override;
    void translate(const TmpPoint<float>& d) override;

    TmpPoint<float> position;
};

} // namespace QV

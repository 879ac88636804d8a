#pragma once
// The tools' settings records: fixed little-endian layouts that the
// tool-box macro steps carry and that make up the panel's state record.
// Each record is a plain struct whose one table of fields (offset,
// member, option) serves reading, writing and the mapping onto the
// panel's options; gap bytes are written as zero. The options' ranges
// and defaults are the options' own (limitOptions, ToolOptions).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ui/palettes/ToolSettings.h"

namespace toolrec {

// Field access by offset, one direction each.
class Writer {
public:
    explicit Writer(uint8_t* out) : p_(out) {}
    void u8(size_t at, const uint8_t& v) { p_[at] = v; }
    void u16(size_t at, const uint16_t& v) { put(at, v, 2); }
    void i32(size_t at, const int32_t& v) { put(at, uint32_t(v), 4); }
    void f32(size_t at, const float& v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put(at, bits, 4);
    }

private:
    void put(size_t at, uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            p_[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    uint8_t* p_;
};

class Reader {
public:
    explicit Reader(const uint8_t* in) : p_(in) {}
    void u8(size_t at, uint8_t& v) { v = p_[at]; }
    void u16(size_t at, uint16_t& v) { v = uint16_t(get(at, 2)); }
    void i32(size_t at, int32_t& v) { v = int32_t(get(at, 4)); }
    void f32(size_t at, float& v)
    {
        const uint32_t bits = get(at, 4);
        std::memcpy(&v, &bits, 4);
    }

private:
    uint32_t get(size_t at, int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(p_[at + size_t(i)]) << (8 * i);
        return v;
    }
    const uint8_t* p_;
};

// A field as wide as its member, in either direction.
template <class IO, class T>
void value(IO& io, size_t at, T& v)
{
    using V = std::remove_const_t<T>;
    if constexpr (std::is_same_v<V, uint8_t>)
        io.u8(at, v);
    else if constexpr (std::is_same_v<V, uint16_t>)
        io.u16(at, v);
    else if constexpr (std::is_same_v<V, int32_t>)
        io.i32(at, v);
    else
        io.f32(at, v);
}

// A record's fields: fields(f) calls f(offset, member, option) for
// each, in the order of their offsets; every operation below walks it.
using O = ToolOptions;

struct EncodeField {
    Writer w;
    template <class T, class U> void operator()(size_t at, const T& m, U O::*) { value(w, at, m); }
};
struct DecodeField {
    Reader r;
    template <class T, class U> void operator()(size_t at, T& m, U O::*) { value(r, at, m); }
};
struct TakeField {
    const ToolOptions& o;
    template <class T, class U> void operator()(size_t, T& m, U O::*option) { m = T(o.*option); }
};
// The options are limited after every give (CmdPanelTools::Set...).
struct GiveField {
    ToolOptions& o;
    template <class T, class U> void operator()(size_t, const T& m, U O::*option) { o.*option = U(m); }
};

// Fields that overlap, run past the record, stand out of order or unaligned.
template <class R>
constexpr bool laidOut()
{
    R r{};
    size_t end = 0;
    bool ok = true;
    r.fields([&](size_t at, auto& m, auto) {
        ok = ok && at >= end && at % sizeof m == 0;
        end = at + sizeof m;
    });
    return ok && end <= R::kSize;
}

// The options a rectangle's, an ellipse's or the line's shape maps.
struct ShapeOptions {
    uint8_t O::*origin;
    int32_t O::*constraint;
    float O::*width;
    float O::*height;
};
inline constexpr ShapeOptions kBoxShape{&O::shapeFromCentre, &O::shapeConstraint, &O::fixedWidth, &O::fixedHeight};
inline constexpr ShapeOptions kLineShape{&O::lineFromCentre, &O::lineConstraint, &O::lineWidth, &O::lineHeight};

} // namespace toolrec

// Every record: its members, then TOOLREC(its size, its table of fields:
// f(offset, member, &O::option) for each, in the order of their offsets).
#define TOOLREC(size, ...)                                                          \
    static constexpr size_t kSize = size;                                           \
    template <class F> constexpr void fields(F&& f)                                 \
    {                                                                               \
        using namespace toolrec;                                                    \
        __VA_ARGS__                                                                 \
    }                                                                               \
    void take(const ToolOptions& o) { fields(toolrec::TakeField{o}); }              \
    void give(ToolOptions& o) const                                                 \
    {                                                                               \
        auto copy = *this;                                                          \
        copy.fields(toolrec::GiveField{o});                                         \
    }                                                                               \
    void encode(uint8_t* out) const                                                 \
    {                                                                               \
        std::memset(out, 0, kSize);                                                 \
        auto copy = *this;                                                          \
        copy.fields(toolrec::EncodeField{toolrec::Writer(out)});                    \
    }                                                                               \
    void decode(const uint8_t* in) { fields(toolrec::DecodeField{toolrec::Reader(in)}); }

// The shape at the head of a record (four fields, sixteen bytes).
struct ShapeFields {
    uint8_t origin = 0;
    int32_t constraint = 0;
    float width = 0, height = 0;
    template <class F> constexpr void fields(F&& f, const toolrec::ShapeOptions& to)
    {
        f(0, origin, to.origin); f(4, constraint, to.constraint); f(8, width, to.width); f(12, height, to.height);
    }
};

// The paint's opacity and blend, where a record carries them.
struct PaintFields {
    uint16_t opacity = 0;
    int32_t blendMode = 0;
    template <class F> constexpr void fields(F&& f, size_t opacityAt, size_t blendAt)
    {
        f(opacityAt, opacity, &toolrec::O::paintOpacity); f(blendAt, blendMode, &toolrec::O::paintBlendMode);
    }
};

// A rectangle's or an ellipse's record: the box shape, its corners (a
// radius or a count, the option's own type) and the tool's two fields.
template <class Corner, Corner ToolOptions::*cornerOption>
struct SelectionBoxRecord {
    ShapeFields shape;
    Corner corner = 0;
    int32_t feather = 0, function = 0;
    TOOLREC(28,
            shape.fields(f, kBoxShape); f(16, corner, cornerOption); f(20, feather, &O::selectionFeather);
            f(24, function, &O::selectionFunction);)
};
struct SelRectSettings : SelectionBoxRecord<float, &ToolOptions::cornerRadius> {};
struct SelEllipseSettings : SelectionBoxRecord<int32_t, &ToolOptions::cornerCount> {};

template <class Corner, Corner ToolOptions::*cornerOption>
struct PaintBoxRecord {
    ShapeFields shape;
    Corner corner = 0;
    PaintFields paint;
    TOOLREC(28, shape.fields(f, kBoxShape); f(16, corner, cornerOption); paint.fields(f, 20, 24);)
};
struct RectShapeSettings : PaintBoxRecord<float, &ToolOptions::cornerRadius> {};
struct EllipseShapeSettings : PaintBoxRecord<int32_t, &ToolOptions::cornerCount> {};

// A drawing filter's record: its level (strength, brightness, divisor) and
// its opacity.
template <auto levelOption, uint16_t ToolOptions::*opacityOption>
struct FilterToolRecord {
    int32_t level = 0;
    uint16_t opacity = 0;
    TOOLREC(8, f(0, level, levelOption); f(4, opacity, opacityOption);)
};
struct WaterDropSettings : FilterToolRecord<&ToolOptions::waterDropStrength, &ToolOptions::waterDropOpacity> {};
struct IlluminationSettings
    : FilterToolRecord<&ToolOptions::illuminationBrightness, &ToolOptions::illuminationOpacity> {};
struct SharpenSettings : FilterToolRecord<&ToolOptions::sharpenStrength, &ToolOptions::sharpenOpacity> {};
struct MosaicSettings : FilterToolRecord<&ToolOptions::mosaicDivisor, &ToolOptions::mosaicOpacity> {};

// A tool whose one setting is a single field (an opacity, the smudge's mix).
template <class T, T ToolOptions::*option>
struct OneFieldRecord {
    T value = 0;
    TOOLREC(sizeof(T), f(0, value, option);)
};
struct AirbrushSettings : OneFieldRecord<uint16_t, &ToolOptions::airbrushOpacity> {};
struct MonoSettings : OneFieldRecord<uint16_t, &ToolOptions::monoOpacity> {};
struct StampSettings : OneFieldRecord<int32_t, &ToolOptions::stampOpacity> {};
struct SmudgeSettings : OneFieldRecord<int32_t, &ToolOptions::smudgeMix> {};

struct SelPolygonSettings {
    int32_t input = 0;
    uint8_t drag = 0;
    int32_t feather = 0, function = 0;
    TOOLREC(16,
            f(0, input, &O::polygonInput); f(4, drag, &O::polygonDrag); f(8, feather, &O::selectionFeather);
            f(12, function, &O::selectionFunction);)
};

struct LassoSettings {
    int32_t input = 0;
    uint8_t drag = 0, mode = 0;
    int32_t tolerance = 0, feather = 0, function = 0, antiAlias = 0;
    TOOLREC(24,
            f(0, input, &O::lassoInput); f(4, drag, &O::lassoDrag); f(5, mode, &O::lassoMode);
            f(8, tolerance, &O::lassoTolerance); f(12, feather, &O::selectionFeather);
            f(16, function, &O::selectionFunction); f(20, antiAlias, &O::lassoAntiAlias);)
};

struct MagicWandSettings {
    int32_t input = 0, tolerance = 0, function = 0, antiAlias = 0;
    TOOLREC(16,
            f(0, input, &O::floodInput); f(4, tolerance, &O::floodTolerance); f(8, function, &O::wandFunction);
            f(12, antiAlias, &O::floodAntiAlias);)
};

struct BrushSettings {
    int32_t direction = 0, step = 0;
    PaintFields paint;
    TOOLREC(16, f(0, direction, &O::brushDirection); f(4, step, &O::brushStep); paint.fields(f, 8, 12);)
};

struct PolygonFillSettings {
    int32_t input = 0;
    uint8_t drag = 0;
    PaintFields paint;
    TOOLREC(12, f(0, input, &O::polygonInput); f(4, drag, &O::polygonDrag); paint.fields(f, 6, 8);)
};

struct PaintCanSettings {
    int32_t input = 0, source = 0, tolerance = 0;
    PaintFields paint;
    int32_t antiAlias = 0;
    TOOLREC(24,
            f(0, input, &O::floodInput); f(4, source, &O::bucketSource); f(8, tolerance, &O::floodTolerance);
            paint.fields(f, 12, 16); f(20, antiAlias, &O::floodAntiAlias);)
};

struct PolygonSettings {
    int32_t input = 0;
    uint8_t drag = 0, closed = 0;
    uint16_t opacity = 0;
    TOOLREC(8,
            f(0, input, &O::polygonInput); f(4, drag, &O::polygonDrag); f(5, closed, &O::polygonClosed);
            f(6, opacity, &O::paintOpacity);)
};

struct LineSettings {
    ShapeFields shape;
    PaintFields paint;
    TOOLREC(24, shape.fields(f, kLineShape); paint.fields(f, 16, 20);)
};

struct EraserSettings {
    int32_t shape = 0, mode = 0;
    uint16_t opacity = 0;
    TOOLREC(12, f(0, shape, &O::eraserShape); f(4, mode, &O::eraserMode); f(8, opacity, &O::eraserOpacity);)
};

struct ImageHoseSettings {
    int32_t mode = 0;
    float sizeFluctuation = 0, startScale = 0, endScale = 0, penStep = 0;
    uint16_t startOpacity = 0;
    float positionFluctuation = 0;
    int32_t divisions = 0, flag = 0;
    TOOLREC(36,
            f(0, mode, &O::hoseMode); f(4, sizeFluctuation, &O::hoseSizeFluctuation);
            f(8, startScale, &O::hoseStartScale); f(12, endScale, &O::hoseEndScale); f(16, penStep, &O::hosePenStep);
            f(20, startOpacity, &O::hoseStartOpacity); f(24, positionFluctuation, &O::hosePositionFluctuation);
            f(28, divisions, &O::hoseDivisions); f(32, flag, &O::hoseFlag);)
};

struct QuarterArcSettings {
    PaintFields paint;
    TOOLREC(8, paint.fields(f, 0, 4);)
};

struct ArcSettings {
    uint8_t connected = 0;
    PaintFields paint;
    TOOLREC(8, f(0, connected, &O::arcConnected); paint.fields(f, 2, 4);)
};

#undef TOOLREC

// Every record, in the order of the panel state.
#define TV_TOOL_RECORDS(X)                                                                              \
    X(SelRectSettings) X(SelEllipseSettings) X(SelPolygonSettings) X(LassoSettings) X(MagicWandSettings) \
    X(BrushSettings) X(AirbrushSettings) X(StampSettings) X(RectShapeSettings) X(EllipseShapeSettings) \
    X(PolygonFillSettings) X(PaintCanSettings) X(WaterDropSettings) X(SmudgeSettings) X(PolygonSettings) \
    X(LineSettings) X(EraserSettings) X(IlluminationSettings) X(SharpenSettings) X(MonoSettings) \
    X(MosaicSettings) X(ImageHoseSettings) X(QuarterArcSettings) X(ArcSettings)

namespace toolrec {
// Every value within the ranges the tools accept (records come from files).
void limitOptions(ToolOptions& o);

} // namespace toolrec

#pragma once
// The tools' settings records: fixed little-endian layouts that the
// tool-box macro steps carry and that make up the panel's state record.
// Each record is a plain struct, mapped onto the panel's options and
// written and read field by field; gap bytes are written as zero.
#include <cstddef>
#include <cstdint>
#include <cstring>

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

} // namespace toolrec

// Every record: kSize, its fields, take (from the options), give (into
// them) and layout (its fields at their offsets).
#define TOOLREC_CODEC                                                    \
    void encode(uint8_t* out) const                                      \
    {                                                                    \
        std::memset(out, 0, kSize);                                      \
        toolrec::Writer w(out);                                                   \
        auto copy = *this;                                               \
        copy.layout(w);                                                  \
    }                                                                    \
    void decode(const uint8_t* in)                                       \
    {                                                                    \
        toolrec::Reader r(in);                                                    \
        layout(r);                                                       \
    }

struct ShapeFields {
    uint8_t origin = 0;
    int32_t constraint = 0;
    float width = 0, height = 0;
};

struct SelRectSettings {
    static constexpr size_t kSize = 28;
    ShapeFields shape;
    float cornerRadius = 0;
    int32_t feather = 0, function = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io)
    {
        io.u8(0, shape.origin); io.i32(4, shape.constraint); io.f32(8, shape.width); io.f32(12, shape.height);
        io.f32(16, cornerRadius); io.i32(20, feather); io.i32(24, function);
    }
    TOOLREC_CODEC
};

struct SelEllipseSettings {
    static constexpr size_t kSize = 28;
    ShapeFields shape;
    int32_t cornerCount = 0;
    int32_t feather = 0, function = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io)
    {
        io.u8(0, shape.origin); io.i32(4, shape.constraint); io.f32(8, shape.width); io.f32(12, shape.height);
        io.i32(16, cornerCount); io.i32(20, feather); io.i32(24, function);
    }
    TOOLREC_CODEC
};

struct SelPolygonSettings {
    static constexpr size_t kSize = 16;
    int32_t input = 0;
    uint8_t drag = 0;
    int32_t feather = 0, function = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, input); io.u8(4, drag); io.i32(8, feather); io.i32(12, function); }
    TOOLREC_CODEC
};

struct LassoSettings {
    static constexpr size_t kSize = 24;
    int32_t input = 0;
    uint8_t drag = 0, mode = 0;
    int32_t tolerance = 0, feather = 0, function = 0, antiAlias = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io)
    {
        io.i32(0, input); io.u8(4, drag); io.u8(5, mode); io.i32(8, tolerance); io.i32(12, feather);
        io.i32(16, function); io.i32(20, antiAlias);
    }
    TOOLREC_CODEC
};

struct MagicWandSettings {
    static constexpr size_t kSize = 16;
    int32_t input = 0, tolerance = 0, function = 0, antiAlias = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, input); io.i32(4, tolerance); io.i32(8, function); io.i32(12, antiAlias); }
    TOOLREC_CODEC
};

struct BrushSettings {
    static constexpr size_t kSize = 16;
    int32_t direction = 0, step = 0;
    uint16_t opacity = 0;
    int32_t blendMode = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, direction); io.i32(4, step); io.u16(8, opacity); io.i32(12, blendMode); }
    TOOLREC_CODEC
};

struct AirbrushSettings {
    static constexpr size_t kSize = 2;
    uint16_t opacity = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.u16(0, opacity); }
    TOOLREC_CODEC
};

struct StampSettings {
    static constexpr size_t kSize = 4;
    int32_t opacity = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, opacity); }
    TOOLREC_CODEC
};

struct RectShapeSettings {
    static constexpr size_t kSize = 28;
    ShapeFields shape;
    float cornerRadius = 0;
    uint16_t opacity = 0;
    int32_t blendMode = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io)
    {
        io.u8(0, shape.origin); io.i32(4, shape.constraint); io.f32(8, shape.width); io.f32(12, shape.height);
        io.f32(16, cornerRadius); io.u16(20, opacity); io.i32(24, blendMode);
    }
    TOOLREC_CODEC
};

struct EllipseShapeSettings {
    static constexpr size_t kSize = 28;
    ShapeFields shape;
    int32_t cornerCount = 0;
    uint16_t opacity = 0;
    int32_t blendMode = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io)
    {
        io.u8(0, shape.origin); io.i32(4, shape.constraint); io.f32(8, shape.width); io.f32(12, shape.height);
        io.i32(16, cornerCount); io.u16(20, opacity); io.i32(24, blendMode);
    }
    TOOLREC_CODEC
};

struct PolygonFillSettings {
    static constexpr size_t kSize = 12;
    int32_t input = 0;
    uint8_t drag = 0;
    uint16_t opacity = 0;
    int32_t blendMode = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, input); io.u8(4, drag); io.u16(6, opacity); io.i32(8, blendMode); }
    TOOLREC_CODEC
};

struct PaintCanSettings {
    static constexpr size_t kSize = 24;
    int32_t input = 0, source = 0, tolerance = 0;
    uint16_t opacity = 0;
    int32_t blendMode = 0, antiAlias = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io)
    {
        io.i32(0, input); io.i32(4, source); io.i32(8, tolerance); io.u16(12, opacity); io.i32(16, blendMode);
        io.i32(20, antiAlias);
    }
    TOOLREC_CODEC
};

struct WaterDropSettings {
    static constexpr size_t kSize = 8;
    int32_t strength = 0;
    uint16_t opacity = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, strength); io.u16(4, opacity); }
    TOOLREC_CODEC
};

struct SmudgeSettings {
    static constexpr size_t kSize = 4;
    int32_t mix = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, mix); }
    TOOLREC_CODEC
};

struct PolygonSettings {
    static constexpr size_t kSize = 8;
    int32_t input = 0;
    uint8_t drag = 0, closed = 0;
    uint16_t opacity = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, input); io.u8(4, drag); io.u8(5, closed); io.u16(6, opacity); }
    TOOLREC_CODEC
};

struct LineSettings {
    static constexpr size_t kSize = 24;
    ShapeFields shape;
    uint16_t opacity = 0;
    int32_t blendMode = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io)
    {
        io.u8(0, shape.origin); io.i32(4, shape.constraint); io.f32(8, shape.width); io.f32(12, shape.height);
        io.u16(16, opacity); io.i32(20, blendMode);
    }
    TOOLREC_CODEC
};

struct EraserSettings {
    static constexpr size_t kSize = 12;
    int32_t shape = 0, mode = 0;
    uint16_t opacity = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, shape); io.i32(4, mode); io.u16(8, opacity); }
    TOOLREC_CODEC
};

struct IlluminationSettings {
    static constexpr size_t kSize = 8;
    int32_t brightness = 0;
    uint16_t opacity = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, brightness); io.u16(4, opacity); }
    TOOLREC_CODEC
};

struct SharpenSettings {
    static constexpr size_t kSize = 8;
    int32_t strength = 0;
    uint16_t opacity = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, strength); io.u16(4, opacity); }
    TOOLREC_CODEC
};

struct MonoSettings {
    static constexpr size_t kSize = 2;
    uint16_t opacity = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.u16(0, opacity); }
    TOOLREC_CODEC
};

struct MosaicSettings {
    static constexpr size_t kSize = 8;
    int32_t divisor = 0;
    uint16_t opacity = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.i32(0, divisor); io.u16(4, opacity); }
    TOOLREC_CODEC
};

struct ImageHoseSettings {
    static constexpr size_t kSize = 36;
    int32_t mode = 0;
    float sizeFluctuation = 0, startScale = 0, endScale = 0, penStep = 0;
    uint16_t startOpacity = 0;
    float positionFluctuation = 0;
    int32_t divisions = 0, flag = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io)
    {
        io.i32(0, mode); io.f32(4, sizeFluctuation); io.f32(8, startScale); io.f32(12, endScale); io.f32(16, penStep);
        io.u16(20, startOpacity); io.f32(24, positionFluctuation); io.i32(28, divisions); io.i32(32, flag);
    }
    TOOLREC_CODEC
};

struct QuarterArcSettings {
    static constexpr size_t kSize = 8;
    uint16_t opacity = 0;
    int32_t blendMode = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.u16(0, opacity); io.i32(4, blendMode); }
    TOOLREC_CODEC
};

struct ArcSettings {
    static constexpr size_t kSize = 8;
    uint8_t connected = 0;
    uint16_t opacity = 0;
    int32_t blendMode = 0;
    void take(const ToolOptions& o);
    void give(ToolOptions& o) const;
    template <class IO> void layout(IO& io) { io.u8(0, connected); io.u16(2, opacity); io.i32(4, blendMode); }
    TOOLREC_CODEC
};

#undef TOOLREC_CODEC

// Every record, in the order of the panel state.
#define TV_TOOL_RECORDS(X)                                                                              \
    X(SelRectSettings) X(SelEllipseSettings) X(SelPolygonSettings) X(LassoSettings) X(MagicWandSettings) \
    X(BrushSettings) X(AirbrushSettings) X(StampSettings) X(RectShapeSettings) X(EllipseShapeSettings)  \
    X(PolygonFillSettings) X(PaintCanSettings) X(WaterDropSettings) X(SmudgeSettings) X(PolygonSettings) \
    X(LineSettings) X(EraserSettings) X(IlluminationSettings) X(SharpenSettings) X(MonoSettings)         \
    X(MosaicSettings) X(ImageHoseSettings) X(QuarterArcSettings) X(ArcSettings)

namespace toolrec {
// Every value within the ranges the tools accept (records come from files).
void limitOptions(ToolOptions& o);

} // namespace toolrec

#pragma once
// A rectangular work area of 16-bit values that stays one value until
// something writes into it.
#include "engine/tiles/Primitives.h"
#include "engine/tiles/Rect.h"

#include <cstddef>
#include <cstdint>

namespace QV {

class MaskBuffer {
public:
    uint16_t* data = nullptr;   // width * height samples, or null while uniform
    uint16_t value = 0;
    int width = 0;
    int height = 0;
    uint8_t changed = 0;

    MaskBuffer(int w, int h, uint16_t v) : value(v), width(w > 0 ? w : 0), height(h > 0 ? h : 0) {}
    MaskBuffer(const MaskBuffer& other);
    MaskBuffer& operator=(const MaskBuffer& other);
    ~MaskBuffer() { delete[] data; }

    int64_t sampleCount() const { return static_cast<int64_t>(width) * height; }
    bool hasSamples() const { return data != nullptr; }

    // Gives a uniform buffer its samples; a failure leaves it as it was.
    void expand()
    {
        if (data)
            return;
        int64_t n = sampleCount();
        uint16_t* p = new uint16_t[n > 0 ? static_cast<size_t>(n) : 1];
        for (int64_t i = 0; i < n; ++i)
            p[i] = value;
        data = p;
        changed = 1;
    }
    void freeData()
    {
        delete[] data;
        data = nullptr;
    }

    // Drops the samples and keeps one value.
    void setUniform(uint16_t v)
    {
        freeData();
        value = v;
    }
    // Becomes uniform when changed and every sample equals the first;
    // clears the changed flag. True when it collapsed.
    bool compact();

    uint16_t at(int x, int y) const { return data ? data[static_cast<int64_t>(y) * width + x] : value; }

    void scale(uint16_t v);
    // Becomes the w x h part of source at (sx, sy) as source.scale(v) would
    // leave it, without scaling the rest: a sample's result depends on the
    // partner scale pairs it with. The part must lie inside source.
    void copyScaled(const MaskBuffer& source, int sx, int sy, int w, int h, uint16_t v);
    void multiply(const MaskBuffer& other);
    void copyRect(int sx, int sy, int dx, int dy, int w, int h, const MaskBuffer& source);
    void merge(int sx, int sy, int dx, int dy, int cx, int cy, int w, int h,
               const MaskBuffer& source, const MaskBuffer& coverage);
    void accumulate(int sx, int sy, int dx, int dy, int ox, int oy, int w, int h,
                    const MaskBuffer& source, MaskBuffer& output, bool update);
    void setRect(int ox, int oy, bool set, int left, int top, int right, int bottom);

    // The same with the engine's points and rectangles.
    void copyRect(const Point& s, const Point& d, int w, int h, const MaskBuffer& source)
    {
        copyRect(s.x, s.y, d.x, d.y, w, h, source);
    }
    void merge(const Point& s, const Point& d, const Point& c, int w, int h, const MaskBuffer& source,
               const MaskBuffer& coverage)
    {
        merge(s.x, s.y, d.x, d.y, c.x, c.y, w, h, source, coverage);
    }
    void accumulate(const Point& s, const Point& d, const Point& o, int w, int h, const MaskBuffer& source,
                    MaskBuffer& output, bool update)
    {
        accumulate(s.x, s.y, d.x, d.y, o.x, o.y, w, h, source, output, update);
    }
    void setRect(const Point& origin, const Rect& r)
    {
        setRect(origin.x, origin.y, r.isSet(), r.left, r.top, r.right, r.bottom);
    }
};

} // namespace QV

// Gradient bitmaps from raw bytes: the ramp's settings, the shape, the
// geometry (zero and non-finite values included) and the strip flags, then a
// few blocks. The ramp is kept short so that every input ends quickly.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/gradient/GradationRamp.h"
#include "engine/geometry/gradient/GradientFeedback.h"
#include "engine/tiles/Err.h"
#include "fuzz/FuzzBytes.h"

// Sets up one gradient bitmap, asks it for three blocks at origins from the input, then collects
// the feedback strokes for the same two points. The ramp, shape and geometry are in place before
// the first block is asked for. An engine Err on the way ends the run quietly, and any other
// exception escapes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace QV;
    fuzzing::ByteStream in{data, size};
    const int w = 1 + in.byte() % 300, h = 1 + in.byte() % 300;
    const uint8_t flags = in.byte();
    const int shape = in.byte() % 9;   // 8: out of range
    const int rampMode = in.byte();
    uint16_t ends[6];
    for (uint16_t& v : ends)
        v = in.word();
    const Color16 a{ends[0], ends[1], ends[2], 0xFFFF}, b{ends[3], ends[4], ends[5], 0xFFFF};
    const uint8_t thereAndBack = in.byte() & 1;
    const float profile = in.raw(), ratio = in.raw();
    const int repetitions = in.byte() % 9, shrink = in.byte() % 6, model = in.byte() % 6;
    const int base = in.word() % 300;
    FBitmapGrad::PointF first(in.raw(), in.raw()), second(in.raw(), in.raw());
    try {
        FBitmapGrad g(w, h, 1);
        g.setRamp(makeGradationRamp(ChannelValues(a), ChannelValues(b), thereAndBack, profile, ratio, repetitions,
                                    shrink, model, base));
        g.shape = shape;
        g.rampMode = rampMode;
        g.smooth = flags & 1;
        // Without this bit the bitmap keeps the geometry it was built with, while addFeedback
        // still gets the two points.
        if (flags & 2)
            g.setGeometry(first, second);
        for (int i = 0; i < 3; ++i) {
            // The cast makes words from 0x8000 up negative, so each coordinate runs from -511 to
            // 511 and can lie outside the bitmap: 0xFFFF gives -1.
            const Point origin(static_cast<int16_t>(in.word()) % 512, static_cast<int16_t>(in.word()) % 512);
            PixBlkList list;
            PixBlk16 coverage;
            g.getBlocks(list, origin);
            g.generateBlock(coverage, origin);
            g.classifyGenerated(origin);
        }
        Array<GStroke*> outline;
        addFeedback(g, outline, first, second);
        // The array holds plain pointers, so the strokes are deleted one by one.
        for (int i = 0; i < outline.count(); ++i)
            delete outline[i];
    } catch (const Err&) {
    }
    return 0;
}

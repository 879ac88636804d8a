// Geometry operations on a small node with a mask, with raw parameters:
// mirrors, quarter turns, free rotation, quadrilaterals, scaled and reduced
// copies. Finite corners are kept near the node so that every input ends
// quickly; values that are not finite pass through unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/transform/Flip.h"
#include "engine/geometry/transform/FreeRotation.h"
#include "engine/geometry/transform/QuadTransform.h"
#include "engine/geometry/transform/QuarterTurns.h"
#include "engine/geometry/transform/ReducedCopies.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/tiles/Err.h"
#include "fuzz/FuzzBytes.h"

namespace {

// fmod keeps the sign and leaves a magnitude below 400, so 1000 becomes 200 and -1000 becomes
// -200.
float nearNode(float v) { return std::isfinite(v) ? std::fmod(v, 400.0f) : v; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace QV;
    fuzzing::ByteStream in{data, size};
    const int w = 1 + in.byte() % 200, h = 1 + in.byte() % 200;
    // One byte steers the whole run: bit 0 picks the channel depth, bit 1 the mask's visibility,
    // and bits 2 to 4 serve as the switches of the chosen operation.
    const uint8_t flags = in.byte();
    std::unique_ptr<FBitmapRGB> node(FBitmapRGB::create(w, h, true, false, (flags & 1) ? 16 : 8));
    if (!node)
        return 0;
    // Every seventh row gets one sample in each channel, side by side: at y = 7 and w = 50 they
    // land in columns 41, 42 and 43. The remainder keeps them inside narrow nodes.
    for (int y = 0; y < h; y += 7)
        for (int c = 0; c < 3; ++c)
            node->channel(c)->setValueAt(Point((y * 13 + c) % w, y), in.word(), false);
    node->mask->setValueAt(Point(in.byte() % w, in.byte() % h), in.word(), false);
    node->mask->setVisible((flags & 2) != 0);
    // An Err is an accepted way for an operation to refuse its parameters; an exception of another
    // type still ends the run. Results are owned by out, so they are freed on either way out.
    try {
        std::unique_ptr<FBitmap> out;
        switch (in.byte() % 7) {
        case 0: flip(node.get(), flags & 4, flags & 8, flags & 16); break;
        case 1: out.reset(rotated90(node.get(), in.byte(), flags & 4)); break;
        case 2: out.reset(rotatedCopy(node.get(), in.raw(), in.raw(), flags & 4, flags & 8, nullptr)); break;
        case 3: {
            TmpPoint<float> q[4];
            for (auto& p : q)
                p = TmpPoint<float>(nearNode(in.raw()), nearNode(in.raw()));
            out.reset(quadCopy(node.get(), q, true, flags & 8, nullptr));
            break;
        }
        case 4: {
            // Sizes run from 0 to 300, so empty targets are tried as well as enlargements.
            const int nw = in.word() % 301, nh = in.word() % 301;
            out.reset(scaledCopy(node.get(), nw, nh, flags & 4, in.byte() % 3, nullptr));
            break;
        }
        case 5: out.reset(reducedRGB(node.get(), 1 + in.byte() % 8, nullptr, flags & 8)); break;
        default: out.reset(thumbnail(node.get(), 1 + in.byte() % 130, 1 + in.byte() % 130)); break;
        }
    } catch (const Err&) {
    }
    return 0;
}

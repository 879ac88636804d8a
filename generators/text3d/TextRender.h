#pragma once
// The 3D text's final render at the document's scale: the primitives are
// scanned once, the drawn area's rows are shaded in bands on every core
// (each band runs every primitive in drawing order, so the bytes never
// depend on the worker count), and the letters become a layer cropped to
// what was drawn, placed where they were drawn on the document.
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/Rect.h"

namespace QV {

class Tool3DString;

// Bytes left uninitialised by resize: the bands clear their own rows.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

class TextRender {
public:
    using Bytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

    static constexpr int kBandRows = 64;
    static constexpr int kMaxSide = 32767;
    static constexpr int64_t kMaxArea = int64_t(1) << 30;

    enum class Status {
        Drawn,      // a layer
        Empty,      // nothing was drawn: no layer
        Refused,    // the drawn area is too large: nothing allocated
        Cancelled,  // stopped between bands: no layer
    };

    // The drawn pixels before the layer is made: the rows of the output's
    // area `area` (inclusive), four bytes R, G, B, A a pixel.
    struct Pixels {
        Status status = Status::Empty;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        Bytes rgba;
        // The largest memory the render held at once, in bytes.
        uint64_t peakBytes = 0;
    };

    // Renders the model as it was set up (curves in 8 pieces, no pumping).
    // cancelled is polled between groups of bands; rowsDone gets the rows
    // finished so far out of the area's height.
    static Pixels renderPixels(Tool3DString& model, const std::function<bool()>& cancelled,
                               const std::function<void(int done, int total)>& rowsDone);

    struct Result {
        Status status = Status::Empty;
        std::unique_ptr<FBitmapRGB> layer;
        uint64_t peakBytes = 0;
    };
    // The final render into a layer cropped to the non-zero alpha, placed
    // on a document of docWidth x docHeight as the centred output square
    // would be.
    static Result render(Tool3DString& model, int docWidth, int docHeight, const std::function<bool()>& cancelled,
                         const std::function<void(int done, int total)>& rowsDone);
};

} // namespace QV

#include "filters/engines/artistic/FilterOilpicture.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <vector>

#include "engine/bitmap/Cache.h"
#include "engine/tiles/CrtRand.h"
#include "engine/tiles/DrawModulo.h"
#include "filters/engines/artistic/PaintPoint.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

struct Offset {
    int8_t dx, dy;
};

// Per dab shape: the lit side's points, then the dark side's, in drawing order.
struct DabShape {
    int8_t count;
    Offset lit[5];
    Offset dark[5];
};

constexpr DabShape kShapes[4] = {
    {3, {{0, -1}, {-1, -1}, {-1, 0}}, {{0, 1}, {1, 1}, {1, 0}}},
    {5, {{0, -2}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}}, {{0, 2}, {0, 1}, {1, 1}, {1, 0}, {1, -1}}},
    {3, {{-1, 0}, {0, -1}, {1, -1}}, {{-1, 1}, {0, 1}, {1, 0}}},
    {3, {{-1, -1}, {0, -1}, {1, 0}}, {{-1, 0}, {0, 1}, {1, 1}}},
};

} // namespace

int32_t FilterOilpictureWithData::strokeSizeFor(int touch)
{
    const int a = touch <= 1 ? 1 : touch;
    return a < 10 ? a + 2 : 12;
}

FilterOilpictureWithData::FilterOilpictureWithData(int touch) { strokeSize = strokeSizeFor(touch); }

namespace {

// A dab that draws: where the generator stood before its strokes, and the
// picked point.
struct Dab {
    uint32_t state;
    int32_t x, y;
};

// Rows of the strips the dabs are sorted into; a dab reaches at most
// 12 + 4 rows, so it falls in one strip or two.
constexpr int kStripRows = 32;
// How many dabs ahead the picked points are fetched.
constexpr uint32_t kAhead = 8;

} // namespace

// The dabs are drawn in two steps. First the generator runs through the
// whole sequence once, keeping for each dab that draws where the generator
// stood; a dab that draws takes 3 S numbers, skipped with one jump. Then each
// strip of rows replays only the dabs that reach it and keeps only the points
// inside it: every pixel sees the same dabs in the same order as one pass
// over the sequence gives, and strips run on every worker.
bool FilterOilpicture::processBuffer(Pinsel* engine, const Rect& rect, int strideArg, int, const Point&, uint16_t*,
                                     int channels, uint16_t* const* source, uint16_t* sourceMask,
                                     uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    if (channels != 3)
        return true;
    const int W = rect.right - rect.left + 1, H = rect.bottom - rect.top + 1;
    if (W <= 0 || H <= 0)
        return true;
    const int S = strokeSize < 3 ? 3 : strokeSize > 12 ? 12 : strokeSize;
    const int64_t N = static_cast<int64_t>(W) * H / 9;
    const DrawModulo modW(W), modH(H), modS(S);
    // The generator's step taken 3 S times at once.
    uint32_t jumpA = 1, jumpC = 0;
    for (int k = 0; k < 3 * S; ++k) {
        jumpA *= 214013u;
        jumpC = jumpC * 214013u + 2531011u;
    }
    // Rows a dab at y reaches: strokes from y - S/2 to y + S - 1 - S/2, and
    // the shapes two rows either side.
    const int reachUp = S / 2 + 2, reachDown = S - 1 - S / 2 + 2;
    const int strips = (H + kStripRows - 1) / kStripRows;

    std::vector<Dab> dabs;
    std::vector<uint32_t> perStrip(static_cast<size_t>(strips) + 1, 0);
    auto firstStrip = [&](int y) { return std::max(0, y - reachUp) / kStripRows; };
    auto lastStrip = [&](int y) { return std::min(H - 1, y + reachDown) / kStripRows; };
    beginProgress(engine, static_cast<int>(N / 16));
    CrtRand random;
    std::exception_ptr stopped;
    try {
        for (int64_t i = 1; i < N; ++i) {
            const int y = modH.of(random.next());
            const int x = modW.of(random.next());
            const size_t from = static_cast<size_t>(y) * strideArg + x;
            const uint16_t m = sourceMask ? sourceMask[from] : 0xFFFF;
            if (m != 0) {
                dabs.push_back({random.state(), x, y});
                for (int s = firstStrip(y); s <= lastStrip(y); ++s)
                    ++perStrip[static_cast<size_t>(s) + 1];
                random.seed(random.state() * jumpA + jumpC);
            }
            if (i % 16 == 0)
                stepProgress(engine, 1);
        }
    } catch (...) {
        // A stop leaves the dabs picked so far drawn, as one pass would.
        stopped = std::current_exception();
    }
    for (int s = 0; s < strips; ++s)
        perStrip[static_cast<size_t>(s) + 1] += perStrip[static_cast<size_t>(s)];
    // Each strip's dabs in order, read one after the other by its worker.
    std::vector<Dab> order(perStrip.back());
    {
        std::vector<uint32_t> next(perStrip.begin(), perStrip.end() - 1);
        for (const Dab& dab : dabs)
            for (int s = firstStrip(dab.y); s <= lastStrip(dab.y); ++s)
                order[next[static_cast<size_t>(s)]++] = dab;
    }
    dabs = std::vector<Dab>();

    ParallelRows::run(strips, 1, [&](int first, int last) {
        // Points already given their final value in this strip.
        std::vector<uint8_t> done;
        for (int strip = first; strip <= last; ++strip) {
            const int top = strip * kStripRows, bottom = std::min(H, top + kStripRows) - 1;
            done.assign(static_cast<size_t>(bottom - top + 1) * W, 0);
            auto put = [&](int x, int y, const uint16_t* c, uint16_t m) {
                if (x < 0 || y < top || x >= W || y > bottom)
                    return;
                uint8_t& seen = done[static_cast<size_t>(y - top) * W + x];
                if (seen)
                    return;
                seen = 1;
                paintPoint(destination, destinationMask, static_cast<size_t>(y) * strideArg + x, c, m);
            };
            // Every point takes the value of the last dab that writes it, so
            // the strip's dabs run backwards, each point taking only its
            // first write.
            const uint32_t begin = perStrip[static_cast<size_t>(strip)];
            for (uint32_t k = perStrip[static_cast<size_t>(strip) + 1]; k-- > begin;) {
                const Dab& dab = order[k];
                // The picked points a few dabs on come from anywhere in the
                // strip's rows: fetched ahead.
                if (k >= begin + kAhead) {
                    const Dab& next = order[k - kAhead];
                    const size_t ahead = static_cast<size_t>(next.y) * strideArg + next.x;
                    if (sourceMask)
                        __builtin_prefetch(sourceMask + ahead);
                    for (int c = 0; c < 3; ++c)
                        __builtin_prefetch(source[c] + ahead);
                }
                const size_t from = static_cast<size_t>(dab.y) * strideArg + dab.x;
                const uint16_t m = sourceMask ? sourceMask[from] : 0xFFFF;
                const uint16_t lit[3] = {source[0][from], source[1][from], source[2][from]};
                const uint16_t dark[3] = {darker(lit[0]), darker(lit[1]), darker(lit[2])};
                int tx[12], ty[12], shapeOf[12];
                CrtRand strokes(dab.state);
                for (int j = 0; j < S; ++j) {
                    ty[j] = dab.y + modS.of(strokes.next()) - S / 2;
                    tx[j] = dab.x + modS.of(strokes.next()) - S / 2;
                    shapeOf[j] = strokes.next() & 3;
                }
                for (int j = S - 1; j >= 0; --j) {
                    const DabShape& shape = kShapes[shapeOf[j]];
                    for (int p = shape.count - 1; p >= 0; --p)
                        put(tx[j] + shape.dark[p].dx, ty[j] + shape.dark[p].dy, dark, m);
                    for (int p = shape.count - 1; p >= 0; --p)
                        put(tx[j] + shape.lit[p].dx, ty[j] + shape.lit[p].dy, lit, m);
                    put(tx[j], ty[j], lit, m);
                }
            }
        }
    });
    if (stopped)
        std::rethrow_exception(stopped);
    markChanged(rect);
    endProgress(engine);
    return true;
}

} // namespace QV

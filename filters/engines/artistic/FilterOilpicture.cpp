#include "filters/engines/artistic/FilterOilpicture.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <vector>

#include "engine/bitmap/Cache.h"
#include "engine/tiles/CrtRand.h"
#include "engine/tiles/DrawModulo.h"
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

// A dab that draws is kept as where the generator stood before its strokes:
// its two draws before that give the picked point back, the step being
// undone by the inverse of the multiplier.
constexpr uint32_t inverseOf(uint32_t a)
{
    uint32_t x = a;   // right in 3 bits for an odd a; each step doubles them
    for (int i = 0; i < 5; ++i)
        x *= 2u - a * x;
    return x;
}
constexpr uint32_t kUndoStep = inverseOf(214013u);
static_assert(kUndoStep * 214013u == 1u);

struct Picked {
    int x, y;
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

    auto pickedOf = [&](uint32_t state) {
        const uint32_t before = (state - 2531011u) * kUndoStep;
        return Picked{modW.of(static_cast<int>((state >> 16) & 0x7FFF)),
                      modH.of(static_cast<int>((before >> 16) & 0x7FFF))};
    };
    std::vector<uint32_t> dabs;
    dabs.reserve(static_cast<size_t>(std::max<int64_t>(N, 0)));
    std::vector<uint32_t> perStrip(static_cast<size_t>(strips) + 1, 0);
    auto firstStrip = [&](int y) { return std::max(0, y - reachUp) / kStripRows; };
    auto lastStrip = [&](int y) { return std::min(H - 1, y + reachDown) / kStripRows; };
    beginProgress(engine, static_cast<int>(N / 16));
    CrtRand random;
    // The picked points are spread over the whole mask: the generator is
    // run kAhead dabs ahead, as if every dab drew, to fetch their opacity
    // early; a dab that does not draw starts that run over.
    CrtRand ahead;
    int64_t aheadAt = 1;   // the dab the look-ahead generator stands before
    auto fetchAhead = [&](int64_t upTo) {
        for (; aheadAt < upTo && aheadAt < N; ++aheadAt) {
            const int y = modH.of(ahead.next());
            const int x = modW.of(ahead.next());
            __builtin_prefetch(sourceMask + static_cast<size_t>(y) * strideArg + x);
            ahead.seed(ahead.state() * jumpA + jumpC);
        }
    };
    std::exception_ptr stopped;
    try {
        for (int64_t i = 1; i < N; ++i) {
            if (sourceMask)
                fetchAhead(i + kAhead);
            const int y = modH.of(random.next());
            const int x = modW.of(random.next());
            const size_t from = static_cast<size_t>(y) * strideArg + x;
            const uint16_t m = sourceMask ? sourceMask[from] : 0xFFFF;
            if (m == 0) {
                ahead.seed(random.state());
                aheadAt = i + 1;
            } else {
                dabs.push_back(random.state());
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
    std::vector<uint32_t> order(perStrip.back());
    {
        std::vector<uint32_t> next(perStrip.begin(), perStrip.end() - 1);
        for (const uint32_t dab : dabs) {
            const int y = pickedOf(dab).y;
            for (int s = firstStrip(y); s <= lastStrip(y); ++s)
                order[next[static_cast<size_t>(s)]++] = dab;
        }
    }
    dabs = std::vector<uint32_t>();

    ParallelRows::run(strips, 1, [&](int first, int last) {
        // The strip's points as packed colour and opacity, 0 until a dab
        // gives a point its final value (a drawing dab's opacity is never
        // 0); one slot past the rows takes the points outside the strip.
        std::vector<uint64_t> cells;
        for (int strip = first; strip <= last; ++strip) {
            const int top = strip * kStripRows, rows = std::min(H, top + kStripRows) - top;
            const size_t outside = static_cast<size_t>(rows) * W;
            cells.assign(outside + 1, 0);
            // Every point takes the value of the last dab that writes it, so
            // the strip's dabs run backwards, each point taking only its
            // first write. Whether a point is taken is a select, not a jump:
            // it is too random to predict.
            auto put = [&](int x, int y, uint64_t value) {
                const bool in = static_cast<unsigned>(x) < static_cast<unsigned>(W) &&
                                static_cast<unsigned>(y - top) < static_cast<unsigned>(rows);
                uint64_t& cell = cells[in ? static_cast<size_t>(y - top) * W + x : outside];
                cell |= value & (uint64_t(0) - uint64_t(cell == 0));
            };
            const uint32_t begin = perStrip[static_cast<size_t>(strip)];
            for (uint32_t k = perStrip[static_cast<size_t>(strip) + 1]; k-- > begin;) {
                const uint32_t state = order[k];
                const Picked dab = pickedOf(state);
                // The picked points a few dabs on come from anywhere in the
                // strip's rows: fetched ahead.
                if (k >= begin + kAhead) {
                    const Picked next = pickedOf(order[k - kAhead]);
                    const size_t ahead = static_cast<size_t>(next.y) * strideArg + next.x;
                    if (sourceMask)
                        __builtin_prefetch(sourceMask + ahead);
                    for (int c = 0; c < 3; ++c)
                        __builtin_prefetch(source[c] + ahead);
                }
                const size_t from = static_cast<size_t>(dab.y) * strideArg + dab.x;
                const uint64_t m = sourceMask ? sourceMask[from] : 0xFFFF;
                const uint16_t r = source[0][from], g = source[1][from], b = source[2][from];
                const uint64_t lit = r | uint64_t(g) << 16 | uint64_t(b) << 32 | m << 48;
                const uint64_t dark = darker(r) | uint64_t(darker(g)) << 16 | uint64_t(darker(b)) << 32 | m << 48;
                int tx[12], ty[12], shapeOf[12];
                CrtRand strokes(state);
                for (int j = 0; j < S; ++j) {
                    ty[j] = dab.y + modS.of(strokes.next()) - S / 2;
                    tx[j] = dab.x + modS.of(strokes.next()) - S / 2;
                    shapeOf[j] = strokes.next() & 3;
                }
                for (int j = S - 1; j >= 0; --j) {
                    const DabShape& shape = kShapes[shapeOf[j]];
                    for (int p = shape.count - 1; p >= 0; --p)
                        put(tx[j] + shape.dark[p].dx, ty[j] + shape.dark[p].dy, dark);
                    for (int p = shape.count - 1; p >= 0; --p)
                        put(tx[j] + shape.lit[p].dx, ty[j] + shape.lit[p].dy, lit);
                    put(tx[j], ty[j], lit);
                }
            }
            for (int y = 0; y < rows; ++y) {
                const uint64_t* line = cells.data() + static_cast<size_t>(y) * W;
                const size_t at = static_cast<size_t>(top + y) * strideArg;
                for (int x = 0; x < W; ++x) {
                    const uint64_t v = line[x];
                    if (v == 0)
                        continue;
                    destination[0][at + x] = static_cast<uint16_t>(v);
                    destination[1][at + x] = static_cast<uint16_t>(v >> 16);
                    destination[2][at + x] = static_cast<uint16_t>(v >> 32);
                    if (destinationMask)
                        destinationMask[at + x] = static_cast<uint16_t>(v >> 48);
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

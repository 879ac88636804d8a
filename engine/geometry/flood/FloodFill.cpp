/*
 * Spreads from a start pixel through its side neighbours while they resemble a reference, writing
 * 0xFFFF for the target, with an optional soft rim. floodFill picks the reference and mode, turns
 * away a start that does not match and runs a FloodContext. The context takes seeds from a
 * first-in first-out queue, and step tests one neighbour, writes it and queues it in turn. Tiles
 * get a record on first contact, holding match bits, filled bits and a private copy of the target
 * samples. Samples are written to those copies, and flush puts dirty tiles into the target at the
 * end.
 */
#include "engine/geometry/flood/FloodFill.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

namespace {

enum FloodDirection : uint8_t { FloodLeft = 1, FloodRight = 2, FloodUp = 4, FloodDown = 8 };
constexpr uint8_t kFloodAllDirections = FloodLeft | FloodRight | FloodUp | FloodDown;
// A step keeps every direction but the one back where it came from.
constexpr uint8_t kFloodStepLeft = FloodLeft | FloodUp | FloodDown;
constexpr uint8_t kFloodStepRight = FloodRight | FloodUp | FloodDown;
constexpr uint8_t kFloodStepUp = FloodLeft | FloodRight | FloodUp;
constexpr uint8_t kFloodStepDown = FloodLeft | FloodRight | FloodDown;
// Seeds between clock ticks.
constexpr int kFloodTickEvery = 256;

// The pixel at x, y has been dealt with before the seed is queued; the seed stands for testing its
// neighbours.
struct FloodSeed {
    int x, y;
    uint8_t directions;
    uint8_t level;   // soft-edge steps left, 0 for an ordinary seed
    uint16_t value;  // the soft-edge value carried on
};

// First in, first out; grows by doubling, keeping the order. The capacity
// is a power of two, so positions wrap by a mask.
class FloodQueue {
public:
    FloodQueue() = default;
    FloodQueue(const FloodQueue&) = delete;
    FloodQueue& operator=(const FloodQueue&) = delete;
    ~FloodQueue() { memFree(buf_); }

    bool empty() const { return count_ == 0; }

    void push(const FloodSeed& s)
    {
        // One slot stays free: a capacity of 1024 grows when 1023 seeds are queued. The first push
        // grows from 0.
        if (count_ + 1 >= cap_)
            grow();
        buf_[(head_ + count_) & (cap_ - 1)] = s;
        ++count_;
    }

    FloodSeed pop()
    {
        const FloodSeed s = buf_[head_];
        head_ = (head_ + 1) & (cap_ - 1);
        --count_;
        return s;
    }

private:
    void grow()
    {
        const int cap = cap_ ? cap_ * 2 : 1024;
        // Allocated before the old buffer is let go, so a throw here leaves the queue as it was.
        // Seeds are copied from head_ on, which lets the new head start at 0.
        FloodSeed* fresh = static_cast<FloodSeed*>(memAlloc(static_cast<size_t>(cap) * sizeof(FloodSeed)));
        for (int i = 0; i < count_; ++i)
            fresh[i] = buf_[(head_ + i) & (cap_ - 1)];
        memFree(buf_);
        buf_ = fresh;
        cap_ = cap;
        head_ = 0;
    }

    FloodSeed* buf_ = nullptr;
    int cap_ = 0;
    int head_ = 0;
    int count_ = 0;
};

// One 64x64 tile of the area: the match plane, the filled plane and the
// target samples written one by one (kept until the fill ends).
struct FloodTileRecord {
    uint64_t match[64];   // bit x of row y
    // Not read while filledLazy is set; setFilled gives it real contents first.
    uint64_t filled[64];
    // Null until the first sample is written; freed by the context.
    uint16_t* pixels = nullptr;
    bool matchUniform = false;
    bool matchValue = false;
    bool filledLazy = true;   // the filled plane reads as filledValue everywhere
    bool filledValue = false;
    bool dirty = false;

    bool matches(int x, int y) const { return matchUniform ? matchValue : ((match[y] >> x) & 1) != 0; }
    bool isFilled(int x, int y) const { return filledLazy ? filledValue : ((filled[y] >> x) & 1) != 0; }
    void setFilled(int x, int y)
    {
        // The first single pixel turns the one-value plane into real rows, which must carry the
        // old value before a bit is added.
        if (filledLazy) {
            std::memset(filled, filledValue ? 0xFF : 0x00, sizeof filled);
            filledLazy = false;
        }
        filled[y] |= uint64_t(1) << x;
    }
    bool wholeFilled() const { return filledLazy && filledValue; }
};

class FloodContext {
public:
    FloodContext(FBitmap& target, FBitmap& source, const Rect& area, const ChannelValues& reference, bool colourMode,
                 int tolerance, int softSteps)
        : target_(target), source_(source), area_(area), reference_(reference), colourMode_(colourMode),
          tolerance_(tolerance), softSteps_(softSteps), tilesX_((source.width + 63) / 64),
          tilesY_((source.height + 63) / 64)
    {
        // The table covers the whole source, not just the area, so tile coordinates index it
        // directly. A width of 100 gives (100 + 63) / 64 = 2 tiles. reference_ is held by
        // reference and must outlive the context.
        const size_t n = static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_);
        records_ = static_cast<FloodTileRecord**>(memAlloc(n * sizeof(FloodTileRecord*)));
        std::fill(records_, records_ + n, nullptr);
    }

    FloodContext(const FloodContext&) = delete;
    FloodContext& operator=(const FloodContext&) = delete;

    ~FloodContext()
    {
        const size_t n = static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_);
        for (size_t i = 0; i < n; ++i) {
            // Records were built in memAlloc memory and hold plain data, so freeing the memory is
            // enough.
            if (records_[i]) {
                memFree(records_[i]->pixels);
                memFree(records_[i]);
            }
        }
        memFree(records_);
    }

    // False when cancelled or failed; what was written stays.
    bool run(const Point& start, FBitmap::Clock* clock)
    {
        // The three try blocks are separate so that flush and endWait still run when the fill
        // stops on an Err.
        bool ok = true;
        try {
            if (clock)
                clock->beginWait();
            // The start is filled without a test; floodFill has already matched it and checked
            // that it lies in the area. For x 130, x >> 6 is tile 2 and x & 63 is column 2.
            FloodTileRecord& r = record(start.x >> 6, start.y >> 6);
            r.setFilled(start.x & 63, start.y & 63);
            writeTarget(r, start.x, start.y, 0xFFFF);
            queue_.push(FloodSeed{start.x, start.y, kFloodAllDirections, 0, 0});
            int sinceTick = 0;
            while (!queue_.empty()) {
                const FloodSeed s = queue_.pop();
                if (s.x < area_.left || s.x > area_.right || s.y < area_.top || s.y > area_.bottom)
                    continue;
                // The area test comes before step because record does not check its tile index.
                if ((s.directions & FloodLeft) && s.x > area_.left)
                    step(s, s.x - 1, s.y, kFloodStepLeft);
                if ((s.directions & FloodRight) && s.x < area_.right)
                    step(s, s.x + 1, s.y, kFloodStepRight);
                if ((s.directions & FloodUp) && s.y > area_.top)
                    step(s, s.x, s.y - 1, kFloodStepUp);
                if ((s.directions & FloodDown) && s.y < area_.bottom)
                    step(s, s.x, s.y + 1, kFloodStepDown);
                if (clock && ++sinceTick == kFloodTickEvery) {
                    sinceTick = 0;
                    clock->tickWait();
                }
            }
        } catch (const Err&) {
            ok = false;
        }
        try {
            flush();
        } catch (const Err&) {
            ok = false;
        }
        if (clock) {
            try {
                clock->endWait();
            } catch (const Err&) {
                ok = false;
            }
        }
        return ok;
    }

private:
    FloodTileRecord& record(int tx, int ty)
    {
        FloodTileRecord*& slot = records_[static_cast<size_t>(ty) * static_cast<size_t>(tilesX_) + tx];
        // The slot is set after buildMatch succeeds, so a failed build leaves no half-made record
        // in the table.
        if (!slot) {
            FloodTileRecord* r = new (memAlloc(sizeof(FloodTileRecord))) FloodTileRecord();
            try {
                buildMatch(*r, Point(tx * 64, ty * 64));
            } catch (...) {
                memFree(r);
                throw;
            }
            slot = r;
        }
        return *slot;
    }

    bool tileInsideArea(int tx, int ty) const
    {
        // A tile cut by the area is filled pixel by pixel. With the area ending at x 99, tile 1
        // spans 64 to 127 and fails.
        return tx * 64 >= area_.left && tx * 64 + 63 <= area_.right && ty * 64 >= area_.top &&
               ty * 64 + 63 <= area_.bottom;
    }

    void buildMatch(FloodTileRecord& r, const Point& origin)
    {
        PixBlk16 maskBlock(0xFFFF);
        if (source_.mask) {
            maskBlock = PixBlk16(0);
            source_.mask->getBlockInBounds(maskBlock, origin);
        }
        uint16_t maskScratch[4096];
        const uint16_t* mask = nullptr;
        // Outside colour mode a pixel matches by its mask value alone, from 0 up to the tolerance.
        if (!colourMode_) {
            if (maskBlock.isUniform()) {
                setUniform(r, maskBlock.fill <= tolerance_);
                return;
            }
            mask = maskBlock.samples(maskScratch);
            for (int y = 0; y < 64; ++y) {
                uint64_t bits = 0;
                for (int x = 0; x < 64; ++x)
                    bits |= uint64_t(mask[y * 64 + x] <= tolerance_) << x;
                r.match[y] = bits;
            }
            settle(r);
            return;
        }
        if (maskBlock.isUniform() && maskBlock.fill == 0) {
            setUniform(r, false);
            return;
        }
        PixBlkList list;
        source_.getBlocks(list, origin);
        const int n = std::min(list.length(), reference_.count());
        bool allUniform = maskBlock.isUniform();
        for (int c = 0; c < n && allUniform; ++c)
            allUniform = list.at(c).isUniform();
        if (allUniform) {
            bool yes = true;
            for (int c = 0; c < n; ++c)
                yes = yes && within(list.at(c).fill, *reference_.at(c));
            setUniform(r, yes);
            return;
        }
        // One byte per pixel first (the loops vectorise), then the bits.
        mask = maskBlock.samples(maskScratch);
        uint8_t ok[4096];
        for (int i = 0; i < 4096; ++i)
            ok[i] = mask[i] != 0;
        uint16_t scratch[4096];
        // Values below the low bound wrap to huge numbers and fail. Reference 1000 and tolerance
        // 10 give low 990 and span 20: 1005 becomes 15 and passes, 980 wraps and fails. A
        // reference below the tolerance wraps low itself, and the subtraction still comes out
        // right.
        const uint32_t span = 2u * static_cast<uint32_t>(tolerance_);
        for (int c = 0; c < n; ++c) {
            const uint16_t* s = list.at(c).samples(scratch);
            // |value - reference| <= tolerance as one unsigned comparison.
            const uint32_t low = static_cast<uint32_t>(*reference_.at(c)) - static_cast<uint32_t>(tolerance_);
            for (int i = 0; i < 4096; ++i)
                ok[i] &= static_cast<uint32_t>(s[i]) - low <= span;
        }
        for (int y = 0; y < 64; ++y) {
            uint64_t bits = 0;
            for (int x = 0; x < 64; ++x)
                bits |= uint64_t(ok[y * 64 + x]) << x;
            r.match[y] = bits;
        }
        settle(r);
    }

    bool within(int value, int ref) const { return value - ref <= tolerance_ && ref - value <= tolerance_; }

    static void setUniform(FloodTileRecord& r, bool value)
    {
        r.matchUniform = true;
        r.matchValue = value;
    }

    // A plane of all zeros or all ones becomes uniform.
    static void settle(FloodTileRecord& r)
    {
        bool zeros = true, ones = true;
        for (int y = 0; y < 64; ++y) {
            zeros = zeros && r.match[y] == 0;
            ones = ones && r.match[y] == ~uint64_t(0);
        }
        if (zeros || ones)
            setUniform(r, ones);
    }

    uint16_t* targetSamples(FloodTileRecord& r, int x, int y)
    {
        // The first write copies the tile's present samples, since raise builds on the old values
        // and flush puts back all 4096.
        if (!r.pixels) {
            const Point origin(x & ~63, y & ~63);
            target_.touchTile(Point(x, y));
            PixBlk16 block(0);
            target_.getBlockInBounds(block, origin);
            r.pixels = static_cast<uint16_t*>(memAlloc(4096 * sizeof(uint16_t)));
            uint16_t scratch[4096];
            std::memcpy(r.pixels, block.samples(scratch), 4096 * sizeof(uint16_t));
        }
        return r.pixels;
    }

    void writeTarget(FloodTileRecord& r, int x, int y, uint16_t v)
    {
        targetSamples(r, x, y)[(y & 63) * 64 + (x & 63)] = v;
        r.dirty = true;
    }

    uint16_t rate(int x, int y)
    {
        const uint16_t alpha = maskValueAt(source_, Point(x, y));
        // Beyond the tolerance the rim still fades with the mask: 0x4000 rates 0xBFFF.
        if (!colourMode_)
            return static_cast<uint16_t>(0xFFFF - alpha);
        pixelValuesOrZero(source_, Point(x, y), values_);
        return floodSimilarity(values_, alpha, reference_, 0xFFFF);
    }

    // Raises the target at (x, y) toward 0xFFFF by f; answers the old value.
    uint16_t raise(FloodTileRecord& r, int x, int y, uint32_t f, uint16_t& raised)
    {
        uint16_t* px = targetSamples(r, x, y);
        const int i = (y & 63) * 64 + (x & 63);
        const uint32_t g = px[i];
        // Adding f >> 15 turns 0xFFFF into 0x10000, so a full f lands exactly on 0xFFFF. The
        // largest product, 0x10000 * 0xFFFF, fits in 32 bits. From g 0, f 30000 gives 29999.
        raised = static_cast<uint16_t>(g + (((f + (f >> 15)) * (0xFFFF - g)) >> 16));
        px[i] = raised;
        r.dirty = true;
        return static_cast<uint16_t>(g);
    }

    void step(const FloodSeed& s, int x, int y, uint8_t directions)
    {
        const int tx = x >> 6, ty = y >> 6, lx = x & 63, ly = y & 63;
        FloodTileRecord& r = record(tx, ty);
        // Filled pixels stop hard and soft seeds alike, so the rim does not run back into the
        // fill.
        if (r.isFilled(lx, ly))
            return;
        uint16_t h = 0;
        if (s.level == 0) {
            if (r.matches(lx, ly)) {
                if (r.matchUniform && tileInsideArea(tx, ty)) {
                    fillWholeTile(r, tx, ty);
                    return;
                }
                writeTarget(r, x, y, 0xFFFF);
                r.setFilled(lx, ly);
                queue_.push(FloodSeed{x, y, directions, 0, 0});
                return;
            }
            if (softSteps_ < 1)
                return;
            const uint16_t f = rate(x, y);
            const uint16_t g = raise(r, x, y, f, h);
            // A pixel already at f or above passes nothing on, which keeps rims from running over
            // each other again and again. With softSteps_ 1 the rim is this one pixel.
            if (g < f && softSteps_ > 1)
                queue_.push(FloodSeed{x, y, directions, static_cast<uint8_t>(softSteps_ - 1), h});
            return;
        }
        // The rim fades by the steps left: with softSteps_ 4, a carried 40000 gives v 30000, then
        // 14999, then 3749 on an empty target. Rim pixels are not marked filled, so the fill
        // proper can still raise them to 0xFFFF.
        const uint32_t v = static_cast<uint32_t>(s.value) * s.level / static_cast<uint32_t>(softSteps_);
        const uint16_t g = raise(r, x, y, v, h);
        if (g < v && s.level >= 2)
            queue_.push(FloodSeed{x, y, directions, static_cast<uint8_t>(s.level - 1), h});
    }

    // The whole tile is filled at once; its sides are seeded outward from
    // its own edge pixels, so every pixel beyond is still tested before the
    // fill spreads from it.
    void fillWholeTile(FloodTileRecord& r, int tx, int ty)
    {
        // Going back to the lazy plane drops any single bits set before. The sample copy goes too,
        // as flush writes 0xFFFF for the tile without it.
        r.filledLazy = true;
        r.filledValue = true;
        memFree(r.pixels);
        r.pixels = nullptr;
        r.dirty = true;
        const int x0 = tx * 64, y0 = ty * 64;
        if (y0 - 1 >= area_.top)
            seedSide(tx, ty - 1, x0, y0, 1, 0, FloodUp);
        if (y0 + 64 <= area_.bottom)
            seedSide(tx, ty + 1, x0, y0 + 63, 1, 0, FloodDown);
        if (x0 - 1 >= area_.left)
            seedSide(tx - 1, ty, x0, y0, 0, 1, FloodLeft);
        if (x0 + 64 <= area_.right)
            seedSide(tx + 1, ty, x0 + 63, y0, 0, 1, FloodRight);
    }

    void seedSide(int ntx, int nty, int x, int y, int dx, int dy, uint8_t outward)
    {
        FloodTileRecord& n = record(ntx, nty);
        if (n.wholeFilled())
            return;
        // One seed is enough here, since its step fills the whole neighbour.
        if (n.matchUniform && n.matchValue && tileInsideArea(ntx, nty)) {
            queue_.push(FloodSeed{x, y, outward, 0, 0});
            return;
        }
        // dx and dy run along the side: the top side with 1, 0 seeds x0 to x0 + 63. Each seed
        // tests the one pixel outward from it.
        for (int k = 0; k < 64; ++k)
            queue_.push(FloodSeed{x + k * dx, y + k * dy, outward, 0, 0});
    }

    void flush()
    {
        const size_t n = static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_);
        for (size_t i = 0; i < n; ++i) {
            FloodTileRecord* r = records_[i];
            if (!r || !r->dirty)
                continue;
            const Point origin(static_cast<int>(i % static_cast<size_t>(tilesX_)) * 64,
                               static_cast<int>(i / static_cast<size_t>(tilesX_)) * 64);
            r->dirty = false;
            if (r->wholeFilled()) {
                target_.putBlock(PixBlk16(0xFFFF), origin, false);
            } else if (r->pixels) {
                PixBlk16 block(0);
                std::memcpy(block.writableDataExpanded(), r->pixels, 4096 * sizeof(uint16_t));
                block.compact();
                target_.putBlock(block, origin, false);
            }
        }
    }

    FBitmap& target_;
    FBitmap& source_;
    Rect area_;
    const ChannelValues& reference_;
    bool colourMode_;
    int tolerance_;
    int softSteps_;
    int tilesX_, tilesY_;
    FloodTileRecord** records_ = nullptr;
    FloodQueue queue_;
    ChannelValues values_;
};

} // namespace

bool floodSourceArea(const FBitmap& source, const Rect* clip, Rect& area)
{
    area = Rect();
    if (source.width <= 0 || source.height <= 0)
        return false;
    area.set(0, 0, source.width - 1, source.height - 1, false);
    if (!clip)
        return true;
    Rect c;
    c.assign(*clip, true);
    return area.intersect(c);
}

void pixelValuesOrZero(FBitmap& node, const Point& p, ChannelValues& out)
{
    if (node.contains(p)) {
        node.valuesAt(p, out);
        return;
    }
    // Reading pixel 0, 0 gives out the node's channels, whose values are then zeroed.
    node.valuesAt(Point(0, 0), out);
    for (int i = 0; i < out.count(); ++i)
        *out.at(i) = 0;
}

uint16_t maskValueAt(FBitmap& node, const Point& p)
{
    // Outside the node, or outside a mask smaller than it, the answer is 0; a node without a mask
    // counts as fully covered.
    if (!node.contains(p))
        return 0;
    if (!node.mask)
        return 0xFFFF;
    return node.mask->contains(p) ? node.mask->valueAt(p) : 0;
}

uint16_t floodSimilarity(const ChannelValues& pixel, uint16_t alpha, const ChannelValues& reference, uint16_t mode)
{
    // The answer is the smallest ratio of pixel to reference over the shared channels, scaled to
    // 0xFFFF. Pixel 20000 against 40000 gives 20000 * 65535 / 40000 = 32767.
    const int n = std::min(pixel.count(), reference.count());
    if (mode == 0 || pixel.count() == 0 || n == 0)
        return 0;
    uint32_t num = 0, den = 0;
    for (int c = 0; c < n; ++c) {
        uint32_t p = *pixel.at(c), r = *reference.at(c);
        // A pixel above its reference is compared by the complements, which keeps the ratio at 1
        // or less. Two zeros become 0xFFFF over 0xFFFF, a ratio of 1 with no zero divisor.
        if (p > r || (p == 0 && r == 0)) {
            p = 0xFFFF - p;
            r = 0xFFFF - r;
        }
        // Cross-multiplied to compare p / r with num / den without dividing; channel 0 sets the
        // first pair.
        if (c == 0 || static_cast<uint64_t>(p) * den < static_cast<uint64_t>(num) * r) {
            num = p;
            den = r;
        }
    }
    if (den == 0)
        return 0xFFFF;
    // Alpha weakens the pixel side and mode the reference side; a value of 0xFFFF acts as a factor
    // of 1.
    if (alpha != 0xFFFF || mode != 0xFFFF) {
        num = (num * (alpha + (alpha >> 15u))) >> 16;
        den = (den * (mode + (mode >> 15u))) >> 16;
    }
    // This also catches a den scaled down to 0 before the division.
    if (den <= num)
        return 0xFFFF;
    return static_cast<uint16_t>(num * 65535u / den);
}

bool floodFill(FBitmap& target, FBitmap& source, const Point& start, int tolerance, int softSteps, const Rect* clip,
               FBitmap::Clock* clock, const ChannelValues* reference, const uint16_t* referenceAlpha)
{
    tolerance = std::clamp(tolerance, 0, 0xFFFF);
    softSteps = std::clamp(softSteps, 0, kFloodMaxSoftSteps);
    Rect area;
    if (!floodSourceArea(source, clip, area) || !area.contains(start))
        return false;

    ChannelValues startValues;
    pixelValuesOrZero(source, start, startValues);
    const uint16_t startAlpha = maskValueAt(source, start);
    // A reference counts when both pointers are given; otherwise the start pixel is its own
    // reference. ref may refer to startValues, which lives until the context is gone.
    const ChannelValues& ref = reference && referenceAlpha ? *reference : startValues;
    const uint16_t refAlpha = reference && referenceAlpha ? *referenceAlpha : startAlpha;
    const bool colourMode = refAlpha >= kFloodColourModeAlpha;
    // A start outside the tolerance ends the fill with true and no samples written: 500 against
    // 520 at tolerance 10 differs by 20.
    if (colourMode) {
        const int n = std::min(startValues.count(), ref.count());
        for (int c = 0; c < n; ++c) {
            const int d = *startValues.at(c) - *ref.at(c);
            if (d > tolerance || -d > tolerance)
                return true;
        }
    } else if (startAlpha > tolerance) {
        return true;
    }
    try {
        FloodContext context(target, source, area, ref, colourMode, tolerance, softSteps);
        return context.run(start, clock);
    } catch (const Err&) {
        return false;
    }
}

} // namespace QV

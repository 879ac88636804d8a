// The planes an engine says it touches: the frame leaves the others
// unfilled and reads the tiles back in their place. A run that declares
// gives the bytes (and the undo) of the same engine declaring every plane,
// over selections, layer masks, offsets, turns, merge kinds, edge
// modulation and worker counts; an engine that reads or writes a plane it
// declares sees and keeps the same samples as with every plane.
#include <atomic>
#include <string>

#include "FrameworkFixtures.h"
#include "filters/framework/FilterBuff.h"

namespace QV::filtertest {
namespace {

constexpr unsigned kCoverage = Pinsel::FilterBuff::CoveragePlane;
constexpr unsigned kSourceMask = Pinsel::FilterBuff::SourceMaskPlane;
constexpr unsigned kDestinationMask = Pinsel::FilterBuff::DestinationMaskPlane;
constexpr unsigned kEvery = Pinsel::FilterBuff::EveryPlane;

// The samples the coverage and source mask planes must hold.
struct PlaneSamples {
    std::vector<uint16_t> coverage, mask;
    int width = 0;
    uint16_t coverageAt(const Point& p) const { return coverage[static_cast<size_t>(p.y) * width + p.x]; }
    uint16_t maskAt(const Point& p) const { return mask[static_cast<size_t>(p.y) * width + p.x]; }
};

// Inverts the channels left of changeTo and copies the rest, so some
// blocks change and some are left as read; also reads or writes the
// planes in `uses`.
class PlaneEngine : public Pinsel::FilterBuff {
public:
    PlaneEngine(int orientation, int kind, unsigned uses, unsigned declared, int changeTo)
        : FilterBuff(orientation, 0), kind_(kind), uses_(uses), declared_(declared), changeTo_(changeTo)
    {
    }
    void margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind) override
    {
        top = bottom = left = right = 0;
        lines = 1;
        kind = kind_;
    }
    unsigned planesTouched() const override { return declared_; }
    bool writesEveryDestination() const override { return true; }
    bool rowsIndependent() const override { return true; }
    bool processBuffer(Pinsel*, const Rect&, int, int count, const Point& position, uint16_t* coverage, int channels,
                       uint16_t* const* source, uint16_t* sourceMask, uint16_t* const* destination,
                       uint16_t* destinationMask, const uint8_t*) override
    {
        if (expected) {
            // Straight frames only: buffer and target coordinates agree.
            for (int x = 0; x < count; ++x) {
                const Point p(position.x + x, position.y);
                if ((uses_ & kCoverage) && coverage[x] != expected->coverageAt(p))
                    ++wrong;
                if ((uses_ & kSourceMask) && sourceMask[x] != expected->maskAt(p))
                    ++wrong;
            }
        }
        for (int x = 0; x < count; ++x) {
            const bool change = position.x + x < changeTo_;
            for (int c = 0; c < channels; ++c)
                destination[c][x] = change ? static_cast<uint16_t>(~source[c][x]) : source[c][x];
            if (uses_ & kCoverage)
                destination[0][x] = static_cast<uint16_t>(destination[0][x] ^ (coverage[x] >> 3));
            if ((uses_ & kSourceMask) && channels > 1)
                destination[1][x] = static_cast<uint16_t>(destination[1][x] ^ (sourceMask[x] >> 5));
            if ((uses_ & kDestinationMask) && change)
                destinationMask[x] = static_cast<uint16_t>(destinationMask[x] / 2 + 0x2000);
        }
        return true;
    }

    const PlaneSamples* expected = nullptr;
    std::atomic<int> wrong{0};   // samples read that differ from expected

private:
    int kind_;
    unsigned uses_, declared_;
    int changeTo_;
};

struct PlaneCase {
    unsigned uses;
    int kind, orientation;
    bool selection, maskHoles;
    Point offset;
    int edgeMode = 0;
};

std::string nameOf(const PlaneCase& k)
{
    return "uses " + std::to_string(k.uses) + " kind " + std::to_string(k.kind) + " turn " +
           std::to_string(k.orientation) + " selection " + std::to_string(k.selection) + " holes " +
           std::to_string(k.maskHoles) + " offset " + std::to_string(k.offset.x) + "," + std::to_string(k.offset.y) +
           " edge " + std::to_string(k.edgeMode);
}

class DeclaredPlanes : public FrameworkTest, public ::testing::WithParamInterface<PlaneCase> {
protected:
    // The run's layer afterwards, checking that its undo restores it.
    Snapshot runWith(const PlaneCase& k, unsigned declared, int workers)
    {
        setWorkerCount(workers);
        const int w = 160, h = 100;
        makeDocument(w, h);
        layer->setOffset(k.offset);
        fillRandom(layer, 41);
        // Whole uniform blocks and blocks of holes in the layer's mask.
        if (k.maskHoles)
            for (int y = 0; y < h; ++y)
                for (int x = 64; x < w; ++x)
                    layer->mask->setValueAt(Point(x, y), (x / 3 + y / 2) % 5 == 0 ? 0 : static_cast<uint16_t>(x * 301 + y),
                                            false);
        PlaneSamples samples;
        samples.width = w;
        samples.coverage.assign(static_cast<size_t>(w) * h, 0xFFFF);
        if (k.selection) {
            // A soft selection in the root's coordinates.
            auto* c = new FBitmap16Bit(root->width, root->height, 1);
            for (int y = 0; y < root->height; ++y)
                for (int x = 0; x < root->width; ++x)
                    if (x >= 10 && x <= 140)
                        c->setValueAt(Point(x, y), static_cast<uint16_t>(x * 499 + y * 3), false);
            while (root->channelCount() < 1)
                root->appendChannelSlot();
            root->setChannelSlot(0, c);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    samples.coverage[static_cast<size_t>(y) * w + x] = c->valueAt(Point(x, y));
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                samples.mask.push_back(layer->mask->valueAt(Point(x, y)));
        const Snapshot before = snapshot(layer);
        auto* f = new PlaneEngine(k.orientation, k.kind, k.uses, declared, 64);
        const bool straight = k.orientation == 0 && k.offset.x == 0 && k.offset.y == 0 && k.edgeMode == 0;
        if (straight)
            f->expected = &samples;
        if (k.edgeMode) {
            f->edgeMode = k.edgeMode;
            f->referenceColour.clear();
            for (uint16_t v : {30000, 9000, 52000})
                f->referenceColour.add(v);
        }
        run(f);
        EXPECT_EQ(f->wrong.load(), 0) << nameOf(k) << " declared " << declared;
        const Snapshot after = snapshot(layer);
        if (straight && k.kind == 4 && !k.selection && (k.uses & kDestinationMask)) {
            // The engine's mask replaces the layer's where it wrote one.
            for (int y = 0; y < h; y += 7)
                for (int x = 0; x < 64; x += 5)
                    EXPECT_EQ(layer->mask->valueAt(Point(x, y)), samples.maskAt(Point(x, y)) / 2 + 0x2000)
                        << nameOf(k) << " declared " << declared << " at " << x << "," << y;
        }
        EXPECT_EQ(engine->pushed.size(), 1u);
        if (!engine->pushed.empty()) {
            engine->pushed[0]->apply(true);
            EXPECT_EQ(snapshot(layer), before);
        }
        setWorkerCount(0);
        return after;
    }
};

TEST_P(DeclaredPlanes, GiveTheBytesOfEveryPlane)
{
    const PlaneCase k = GetParam();
    for (int workers : {1, 3}) {
        const Snapshot every = runWith(k, kEvery, workers);
        const Snapshot declared = runWith(k, k.uses, workers);
        ASSERT_EQ(declared.size(), every.size());
        size_t differ = 0;
        for (size_t i = 0; i < every.size(); ++i)
            differ += declared[i] != every[i];
        EXPECT_EQ(differ, 0u) << nameOf(k) << " workers " << workers;
    }
}

std::vector<PlaneCase> planeCases()
{
    std::vector<PlaneCase> v;
    for (unsigned uses : {0u, kCoverage, kSourceMask, kDestinationMask, kEvery})
        for (int kind : {1, 2, 3, 4, 5}) {
            v.push_back({uses, kind, 0, false, false, Point(0, 0)});
            v.push_back({uses, kind, 0, true, true, Point(0, 0)});
        }
    for (unsigned uses : {0u, kCoverage, kDestinationMask}) {
        // Partial blocks at the target's edges and turned frames fill every
        // plane whatever is declared.
        v.push_back({uses, 1, 0, true, true, Point(37, 21)});
        v.push_back({uses, 1, 1, false, true, Point(0, 0)});
        v.push_back({uses, 4, 3, true, false, Point(0, 0)});
        // The modulation reads and writes the planes itself.
        v.push_back({uses, 2, 0, true, true, Point(0, 0), 3});
        v.push_back({uses, 1, 0, false, true, Point(0, 0), 5});
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Table, DeclaredPlanes, ::testing::ValuesIn(planeCases()));

TEST_F(FrameworkTest, AnEngineTouchingNoPlaneLeavesUnchangedBlocksInPlace)
{
    // Only block column 0 changes; column 1's tile stays the same block.
    setWorkerCount(1);
    makeDocument(128, 64);
    fillRandom(layer, 3);
    PixBlk16 kept;
    layer->channel(0)->getBlock(kept, Point(64, 0));
    ASSERT_NE(kept.data(), nullptr);
    const uint16_t first = layer->channel(0)->valueAt(Point(0, 0));
    run(new PlaneEngine(0, 1, 0, 0, 64));
    setWorkerCount(0);
    PixBlk16 now;
    layer->channel(0)->getBlock(now, Point(64, 0));
    EXPECT_EQ(now.data(), kept.data());
    EXPECT_EQ(layer->channel(0)->valueAt(Point(0, 0)), static_cast<uint16_t>(~first));
}

} // namespace
} // namespace QV::filtertest

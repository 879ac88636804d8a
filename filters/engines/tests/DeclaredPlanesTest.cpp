// The planes each engine says it touches: a run with the engine's own
// declaration gives the bytes (and the undo) of the same engine with every
// plane filled, over soft selections, layer masks with holes, every merge
// kind and one or three workers.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "FrameworkFixtures.h"
#include "filters/engines/artistic/FilterBumpy.h"
#include "filters/engines/artistic/FilterDiffusion.h"
#include "filters/engines/artistic/FilterEmboss.h"
#include "filters/engines/artistic/FilterOilpicture.h"
#include "filters/engines/artistic/FilterWoodcut.h"
#include "filters/engines/blocks/FilterTile.h"
#include "filters/engines/blocks/FilterTwist.h"
#include "filters/engines/blur/BlurEngines.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/noise/FilterMedian.h"
#include "filters/engines/noise/FilterNoise.h"
#include "filters/engines/noise/FilterRoberts.h"
#include "filters/engines/other/FilterInterlace.h"
#include "filters/engines/other/FilterMaxOfLight.h"
#include "filters/engines/photo/FilterSoft.h"
#include "filters/engines/photo/FilterSolarization.h"
#include "filters/engines/tone/FilterNichi.h"
#include "filters/engines/tone/FilterPostalization.h"

namespace QV::filtertest {
namespace {

// An engine run with its declarations or with every plane and the source
// copied under every destination, under its own merge kind or another one.
template <class E>
class Checked : public E {
public:
    template <class... A>
    explicit Checked(bool everyPlane, int kind, A... args) : E(args...), everyPlane_(everyPlane), kind_(kind)
    {
    }
    unsigned planesTouched() const override { return everyPlane_ ? Pinsel::FilterBuff::EveryPlane : E::planesTouched(); }
    bool writesEveryDestination() const override { return !everyPlane_ && E::writesEveryDestination(); }
    void margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind) override
    {
        E::margins(top, bottom, left, right, lines, kind);
        if (kind_ != 0)
            kind = kind_;
    }

private:
    bool everyPlane_;
    int kind_;
};

struct EngineCase {
    std::string name;
    // The engine, declaring (false) or with every plane (true), merged by
    // its own kind (0) or the one given.
    std::function<Pinsel::FilterBuff*(bool everyPlane, int kind)> make;
};

void PrintTo(const EngineCase& k, std::ostream* os) { *os << k.name; }

template <class E, class... A>
EngineCase engineCase(std::string name, A... args)
{
    return {std::move(name), [=](bool everyPlane, int kind) -> Pinsel::FilterBuff* {
                return new Checked<E>(everyPlane, kind, args...);
            }};
}

template <class E>
EngineCase nichiCase(std::string name, int method)
{
    return {std::move(name), [=](bool everyPlane, int kind) -> Pinsel::FilterBuff* {
                auto* f = new Checked<E>(everyPlane, kind);
                f->method = method;
                return f;
            }};
}

const uint16_t kInk[4] = {0x1234, 0x8000, 0xF0F0, 0xFFFF};

std::vector<EngineCase> engineCases()
{
    return {
        engineCase<FilterEmbossWithData>("emboss up", 0),
        engineCase<FilterEmbossWithData>("emboss down right", 3),
        engineCase<FilterUnSharpMaskWithData>("unsharp 3", 3.0f),
        engineCase<FilterUnSharpMaskWithData>("unsharp 12 on a grid", 12.0f),
        engineCase<FilterMedian>("median", 1, 3),
        engineCase<FilterMedian>("median sorted", 0, 3),
        engineCase<FilterMaxOfLightWithData>("maximum 3", 3),
        engineCase<FilterMinOfLightWithData>("minimum 2", 2),
        nichiCase<FilterNichiWithData>("threshold", FilterNichi::Threshold),
        nichiCase<FilterNichiWithData>("error diffusion", FilterNichi::ErrorDiffusion),
        nichiCase<FilterNichiWithData>("dither pattern", FilterNichi::FirstPattern),
        engineCase<FilterPostalizationWithData>("posterise", 6),
        engineCase<FilterNoise>("noise mono", 40, static_cast<int>(FilterNoise::Mono)),
        engineCase<FilterNoise>("noise per channel", 70, static_cast<int>(FilterNoise::PerChannel)),
        engineCase<FilterSolarizationWithData>("solarise", 1),
        engineCase<FilterSolarizationWithData>("solarise other way", 0),
        engineCase<FilterInterlaceWithData>("interlace copy", 0, static_cast<int>(FilterInterlace::Copy)),
        engineCase<FilterInterlaceWithData>("interlace average", 1, static_cast<int>(FilterInterlace::Average)),
        engineCase<FilterWoodcutWithData>("woodcut", 7, 12, kInk),
        engineCase<FilterBumpyWithData>("bumpy", 4, 3),
        engineCase<FilterOilpictureWithData>("oil painting", 6),
        engineCase<FilterOutlineSamplingWithData>("outline", 1),
        engineCase<FilterOutlineSamplingWithData>("outline inverted", 5),
        engineCase<FilterSoft>("soft focus", 3),
        engineCase<FilterTileWithData>("tile", 20, 10, 4, static_cast<int>(FilterTile::Squares), Color16{},
                                       Color16{}),
        engineCase<FilterTwistWithData>("twist", 0, 20),
        engineCase<FilterTwistWithData>("twist odd blocks", 0, 13),
        engineCase<FilterDiffusionWithData>("diffusion", 3),
    };
}

struct Layout {
    bool selection, maskHoles;
};

class EnginePlanes : public FrameworkTest, public ::testing::WithParamInterface<EngineCase> {
protected:
    // Engines that seed from the clock draw the same numbers in both runs.
    void SetUp() override
    {
        FrameworkTest::SetUp();
        FilterClock::setForTest(1);
    }
    void TearDown() override
    {
        FilterClock::clearForTest();
        setWorkerCount(0);
        FrameworkTest::TearDown();
    }

    // The layer after the run, checking that its one undo record restores
    // it. Blocks wholly inside, partial blocks at the right and bottom.
    Snapshot runWith(const EngineCase& k, const Layout& l, int kind, bool everyPlane, int workers)
    {
        setWorkerCount(workers);
        const int w = 136, h = 130;
        makeDocument(w, h);
        fillRandom(layer, 17);
        if (l.maskHoles)
            for (int y = 0; y < h; ++y)
                for (int x = 40; x < w; ++x)
                    layer->mask->setValueAt(Point(x, y), (x / 3 + y / 2) % 5 == 0 ? 0 : static_cast<uint16_t>(x * 301 + y),
                                            false);
        if (l.selection) {
            // Fully selected in block column 0, softly in the next, none
            // past x 120.
            auto* c = new FBitmap16Bit(root->width, root->height, 1);
            for (int y = 0; y < root->height; ++y)
                for (int x = 0; x <= 120; ++x)
                    c->setValueAt(Point(x, y), x < 64 ? 0xFFFF : static_cast<uint16_t>(x * 499 + y * 3), false);
            while (root->channelCount() < 1)
                root->appendChannelSlot();
            root->setChannelSlot(0, c);
        }
        const Snapshot before = snapshot(layer);
        run(k.make(everyPlane, kind));
        const Snapshot after = snapshot(layer);
        EXPECT_EQ(engine->pushed.size(), 1u) << k.name;
        if (!engine->pushed.empty()) {
            engine->pushed[0]->apply(true);
            EXPECT_EQ(snapshot(layer), before) << k.name << " undo";
        }
        return after;
    }
};

TEST_P(EnginePlanes, DeclaredGiveTheBytesOfEveryPlane)
{
    const EngineCase& k = GetParam();
    // Every layout under the engine's own kind, every kind over the
    // selection and the mask with holes.
    std::vector<std::pair<Layout, int>> runs;
    for (const Layout l : {Layout{false, false}, Layout{true, false}, Layout{false, true}})
        runs.push_back({l, 0});
    for (int kind : {0, 1, 2, 3, 4, 5})
        runs.push_back({Layout{true, true}, kind});
    for (const auto& [l, kind] : runs)
        for (int workers : {1, 3}) {
            const std::string what = k.name + " selection " + std::to_string(l.selection) + " holes " +
                                     std::to_string(l.maskHoles) + " kind " + std::to_string(kind) + " workers " +
                                     std::to_string(workers);
            const Snapshot every = runWith(k, l, kind, true, workers);
            const Snapshot declared = runWith(k, l, kind, false, workers);
            ASSERT_EQ(declared.size(), every.size()) << what;
            size_t differ = 0;
            for (size_t i = 0; i < every.size(); ++i)
                differ += declared[i] != every[i];
            EXPECT_EQ(differ, 0u) << what;
        }
}

INSTANTIATE_TEST_SUITE_P(Table, EnginePlanes, ::testing::ValuesIn(engineCases()),
                         [](const ::testing::TestParamInfo<EngineCase>& info) {
                             std::string n;
                             for (char c : info.param.name)
                                 n += (c == ' ') ? '_' : c;
                             return n;
                         });

TEST(EnginePlanesDeclared, LeaveOutThePlanesTheyDoNotRead)
{
    // The declarations themselves, so a run that fills every plane is not
    // taken for one that leaves some out.
    constexpr unsigned cov = Pinsel::FilterBuff::CoveragePlane, src = Pinsel::FilterBuff::SourceMaskPlane,
                       dst = Pinsel::FilterBuff::DestinationMaskPlane;
    EXPECT_EQ(FilterEmbossWithData(0).planesTouched(), cov | src);
    EXPECT_EQ(FilterUnSharpMaskWithData(5.0f).planesTouched(), cov | src);
    EXPECT_EQ(FilterMedian().planesTouched(), src);
    EXPECT_EQ(FilterMaxOfLightWithData(3).planesTouched(), cov);
    EXPECT_EQ(FilterNichiWithData().planesTouched(), 0u);
    EXPECT_EQ(FilterPostalizationWithData(4).planesTouched(), 0u);
    EXPECT_EQ(FilterNoise().planesTouched(), 0u);
    EXPECT_EQ(FilterSolarization().planesTouched(), 0u);
    EXPECT_EQ(FilterInterlace().planesTouched(), dst);
    EXPECT_EQ(FilterWoodcutWithData(7, 12, kInk).planesTouched(), src);
    EXPECT_EQ(FilterBumpyWithData(4, 3).planesTouched(), src);
    EXPECT_EQ(FilterOilpictureWithData(5).planesTouched(), src | dst);
    EXPECT_EQ(FilterRoberts().planesTouched(), cov);
    EXPECT_EQ(FilterSoft().planesTouched(), cov | src);
    // Kernels that convolve the mask, and the plain blur, fill every plane.
    EXPECT_EQ(FilterShadingGaussWithData(5.0f).planesTouched(), Pinsel::FilterBuff::EveryPlane);
    FilterEmbossWithData masked(0);
    masked.kernelMergeKind = 1;
    EXPECT_EQ(masked.planesTouched(), Pinsel::FilterBuff::EveryPlane);
}

} // namespace
} // namespace QV::filtertest

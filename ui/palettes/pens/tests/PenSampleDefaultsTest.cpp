/*
 * Pins down the pen box's built-in samples and how the start-up file replaces them. The first test
 * compares each built-in with a table; the others call loadStartupPenSamples on a scratch folder
 * with the file missing, written by saveColorSampleFile, or damaged. A missing or damaged file
 * gives the 24 built-ins, and the returned state tells the cases apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <random>

#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"
#include "ui/palettes/pens/PenSampleDefaults.h"

namespace pen_sample_defaults_test {

using tvcolor::CColorToneGrad;

TEST(PenSampleDefaults, TwentyFourGreyToneGradients)
{
    // Rows follow the order of the list, so moving a built-in means moving its row. Only the
    // fourth row has a distortion. Rows left out would be filled with zeros and fail on the
    // repeat, which is at least 1 everywhere.
    struct Row {
        uint8_t backAndForth;
        int32_t repeat, distortion, shape;
    } rows[pens::kBuiltInPenSampleCount] = {
        {0, 1, 0, 2}, {1, 1, 0, 2}, {0, 3, 0, 2}, {1, 6, 1, 2}, {1, 1, 0, 7}, {0, 3, 0, 7},
        {0, 6, 0, 7}, {1, 6, 0, 7}, {0, 1, 0, 5}, {1, 1, 0, 5}, {0, 3, 0, 5}, {1, 3, 0, 5},
        {0, 1, 0, 6}, {1, 1, 0, 6}, {0, 3, 0, 6}, {1, 3, 0, 6}, {0, 1, 0, 3}, {1, 1, 0, 3},
        {0, 3, 0, 3}, {1, 3, 0, 3}, {0, 1, 0, 4}, {1, 1, 0, 4}, {0, 3, 0, 4}, {1, 3, 0, 4},
    };
    tvcolor::SampleList list;
    pens::appendBuiltInPenSamples(list);
    ASSERT_EQ(list.size(), 24u);
    for (size_t i = 0; i < list.size(); ++i) {
        auto* t = dynamic_cast<CColorToneGrad*>(list[i].get());
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->GetKind(), tvcolor::KindToneGrad);
        ASSERT_EQ(t->g.endA.count(), 3);
        ASSERT_EQ(t->g.endB.count(), 3);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(*t->g.endA.at(c), 0xFFFF) << i;
            EXPECT_EQ(*t->g.endB.at(c), 0) << i;
        }
        EXPECT_EQ(t->g.middle, 0.5f);
        EXPECT_EQ(t->g.ratio, 0.75f);
        EXPECT_EQ(t->g.backAndForth, rows[i].backAndForth) << i;
        EXPECT_EQ(t->g.repeat, rows[i].repeat) << i;
        EXPECT_EQ(t->g.distortion, rows[i].distortion) << i;
        EXPECT_EQ(t->g.shape, rows[i].shape) << i;
    }
}

class PenSampleOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A random number and the test's name keep parallel runs out of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("tv-pensample-" + std::to_string(std::random_device{}()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "PenSample.dat").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string path;
};

TEST_F(PenSampleOnDisk, StartupGivesBuiltInsThenTheWrittenFile)
{
    tvcolor::SampleList list;
    EXPECT_EQ(pens::loadStartupPenSamples(path, list), tvcolor::StartupSamples::Missing);
    ASSERT_EQ(list.size(), 24u);
    // One sample more than the built-ins, and of another kind, proves that the second load comes
    // from the file: it gives 25 entries with the plain colour at index 24.
    list.push_back(std::make_unique<tvcolor::CColorSimple>(QV::Color16{1, 2, 3, 0xFFFF}));
    ASSERT_TRUE(tvcolor::saveColorSampleFile(path, list));
    tvcolor::SampleList again;
    EXPECT_EQ(pens::loadStartupPenSamples(path, again), tvcolor::StartupSamples::Loaded);
    ASSERT_EQ(again.size(), 25u);
    EXPECT_EQ(again[24]->GetKind(), tvcolor::KindSimple);
    // The same bytes when written again.
    QV::BuffArc a, b;
    // Comparing the written bytes covers every stored field without naming them one by one.
    ASSERT_TRUE(tvcolor::writeColorSamples(a, list));
    ASSERT_TRUE(tvcolor::writeColorSamples(b, again));
    ASSERT_EQ(a.size, b.size);
    EXPECT_EQ(std::memcmp(a.data, b.data, static_cast<size_t>(a.size)), 0);
}

TEST_F(PenSampleOnDisk, DamagedFileGivesBuiltInsAndIsKept)
{
    {
        std::ofstream out(path, std::ios::binary);
        const char bytes[] = {2, 0, 0, 0, 4, 0, 0, 0, 4};
        out.write(bytes, sizeof bytes);
    }
    tvcolor::SampleList list;
    EXPECT_EQ(pens::loadStartupPenSamples(path, list), tvcolor::StartupSamples::Damaged);
    EXPECT_EQ(list.size(), 24u);
    // The damaged file is moved, not copied: its old path is free again, and the backup has the
    // same nine bytes in length.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path + ".bak"), 9u);
}

} // namespace pen_sample_defaults_test

/*
 * Checks how the positions of the gradation page's controls become the numbers of a tone gradient.
 * Each row of the main table goes through gradationValues and then toneGradient, and both results
 * are held against the same expectations, so a value lost in either step shows. The other tests
 * cover the widening of a level to a 16-bit grey and what Reset leaves alone.
 */
#include <gtest/gtest.h>

#include "ui/palettes/pens/GradationValues.h"

namespace gradation_values_test {

using pens::GradationPage;

// Reduces a grey to one number so that the tables need a single value for each end. A mismatch
// between the channels is recorded, but the first channel is still returned.
uint16_t grey(const QV::ChannelValues& v)
{
    EXPECT_EQ(v.count(), 3);
    EXPECT_EQ(*v.at(0), *v.at(1));
    EXPECT_EQ(*v.at(1), *v.at(2));
    return *v.at(0);
}

TEST(GradationValues, PageStateMapsOntoTheToneGradient)
{
    // A page lists direction, style, distortion, repeat, middle, level B and level A in that
    // order; values left out keep their defaults. In the "levels" row B is 64 and A is 128, so A
    // to B starts at 0x8080 and ends at 0x4040.
    struct Case {
        const char* what;
        GradationPage page;
        uint16_t first, second;
        uint8_t backAndForth;
        int32_t repeat, distortion, shape;
        float middle;
    } cases[] = {
        {"defaults", {}, 0xFFFF, 0, 0, 1, 0, 2, 0.5f},
        {"B->A", {GradationPage::BToA}, 0, 0xFFFF, 0, 1, 0, 2, 0.5f},
        {"A->B->A", {GradationPage::AToBToA}, 0xFFFF, 0, 1, 1, 0, 2, 0.5f},
        {"B->A->B", {GradationPage::BToAToB}, 0, 0xFFFF, 1, 1, 0, 2, 0.5f},
        {"repeat 1 ignores distortion", {0, 0, 3, 0, 50}, 0xFFFF, 0, 0, 1, 0, 2, 0.5f},
        {"repeat 2 takes distortion", {0, 0, 3, 1, 50}, 0xFFFF, 0, 0, 2, 3, 2, 0.5f},
        {"repeat 10", {0, 0, 4, 9, 50}, 0xFFFF, 0, 0, 10, 4, 2, 0.5f},
        {"radial", {0, 1}, 0xFFFF, 0, 0, 1, 0, 7, 0.5f},
        {"square", {0, 2}, 0xFFFF, 0, 0, 1, 0, 5, 0.5f},
        {"rectangle", {0, 3}, 0xFFFF, 0, 0, 1, 0, 6, 0.5f},
        {"circle", {0, 4}, 0xFFFF, 0, 0, 1, 0, 3, 0.5f},
        {"ellipse", {0, 5}, 0xFFFF, 0, 0, 1, 0, 4, 0.5f},
        {"no style", {0, -1}, 0xFFFF, 0, 0, 1, 0, 2, 0.5f},
        {"middle 0", {0, 0, 0, 0, 0}, 0xFFFF, 0, 0, 1, 0, 2, 0.0f},
        {"middle 100", {0, 0, 0, 0, 100}, 0xFFFF, 0, 0, 1, 0, 2, 1.0f},
        {"levels", {0, 0, 0, 0, 30, 64, 128}, 0x8080, 0x4040, 0, 1, 0, 2, 30 * 0.01f},
        {"levels B->A", {1, 0, 0, 0, 30, 64, 128}, 0x4040, 0x8080, 0, 1, 0, 2, 30 * 0.01f},
    };
    for (const Case& c : cases) {
        // The repeat is its list index plus one, and index 0 also forces the distortion to 0.
        // Distortion 3 thus gives 0 with repeat index 0, but 3 with index 1. A style of -1 gives
        // the same shape as index 0.
        const pens::GradationValues v = pens::gradationValues(c.page);
        EXPECT_EQ(grey(v.endA), c.first) << c.what;
        EXPECT_EQ(grey(v.endB), c.second) << c.what;
        EXPECT_EQ(v.backAndForth, c.backAndForth) << c.what;
        EXPECT_EQ(v.repeat, c.repeat) << c.what;
        EXPECT_EQ(v.distortion, c.distortion) << c.what;
        EXPECT_EQ(v.shape, c.shape) << c.what;
        // Floats are compared exactly, which is why the table writes 30 * 0.01f; a literal 0.3f
        // could round differently.
        EXPECT_EQ(v.middle, c.middle) << c.what;
        EXPECT_EQ(v.ratio, 0.75f) << c.what;
        EXPECT_EQ(c.page.DistortionEnabled(), c.page.repeatIndex != 0) << c.what;

        // The source handed to the panel carries exactly these values.
        const auto source = pens::toneGradient(v);
        EXPECT_EQ(source->kind, tvcolor::KindToneGrad);
        EXPECT_EQ(grey(source->g.endA), c.first) << c.what;
        EXPECT_EQ(grey(source->g.endB), c.second) << c.what;
        EXPECT_EQ(source->g.backAndForth, c.backAndForth) << c.what;
        EXPECT_EQ(source->g.repeat, c.repeat) << c.what;
        EXPECT_EQ(source->g.distortion, c.distortion) << c.what;
        EXPECT_EQ(source->g.shape, c.shape) << c.what;
        EXPECT_EQ(source->g.middle, c.middle) << c.what;
        EXPECT_EQ(source->g.ratio, 0.75f) << c.what;
    }
}

TEST(GradationValues, LevelGreys)
{
    // A level is multiplied by 257, which repeats its byte: 128 becomes 0x8080 and 255 becomes
    // 0xFFFF. The fourth value stays full for every level.
    EXPECT_EQ(pens::greyOfLevel(128), (QV::Color16{0x8080, 0x8080, 0x8080, 0xFFFF}));
    EXPECT_EQ(pens::greyOfLevel(0), (QV::Color16{0, 0, 0, 0xFFFF}));
    EXPECT_EQ(pens::greyOfLevel(255), (QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    // Levels outside 0 to 255 are held at the nearer end.
    EXPECT_EQ(pens::greyOfLevel(300), pens::greyOfLevel(255));
    EXPECT_EQ(pens::greyOfLevel(-4), pens::greyOfLevel(0));
}

TEST(GradationValues, ResetKeepsTheLevels)
{
    // Every field starts away from its default, so one that Reset missed, or a level it touched,
    // would show.
    GradationPage page{GradationPage::BToAToB, 3, 2, 5, 80, 40, 200};
    page.Reset();
    EXPECT_EQ(page.direction, GradationPage::AToB);
    EXPECT_EQ(page.styleIndex, 0);
    EXPECT_EQ(page.distortionIndex, 0);
    EXPECT_EQ(page.repeatIndex, 0);
    EXPECT_EQ(page.middle, 50);
    EXPECT_FALSE(page.DistortionEnabled());
    EXPECT_EQ(page.levelB, 40);
    EXPECT_EQ(page.levelA, 200);
}

} // namespace gradation_values_test

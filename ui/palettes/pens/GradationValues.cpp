/*
 * Turns the state of the gradation controls into gradient settings and builds a tone gradient from
 * them. Out-of-range input is limited or replaced by a default, so a list index of -1 is accepted.
 */
#include "ui/palettes/pens/GradationValues.h"

namespace pens {
namespace {

int limit(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

QV::ChannelValues rgbOf(const QV::Color16& c)
{
    return QV::ChannelValues(c);
}

} // namespace

void GradationPage::Reset()
{
    direction = AToB;
    styleIndex = 0;
    distortionIndex = 0;
    repeatIndex = 0;
    middle = 50;
}

QV::Color16 greyOfLevel(int level)
{
    // Multiplying by 257 spreads 8 bits over 16: 255 becomes 65535 and 128 becomes 32896.
    const auto v = static_cast<uint16_t>(limit(level, 0, 255) * 257);
    return QV::Color16{v, v, v, 0xFFFF};
}

int32_t shapeOfStyle(int index)
{
    // Indexed by position in the style list, so the order here must match the order in which the
    // page fills that list.
    static constexpr int32_t kShapes[GradationPage::kStyles] = {2, 7, 5, 6, 3, 4};
    return index >= 0 && index < GradationPage::kStyles ? kShapes[index] : 2;
}

GradationValues gradationValues(const GradationPage& page)
{
    const QV::Color16 a = greyOfLevel(page.levelA), b = greyOfLevel(page.levelB);
    // Starting from B swaps the two ends; the back-and-forth flag is set separately, so BToAToB
    // does both.
    const bool bFirst = page.direction == GradationPage::BToA || page.direction == GradationPage::BToAToB;
    GradationValues v;
    v.endA = rgbOf(bFirst ? b : a);
    v.endB = rgbOf(bFirst ? a : b);
    v.backAndForth = page.direction == GradationPage::AToBToA || page.direction == GradationPage::BToAToB ? 1 : 0;
    const int r = limit(page.repeatIndex, 0, GradationPage::kRepeats - 1);
    v.repeat = r + 1;
    // With a single repeat the distortion is forced to 0, whatever the list still shows.
    v.distortion = r != 0 ? limit(page.distortionIndex, 0, GradationPage::kDistortions - 1) : 0;
    v.shape = shapeOfStyle(page.styleIndex);
    v.middle = static_cast<float>(limit(page.middle, 0, 100)) * 0.01f;
    v.ratio = 0.75f;
    return v;
}

std::unique_ptr<tvcolor::CColorToneGrad> toneGradient(const GradationValues& v)
{
    return std::make_unique<tvcolor::CColorToneGrad>(v.endA, v.endB, v.backAndForth, v.middle, v.ratio, v.repeat,
                                                     v.distortion, v.shape);
}

} // namespace pens

/*
 * Hands a tone gradient to the panel's tools through setPanelToneGradient and checks what follows:
 * the gradient held by the tools becomes the second coverage of the compose settings, its ramp
 * channel has the expected width, and the listener hears of it once. Setting a tone texture
 * afterwards, even a null one, moves the second coverage over to the texture.
 */
#include "ui/palettes/pens/PanelTone.h"

#include <gtest/gtest.h>

#include "engine/bitmap/FBitmapGrad.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/PanelEvents.h"

namespace pens {
namespace {

struct Shown : PanelEvents {
    int gradients = 0;
    int lastShape = -1;
    void toneGradientShown(const tvcolor::CColorToneGrad& tone) override
    {
        ++gradients;
        lastShape = tone.g.shape;
    }
};

TEST(PanelTone, ToneGradientBecomesThePanelsToneSource)
{
    Shown shown;
    CmdPanelTools tools(&shown);
    // Cleared first, so the equality checked below can only come from the call under test.
    tools.paintCompose.secondCoverage = nullptr;
    const QV::ChannelValues white(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
    const QV::ChannelValues black(QV::Color16{0, 0, 0, 0xFFFF});
    // Repeat 3 back and forth: six segments of 512 samples.
    const tvcolor::CColorToneGrad tone(white, black, 1, 0.5f, 0.75f, 3, 0, 7);
    setPanelToneGradient(tools, tone);
    ASSERT_NE(tools.ToneGradient(), nullptr);
    EXPECT_EQ(tools.paintCompose.secondCoverage, tools.ToneGradient());
    EXPECT_EQ(tools.ToneGradient()->shape, 7);
    EXPECT_EQ(tools.ToneGradient()->rampDirty, 1);
    ASSERT_NE(tools.ToneGradient()->channel(0), nullptr);
    EXPECT_EQ(tools.ToneGradient()->channel(0)->width, 6 * 512);
    EXPECT_EQ(shown.gradients, 1);
    EXPECT_EQ(shown.lastShape, 7);
    // A texture reaches the tool box too, the empty one included.
    tools.SetToneTexture(nullptr);
    EXPECT_EQ(tools.paintCompose.secondCoverage, tools.ToneTexture());
}

} // namespace
} // namespace pens

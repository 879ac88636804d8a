// The small source views: the texture preview's fit on grey, the tone
// gradient view's copy and the tone switch's modes and pattern sources.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/ChannelValues.h"
#include "ui/color/pages/ToneViews.h"

namespace tone_views_win_test {

// Fixture with a hidden popup window as the host. The tests create their views with it as parent,
// so it has to exist before the first view is created and is destroyed after the test body has
// run.
class SourceViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override { host.DestroyWindow(); }
    CWnd host;
};

// Copies every value the colour holds, so comparing the result with a list checks the count as
// well as the values. A Color16 turned into ChannelValues is expected to give three values,
// without its alpha.
std::vector<uint16_t> valuesOf(const QV::ChannelValues& v)
{
    std::vector<uint16_t> out;
    for (int i = 0; i < v.count(); ++i)
        out.push_back(*v.at(i));
    return out;
}

// Makes a solid red, opaque image with 16 bits a channel. The caller owns it; the tests hold it in
// a unique_ptr.
QV::FBitmap* redImage(int w, int h)
{
    QV::FBitmap* image = QV::FBitmapRGB::create(w, h, false, false, 16);
    image->fill(QV::ChannelValues(QV::Color16(0xFFFF, 0, 0, 0xFFFF)), false);
    return image;
}

TEST_F(SourceViews, TexturePreviewFitsTheImageOnGrey)
{
    CTextureView view;
    ASSERT_TRUE(view.Create("", WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1200));
    // Large images shrink to fit with their proportions kept, and small ones stay at their own
    // size; both are centred. 300 x 100 becomes 100 x 33 with 33 rows of grey above it. 150 x 190
    // becomes 78 wide (150 * 100 / 190), which leaves 11 columns at the left. 50 x 60 is not
    // enlarged, so its margins are 25 and 20.
    struct Case {
        int iw, ih;
        RECT shown;   // where red is, in the 100 x 100 picture
    } cases[] = {
        {300, 100, {0, 33, 100, 66}},
        {150, 190, {11, 0, 89, 100}},
        {50, 60, {25, 20, 75, 80}},
        {100, 100, {0, 0, 100, 100}},
    };
    for (const Case& k : cases) {
        std::unique_ptr<QV::FBitmap> image(redImage(k.iw, k.ih));
        view.SetBitmap(image.get());
        ASSERT_NE(view.Picture(), nullptr) << k.iw << "x" << k.ih;
        // GetPixel needs a device context, so the picture is selected into a memory one. The old
        // bitmap is put back before the context is deleted, which leaves the picture free for the
        // view to replace on the next pass.
        HDC mem = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(mem, view.Picture());
        const RECT& s = k.shown;
        EXPECT_EQ(::GetPixel(mem, s.left, s.top), RGB(255, 0, 0)) << k.iw << "x" << k.ih;
        // The right and bottom of a RECT are exclusive, so the last red pixel is one column and
        // one row inside them.
        EXPECT_EQ(::GetPixel(mem, s.right - 1, s.bottom - 1), RGB(255, 0, 0)) << k.iw << "x" << k.ih;
        // Grey is looked for just where the case leaves a margin. Without the guard a full-width
        // picture would be read at column -1, where GetPixel returns CLR_INVALID.
        if (s.left > 0) {
            EXPECT_EQ(::GetPixel(mem, s.left - 1, s.top), RGB(128, 128, 128)) << k.iw << "x" << k.ih;
        }
        if (s.top > 0) {
            EXPECT_EQ(::GetPixel(mem, s.left, s.top - 1), RGB(128, 128, 128)) << k.iw << "x" << k.ih;
        }
        if (s.bottom < 100) {
            EXPECT_EQ(::GetPixel(mem, s.left, s.bottom), RGB(128, 128, 128)) << k.iw << "x" << k.ih;
        }
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    // A null image drops the picture, so Picture() is null again.
    view.SetBitmap(nullptr);
    EXPECT_EQ(view.Picture(), nullptr);
    view.DestroyWindow();
}

TEST_F(SourceViews, ToneGradientViewKeepsItsOwnCopy)
{
    CToneGradView view;
    EXPECT_EQ(view.ToneGrad(), nullptr);
    QV::ChannelValues a(QV::Color16(1, 2, 3, 0xFFFF)), b(QV::Color16(4, 5, 6, 0xFFFF));
    view.SetToneGrad(a, b, 1, 0.25f, 0.5f, 3, 7, 4);
    ASSERT_NE(view.ToneGrad(), nullptr);
    const tvcolor::GradientSettings& g = view.ToneGrad()->g;
    EXPECT_EQ(valuesOf(g.endA), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(valuesOf(g.endB), (std::vector<uint16_t>{4, 5, 6}));
    EXPECT_EQ(g.backAndForth, 1);
    EXPECT_EQ(g.middle, 0.25f);
    EXPECT_EQ(g.ratio, 0.5f);
    EXPECT_EQ(g.repeat, 3);
    EXPECT_EQ(g.distortion, 7);
    EXPECT_EQ(g.shape, 4);
    EXPECT_EQ(view.ToneGrad()->GetKind(), tvcolor::KindToneGrad);
}

// Adds a tone switch to the host and records each pattern source it reports, so a test can check
// the calls and their order. The base SetUp runs first because the view needs the host window as
// its parent.
class ToneSwitch : public SourceViews {
protected:
    void SetUp() override
    {
        SourceViews::SetUp();
        ASSERT_TRUE(view.Create("", WS_VISIBLE, CRect(0, 0, 40, 40), &host, 1300));
        view.setPatternSource = [this](int s) { sources.push_back(s); };
    }
    // SendMessage returns after the view has handled the click, so the mode and the sources can be
    // checked straight away.
    void click() { view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0); }
    CToneView view;
    std::vector<int> sources;
};

TEST_F(ToneSwitch, StartsOffWithAWhiteToBlackGradient)
{
    EXPECT_EQ(view.mode, CToneView::ModeOff);
    EXPECT_EQ(view.lastMode, CToneView::ModeGradient);
    ASSERT_NE(view.toneGrad, nullptr);
    EXPECT_EQ(valuesOf(view.toneGrad->g.endA), (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(valuesOf(view.toneGrad->g.endB), (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_EQ(view.toneGrad->g.ratio, 0.75f);
    EXPECT_EQ(view.toneGrad->g.shape, 2);
    EXPECT_EQ(view.toneTexture, nullptr);
}

TEST_F(ToneSwitch, ClicksToggleThePatternSource)
{
    // The switch starts off with the gradient as its last mode, so the first click reports 1 for
    // the gradient and the second reports 0 for off.
    click();
    click();
    EXPECT_EQ(sources, (std::vector<int>{1, 0}));
    EXPECT_EQ(view.mode, CToneView::ModeOff);

    sources.clear();
    std::unique_ptr<QV::FBitmap> image(redImage(40, 20));
    view.SetToneTexture(image.get());
    EXPECT_TRUE(sources.empty()) << "setting a source does not touch the panel";
    ASSERT_NE(view.toneTexture, nullptr);
    EXPECT_NE(view.toneTexture->image, image.get()) << "a copy";
    EXPECT_EQ(view.toneTexture->image->width, 40);
    // Setting the texture has already switched the view to texture mode without a report. The
    // first click therefore turns it off (0) and the second brings the texture back (2).
    click();
    click();
    EXPECT_EQ(sources, (std::vector<int>{0, 2}));
    EXPECT_EQ(view.mode, CToneView::ModeTexture);
}

TEST_F(ToneSwitch, SwitchOffRemembersTheMode)
{
    view.SwitchOff();
    EXPECT_TRUE(sources.empty()) << "already off";
    // A null gradient still selects gradient mode. The later steps rely on this: switching off now
    // reports 0, and the click afterwards reports 1 although there is no gradient to show.
    view.SetToneGrad(nullptr);
    EXPECT_EQ(view.mode, CToneView::ModeGradient);
    EXPECT_EQ(view.toneGrad, nullptr);
    view.UpdateWindow();   // paints nothing without a gradient
    view.SwitchOff();
    EXPECT_EQ(sources, std::vector<int>{0});
    EXPECT_EQ(view.lastMode, CToneView::ModeGradient);
    click();
    EXPECT_EQ(sources, (std::vector<int>{0, 1}));
}

} // namespace tone_views_win_test

// The pen box in the started program. The image brush preview's layer
// dragged out: released over a document view it floats there, released over
// the main window's empty background it becomes a new document. A chosen
// tone texture shapes what the brush paints.
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/ChannelValues.h"
#include "ui/palettes/pens/CCharPenView.h"
#include "ui/palettes/pens/TvkPenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pen_box_program_test {

using shell_test::pump;

// Unequal, so that swapped width and height would fail the size checks.
constexpr int kW = 12, kH = 8;

// Fixture that gives the image brush preview a single layer of one colour to drop. The tests call
// DropAt with a screen point instead of moving the mouse.
class PenBoxInTheProgram : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (HasFatalFailure())
            return;
        // PointOver relies on WindowFromPoint, which finds visible windows only, so the main
        // window has to be on the screen first.
        main->ShowWindow(SW_SHOWNORMAL);
        main->UpdateWindow();
        pump(20);
        preview = &main->cmdPanel.penBox.ImagePage().preview;
        // The tree is freed when SetUp returns, and the tests drop from the preview after that, so
        // they rely on the preview no longer needing it by then.
        std::unique_ptr<QV::FBitmapRoot> tree(QV::newDocumentTree(kW, kH, false, 16));
        ASSERT_NE(tree, nullptr);
        QV::FBitmap* layer = (*(*tree)[0])[0];
        // The four channels get different values, so a test that reads one of them can tell it
        // from the others.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                layer->setValuesAt(QV::Point(x, y), QV::ChannelValues(QV::Color16{0x1200, 0x3400, 0x5600, 0xFFFF}),
                                   false);
        preview->SetSource(tree.get());
        ASSERT_EQ(preview->GetCount(), 1);
    }
    // A screen point over the window, where no other window covers it.
    bool PointOver(HWND target, POINT& out)
    {
        RECT r;
        ::GetWindowRect(target, &r);
        // Tries a grid of points eight pixels apart, starting four pixels inside the window's
        // edge, and takes the first one where the target itself is hit. A child window or another
        // window on top gives a different handle and is passed over. When nothing is found, out
        // keeps its value.
        for (int y = r.top + 4; y < r.bottom - 4; y += 8)
            for (int x = r.left + 4; x < r.right - 4; x += 8) {
                const POINT p{x, y};
                if (::WindowFromPoint(p) == target) {
                    out = p;
                    return true;
                }
            }
        return false;
    }

    CCharPenView* preview = nullptr;
};

TEST_F(PenBoxInTheProgram, OnTheEmptyMainWindowItBecomesANewDocument)
{
    // With a document open, its window could cover the background that the drop needs.
    ASSERT_EQ(app->GetOpenDocumentCount(), 0);
    POINT at{};
    ASSERT_TRUE(PointOver(main->m_hWndMDIClient, at)) << "no free place on the main window's background";
    preview->DropAt(CPoint(at));
    pump(20);
    ASSERT_EQ(app->GetOpenDocumentCount(), 1);
    CTarvDoc* doc = getActiveDoc();
    ASSERT_NE(doc, nullptr);
    QV::FBitmapRoot* root = doc->image.root;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->width, kW);
    EXPECT_EQ(root->height, kH);
    EXPECT_EQ(doc->image.page.dpi, 72);
    QV::FBitmap* layer = (*(*root)[0])[0];
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->name.text(), "新規ﾚｲﾔ");
    QV::ChannelValues v;
    // The far corner, (11, 7), shows that the whole layer arrived and not just its beginning.
    layer->valuesAt(QV::Point(kW - 1, kH - 1), v);
    // The second of the four values from SetUp, unchanged to the last bit.
    EXPECT_EQ(*v.at(1), 0x3400);
}

TEST_F(PenBoxInTheProgram, OnADocumentViewItFloatsThereAndTheViewComesToTheFront)
{
    app->NewDocument(false, false, nullptr, 0);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    app->NewDocument(false, false, nullptr, 0);
    CTarvView* front = getActiveView();
    // The first document must be behind the second, or the drop could not show that it brings a
    // view to the front.
    ASSERT_NE(front, view);
    // Gives both views' activation guards at most 200 pumps to run out. If one is still up then,
    // the test goes on and leaves it to the checks below.
    for (int i = 0; i < 200 && (view->activationGuard || front->activationGuard); ++i)
        pump(5);
    // New windows of one size open in one place: cascaded, the view behind
    // shows beside the front one.
    ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, fw::ID_WINDOW_CASCADE, 0);
    pump(10);
    // Cascading must not have changed the active view, otherwise the change after the drop would
    // mean nothing.
    ASSERT_EQ(getActiveView(), front);
    DocImage& image = view->GetDocument()->image;
    const int records = image.undo.undoableCount();
    POINT at{};
    ASSERT_TRUE(PointOver(view->m_hWnd, at)) << "the view behind is covered";
    preview->DropAt(CPoint(at));
    pump(20);
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);
    EXPECT_EQ(getActiveView(), view);
    // The place of the drop picks the document, not the view that was active at the time.
    EXPECT_EQ(front->GetDocument()->image.root->activeNodes.count(), 0);
    ASSERT_EQ(image.root->activeNodes.count(), 1);
    QV::FBitmap* floated = image.root->activeNodes[0];
    EXPECT_EQ(floated->width, kW);
    EXPECT_EQ(floated->height, kH);
    EXPECT_EQ(image.undo.undoableCount(), records + 1);
    // Centred on the middle of the view's visible part.
    CRect client;
    view->GetClientRect(&client);
    const QV::Point centre = view->ClientToImage(QV::Point(client.Width() / 2, client.Height() / 2));
    // The offset is the layer's top left corner, half its size (6 and 4 pixels) before the centre:
    // a centre of (200, 150) gives (194, 146). The drop point itself does not enter into it.
    EXPECT_EQ(floated->offset, QV::Point(centre.x - kW / 2, centre.y - kH / 2));
}

TEST_F(PenBoxInTheProgram, AStrokeWithAChosenToneTextureFollowsItsStripes)
{
    app->NewDocument(false, false, nullptr, 0);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    // White ground, so that places the brush leaves out read as high values below.
    shell_test::paintWhite(view);
    shell_test::settleAtFullSize(view);
    QV::FBitmap* layer = (*view->GetDocument()->image.layerGroup())[0];
    ASSERT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolBrush);
    // Stripes eight pixels wide: full tone, then none.
    QV::FBitmap16Bit stripes(16, 16, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            stripes.setValueAt(QV::Point(x, y), x < 8 ? 0xFFFF : 0, false);
    main->cmdPanel.SetToneTexture(&stripes);
    // The stroke takes its second coverage from here, so it has to be the very texture the panel
    // holds.
    ASSERT_EQ(main->cmdPanel.paintCompose.secondCoverage, main->cmdPanel.ToneTexture());

    // Turns a point of the picture into the packed client position of a mouse message.
    const auto at = [view](int x, int y) {
        const QV::Point c = view->ImageToClient(QV::Point(x, y));
        return MAKELPARAM(c.x, c.y);
    };
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(100, 100));
    // The stroke runs from 100 to 260 while the samples below cover 110 to 249, which keeps its
    // ends out of the measurement.
    for (int x = 110; x <= 260; x += 10)
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(x, 100));
    view->SendMessage(WM_LBUTTONUP, 0, at(260, 100));

    // Along the stroke's middle: painted under the tone, white under none,
    // the same every sixteen pixels.
    std::vector<bool> dark;
    for (int x = 110; x < 250; ++x) {
        QV::ChannelValues v;
        layer->valuesAt(QV::Point(x, 100), v);
        const uint16_t red = *v.at(0);
        // Each pixel has to be clearly painted or clearly white; a value in between would mean
        // that the stripes' edges were blurred.
        EXPECT_TRUE(red < 0x1000 || red > 0xF000) << x << ": " << red;
        dark.push_back(red < 0x8000);
    }
    int painted = 0;
    for (size_t i = 0; i < dark.size(); ++i) {
        painted += dark[i];
        // Compares each pixel with the one a full texture width further on. This checks the
        // repeat, not where the first stripe begins, and the last sixteen samples have no partner.
        if (i + 16 < dark.size()) {
            EXPECT_EQ(dark[i], dark[i + 16]) << 110 + i;
        }
    }
    // A stroke wholly painted or wholly missing would pass the repeat check too. Of 140 samples
    // more than 35 and fewer than 105 must be dark; even stripes give about 70.
    EXPECT_GT(painted, int(dark.size()) / 4);
    EXPECT_LT(painted, int(dark.size()) * 3 / 4);
}

} // namespace pen_box_program_test

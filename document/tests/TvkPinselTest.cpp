/*
 * Drives the drawing engine with a real document and fake windows, and checks what strokes, undo
 * records, zoom drags and dropped bitmaps leave behind. The fixture puts its fakes into the global
 * hooks, then binds a tree and selects a layer, which also sets the engine's target. Mouse calls
 * go down, move, up, and a finished stroke arrives as a record in the document's undo list. The
 * fakes count or log the calls that reach them, and the undo tests use units of a made-up size so
 * that record sizes can be worked out by hand.
 */
#include "document/TvkPinsel.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "document/DocImage.h"
#include "document/TvkUndoDocument.h"
#include "document/TvkUndoDraw.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/gestures/UIPen.h"
#include "engine/tools/shapes/FormPen.h"
#include "engine/tools/tests/ToolFixtures.h"
#include "ModelFakes.h"

namespace {

using QV::tooltest::TestGesture;
using QV::tooltest::TestShape;

QV::TmpPoint<float> at(float x, float y) { return QV::TmpPoint<float>(x, y); }

// A unit that folds any other of its kind into itself.
class FoldingUnit : public QV::FBitmap::UndoBase {
public:
    // The byte count is simply what memorySize reports; no memory of that size exists. The counter
    // belongs to the caller and may be null.
    explicit FoldingUnit(int bytes, int* applied = nullptr) : bytes_(bytes), applied_(applied) {}
    void willModifyBlock(int, int) override {}
    void apply(bool) override
    {
        if (applied_)
            ++*applied_;
    }
    void discard() override {}
    int memorySize() override { return bytes_; }
    bool canMerge(UndoBase* other) override { return dynamic_cast<FoldingUnit*>(other) != nullptr; }
    // Takes the other unit over: its size is read first, then it is deleted, so the caller must
    // not touch it afterwards. 100 bytes folding in 30 report 130.
    void add(UndoBase* other) override
    {
        bytes_ += other->memorySize();
        delete other;
    }

private:
    int bytes_;
    int* applied_;
};

// The list is handed on to a record or to pushUndo, which is why the tests never delete it.
QV::FBitmap::UndoAry* listOf(QV::FBitmap::UndoBase* unit)
{
    auto* list = new QV::FBitmap::UndoAry();
    list->append(unit);
    return list;
}

struct FrameFake : MainFrameHook {
    int disarms = 0;
    std::vector<std::pair<int, int>> progress;
    DocViewHook* view = nullptr;
    void activateMainWindow() override {}
    void relayoutActiveView() override {}
    // Counts just the calls that switch idle compression off; those that switch it on leave the
    // number alone.
    void armIdleCompression(bool on) override { disarms += on ? 0 : 1; }
    void drawStatusProgress(int total, int position) override { progress.emplace_back(total, position); }
    DocViewHook* activeView() override { return view; }
};

struct OwnerFake : DocOwnerHook {
    int modified = 0;
    void setModified() override { ++modified; }
};

struct ViewFake : DocViewHook {
    DocImage* shown = nullptr;
    double zoomFactor = 1;
    std::vector<std::string> log;
    std::unique_ptr<QV::FBitmap> floated;
    DocImage* image() override { return shown; }
    void paintNow(const QV::Rect&, int) override { log.push_back("paint"); }
    void captureMouse() override { log.push_back("capture"); }
    void releaseMouse() override { log.push_back("release"); }
    double zoom() override { return zoomFactor; }
    void zoomStep(bool in, const QV::Point&) override { log.push_back(in ? "step in" : "step out"); }
    void zoomToRect(const QV::Rect&) override { log.push_back("rect"); }
    void insertText(const QV::Point&) override { log.push_back("text"); }
    // Keeps the bitmap, as the real receiver must, and writes no log entry, so the drop test finds
    // only "frame" in the log.
    void floatBitmapAtCentre(QV::FBitmap* b) override { floated.reset(b); }
    void activateFrame() override { log.push_back("frame"); }
};

struct ScreenFake : ScreenHook {
    int width = 1024;
    WindowAtPoint under;
    int screenWidth() override { return width; }
    // Gives the prepared answer for any point, so the coordinates in the drop tests have no
    // influence on the target.
    WindowAtPoint windowAt(DocViewHook*, const QV::TmpPoint<float>&) override { return under; }
};

class TvkPinselTest : public ::testing::Test {
protected:
    // The hooks have to be in place before the tree is bound and the layer selected, because
    // selecting reaches the engine through them.
    void SetUp() override
    {
        appHooks().bookPanel = &panel;
        appHooks().engine = &engine;
        appHooks().mainFrame = &frame;
        appHooks().screen = &screen;
        QV::QVGlobal::install(&host);
        image.owner = &owner;
        image.BindTree(QV::newDocumentTree(200, 150, true, 8));
        image.SelectTarget(0, 0);
    }
    void TearDown() override
    {
        // Fresh hooks also drop the newDocument pointer, which one test sets to an object on its
        // own stack.
        appHooks() = AppHooks();
        QV::QVGlobal::install(nullptr);   // the fake host dies with the test
    }

    QV::tooltest::FakeHost host;
    FakeBookPanel panel;
    FrameFake frame;
    ScreenFake screen;
    OwnerFake owner;
    TvkPinsel engine;
    // Declared last and therefore destroyed first, while the engine and the owner it is tied to
    // still exist.
    DocImage image;
};

TEST_F(TvkPinselTest, AStrokeBecomesOneDrawRecord)
{
    EXPECT_EQ(engine.target, (*image.layerGroup())[0]);
    QV::FBitmap* layer = (*image.layerGroup())[0];
    std::unique_ptr<QV::FBitmap> source(QV::FBitmapRGB::create(200, 150, false, false, 8));
    source->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0, 0, 0xFFFF}), false);
    QV::Pinsel::ComposeBitmap compose;
    compose.source = source.get();
    TestGesture gesture;
    TestShape shape;
    QV::Pinsel::CmdStd cmd(&compose, &gesture, &shape);
    engine.setTool(&cmd);
    const uint16_t before = layer->mask->valueAt(QV::Point(40, 40));
    engine.mouseDown(&image, at(40, 40), 0xFFFF, false, -1);
    engine.mouseMove(&image, at(60, 50), 0xFFFF, false, -1);
    engine.mouseUp(&image, at(60, 50), 0xFFFF, false, -1);
    // The command and its parts live on this test's stack, so the engine has to let go of them
    // before they are destroyed.
    engine.setTool(nullptr);
    ASSERT_EQ(image.undo.undoableCount(), 1);
    EXPECT_NE(dynamic_cast<TvkUndoDraw*>(image.undo.newest()), nullptr);
    // One record in the list, so the running total must equal its size.
    EXPECT_EQ(image.undo.totalBytes, image.undo.newest()->Size());
    EXPECT_EQ(owner.modified, 1);
    EXPECT_EQ(frame.disarms, 1);
    const uint16_t after = layer->mask->valueAt(QV::Point(40, 40));
    EXPECT_NE(before, after);
    image.undo.Undo();
    EXPECT_EQ(layer->mask->valueAt(QV::Point(40, 40)), before);
    image.undo.Redo();
    EXPECT_EQ(layer->mask->valueAt(QV::Point(40, 40)), after);
}

TEST_F(TvkPinselTest, MergingFoldsCountsAndDropsRedoFirst)
{
    // Lists of one kind fold into the record before them; a redo record
    // after it goes first.
    image.undo.Push(new TvkUndoDraw(listOf(new FoldingUnit(100))));
    image.undo.Push(new TvkUndoDraw(listOf(new FoldingUnit(40))));
    image.undo.Undo();
    ASSERT_EQ(image.undo.redoCount, 1);
    // The redo record of 40 goes first, so the new 30 meets the 100 and folds into it. The size is
    // 24 for the list plus 130 for the units.
    engine.pushUndo(&image, &engine, listOf(new FoldingUnit(30)));
    EXPECT_EQ(image.undo.redoCount, 0);
    EXPECT_EQ(image.undo.undoableCount(), 1);
    EXPECT_EQ(image.undo.newest()->Size(), 24 + 130);
    EXPECT_EQ(image.undo.totalBytes, image.undo.newest()->Size());
    EXPECT_EQ(owner.modified, 1);
    EXPECT_EQ(frame.disarms, 1);
}

TEST_F(TvkPinselTest, NestedGroupsPushOnceAndEmptyGroupsLeaveARecord)
{
    // Two levels are opened. Closing the inner one pushes nothing; closing the outer one pushes a
    // single record that holds what both levels gathered, so its size is the sum of the two parts.
    engine.undoGroup(&image, true);
    engine.undoGroup(&image, true);
    engine.pushRecord(&image, new TvkUndoDpi(&image, 300));
    engine.undoGroup(&image, false);
    EXPECT_EQ(image.undo.undoableCount(), 0);
    engine.pushUndo(&image, &engine, listOf(new FoldingUnit(10)));
    engine.undoGroup(&image, false);
    ASSERT_EQ(image.undo.undoableCount(), 1);
    EXPECT_EQ(image.undo.newest()->Size(), TvkUndoDpi::kSize + 24 + 10);
    // Undoing writes the value held by the resolution record, 300, into the page, which shows that
    // the group passes the undo on to its parts.
    image.undo.Undo();
    EXPECT_EQ(image.page.dpi, 300);
    engine.undoGroup(&image, true);
    engine.undoGroup(&image, false);
    EXPECT_EQ(image.undo.undoableCount(), 1);   // the redo went, the empty group came
    EXPECT_EQ(image.undo.newest()->Size(), 0);
    EXPECT_GE(owner.modified, 3);
    // Without a context nothing is recorded and nothing leaks.
    engine.pushRecord(nullptr, new TvkUndoDpi(&image, 1));
    engine.pushUndo(nullptr, &engine, listOf(new FoldingUnit(1)));
    engine.undoGroup(nullptr, true);
}

TEST_F(TvkPinselTest, ZoomRectangleThresholds)
{
    ViewFake view;
    frame.view = &view;
    // How long a drag must be to count as a rectangle depends on screen and zoom. At zoom 1, 6 is
    // enough on a screen 1024 wide, while 7 is still a step on one 1600 wide. At zoom 0.5 even 8
    // is a step, and at zoom 4 a drag of 2 is enough.
    struct Case {
        int screen;
        double zoom;
        float size;
        const char* want;
    } cases[] = {
        {1024, 1, 3, "step in"}, {1024, 1, 6, "rect"},   {800, 1, 4, "rect"},   {1600, 1, 7, "step in"},
        {1600, 1, 8, "rect"},    {1024, 0.5, 8, "step in"}, {1024, 0.5, 12, "rect"}, {1024, 4, 1.5, "step in"},
        {1024, 4, 2, "rect"},
    };
    for (const Case& c : cases) {
        screen.width = c.screen;
        view.zoomFactor = c.zoom;
        view.log.clear();
        engine.zoomRequest(3, at(10, 10), at(10 + c.size, 10 + c.size));
        ASSERT_EQ(view.log.size(), 1u);
        EXPECT_EQ(view.log[0], c.want) << c.screen << " " << c.zoom << " " << c.size;
    }
    view.log.clear();
    // Request 2 steps out and request 5 does nothing, so one entry is left in the log.
    engine.zoomRequest(2, at(0, 0), at(1, 1));
    engine.zoomRequest(5, at(0, 0), at(1, 1));
    EXPECT_EQ(view.log, (std::vector<std::string>{"step out"}));
    frame.view = nullptr;
    EXPECT_EQ(engine.zoomRequest(1, at(0, 0), at(1, 1)), 0);
}

TEST_F(TvkPinselTest, DropTargets)
{
    ViewFake source, sameDoc, other;
    DocImage otherImage;
    otherImage.BindTree(QV::newDocumentTree(50, 50, true, 8));
    source.shown = sameDoc.shown = &image;
    other.shown = &otherImage;
    // source and sameDoc show the same document, so the active view is what tells dropping onto
    // the source itself, 0, from dropping onto another view of it, 1.
    image.activeView = &source;
    struct Case {
        WindowAtPoint::Kind kind;
        DocViewHook* view;
        int want;
    } cases[] = {
        {WindowAtPoint::View, &source, 0}, {WindowAtPoint::View, &sameDoc, 1}, {WindowAtPoint::View, &other, 2},
        {WindowAtPoint::MainFrame, nullptr, 1}, {WindowAtPoint::MdiClient, nullptr, 2}, {WindowAtPoint::Other, nullptr, 1},
    };
    for (const Case& c : cases) {
        screen.under.kind = c.kind;
        screen.under.view = c.view;
        EXPECT_EQ(engine.dropTargetKind(&image, at(5, 5)), c.want);
    }
    EXPECT_EQ(engine.dropTargetKind(nullptr, at(5, 5)), 0);

    // Onto another document: floated there.
    screen.under = {WindowAtPoint::View, &other};
    // dropBitmap takes the bitmap over on every path tried here: another view receives it, the
    // source deletes it, or a new document is built from it.
    engine.dropBitmap(&image, at(5, 5), QV::FBitmapRGB::create(10, 10, true, false, 8));
    ASSERT_NE(other.floated, nullptr);
    EXPECT_EQ(other.log, (std::vector<std::string>{"frame"}));
    // Onto the source itself: deleted (the sanitizer sees a leak otherwise).
    screen.under = {WindowAtPoint::View, &source};
    engine.dropBitmap(&image, at(5, 5), QV::FBitmapRGB::create(10, 10, true, false, 8));
    // Onto the empty area: a new document of the bitmap's size.
    struct NewDoc : NewDocumentHook {
        std::unique_ptr<QV::FBitmapRoot> taken;
        void newDocument() override
        {
            // The new tree is passed through a global. The receiver takes it and clears the
            // pointer, so that it has one owner.
            taken.reset(appGlobals().pendingBitmap);
            appGlobals().pendingBitmap = nullptr;
        }
    } app;
    appHooks().newDocument = &app;
    screen.under = {WindowAtPoint::MdiClient, nullptr};
    engine.dropBitmap(&image, at(5, 5), QV::FBitmapRGB::create(12, 7, true, false, 16));
    ASSERT_NE(app.taken, nullptr);
    EXPECT_EQ(app.taken->width, 12);
    // The dropped bitmap becomes the first layer of the new tree and keeps its 16-bit depth.
    QV::FBitmap* layer = (*(*app.taken)[0])[0];
    EXPECT_STREQ(layer->name.text(), "新規ﾚｲﾔ");
    EXPECT_EQ(QV::channelDepthOf(layer), 16);
    EXPECT_EQ(appGlobals().pendingBitmap, nullptr);
}

TEST_F(TvkPinselTest, EngineForgetsADeadTree)
{
    {
        DocImage doomed;
        doomed.BindTree(QV::newDocumentTree(30, 30, true, 8));
        QV::FBitmap* layer = (*doomed.layerGroup())[0];
        layer->resetSecondary(0xFFFF, 8);
        layer->listed = 0;
        doomed.SelectTarget(0, 4);   // mask view: target and display in the mask
        EXPECT_EQ(engine.display, layer->secondary);
        // Set by hand so that the engine holds the dying tree in this pointer too. Leaving the
        // block destroys the document, and each pointer into its tree must be null afterwards.
        engine.fallbackRoot = doomed.root;
    }
    EXPECT_EQ(engine.target, nullptr);
    EXPECT_EQ(engine.display, nullptr);
    EXPECT_EQ(engine.fallbackRoot, nullptr);
    // The drafter may not exist, which counts as holding nothing.
    EXPECT_EQ(engine.drafter ? static_cast<void*>(engine.drafter->basis) : nullptr, nullptr);
}

TEST_F(TvkPinselTest, TemporaryEngineKeepsTheLastList)
{
    CWTmpPinsel temp;
    // Unlike the main engine, this one keeps a list even without a document. The second push
    // replaces the first: 24 + 2 is the newer list alone, not a fold of both.
    temp.pushUndo(nullptr, &temp, listOf(new FoldingUnit(1)));
    temp.pushUndo(nullptr, &temp, listOf(new FoldingUnit(2)));
    ASSERT_NE(temp.held, nullptr);
    EXPECT_EQ(temp.held->memorySize(), 24 + 2);
}

// A filter worker holding the document's pixel lock: clone stamps copy
// nothing until it lets go, and the stroke still ends cleanly.
TEST_F(TvkPinselTest, CloneStampsWaitForAFilterHoldingThePixels)
{
    QV::FBitmap* layer = (*image.layerGroup())[0];
    EXPECT_EQ(DocImage::OfNode(layer), &image);
    EXPECT_EQ(DocImage::OfNode(image.root), &image);
    // The left 60 columns get a value of their own, so a stamp copied from there can be told from
    // the untouched pixels around column 120.
    QV::FBitmap* red = layer->channel(0);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 60; ++x)
            red->setValueAt(QV::Point(x, y), 0x1234, false);
    const uint16_t plain = red->valueAt(QV::Point(120, 80));
    ASSERT_NE(plain, red->valueAt(QV::Point(30, 80)));

    QV::Pinsel::ComposeFilter compose;
    QV::Pinsel::FormPen pen(4.0f, 100);
    QV::Pinsel::UIPen gesture;
    gesture.block.clone = 1;
    gesture.block.smoothing = 0;
    gesture.block.spacing = 1.0f;
    gesture.block.showOutline = 0;
    QV::Pinsel::CmdStd cmd(&compose, &gesture, &pen);
    engine.setTool(&cmd);
    // Releasing the button with Ctrl held sets the clone source to (30, 80). The modifier is
    // cleared again so that the strokes below paint instead of choosing a new source.
    engine.modifiers = QV::Pinsel::CtrlHeld;
    engine.mouseUp(&image, at(30, 80), 0xFFFF, false, -1);
    engine.modifiers = 0;
    ASSERT_EQ(gesture.reference.node, layer);

    // held tells the test that the worker has the lock, done tells the worker to give it back. A
    // second thread is needed because a thread may not try to lock a std::mutex it already holds.
    std::promise<void> held, done;
    std::thread worker([&] {
        std::lock_guard<std::mutex> lock(image.pixelLock);
        held.set_value();
        done.get_future().wait();
    });
    // Without this wait the stroke could run before the worker has the lock, and would then copy
    // pixels.
    held.get_future().wait();
    auto stroke = [&](float y) {
        engine.mouseDown(&image, at(120, y), 0xFFFF, false, -1);
        engine.mouseMove(&image, at(130, y), 0xFFFF, false, -1);
        engine.mouseUp(&image, at(130, y), 0xFFFF, false, -1);
    };
    stroke(80);
    EXPECT_FALSE(gesture.isBusy());
    EXPECT_EQ(red->valueAt(QV::Point(120, 80)), plain);
    done.set_value();
    // Joining makes sure the lock is released before the next stroke, which is expected to copy.
    worker.join();

    stroke(40);
    EXPECT_EQ(red->valueAt(QV::Point(120, 40)), red->valueAt(QV::Point(30, 40)));
    // The lock is free again after the stamps.
    ASSERT_TRUE(image.pixelLock.try_lock());
    // A mutex must not be destroyed while locked, and the image goes away after the test.
    image.pixelLock.unlock();
    engine.setTool(nullptr);
}

} // namespace

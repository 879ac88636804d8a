// Out of memory at every allocation of a save, an open and a replacement
// with undo: nothing leaks and the document stays as it was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/DocImage.h"
#include "document/DocumentFile.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/MemArc.h"
#include "ModelFakes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Serves as the snapshot the tests compare, so two equal results mean the document kept everything
// a save writes in that variant.
Bytes savedBytes(DocImage& image, int flag)
{
    QV::BuffArc out;
    writeDocumentVariant(out, image, flag, nullptr);
    return Bytes(out.data, out.data + out.size);
}

class ModelFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The document path support goes in before the first tree is built, since a new tree comes
        // with one path.
        QV::FStroke::installDocumentPaths();
        image.BindTree(QV::newDocumentTree(150, 90, true, 16));
        QV::FBitmap* layer = (*image.layerGroup())[0];
        layer->fill(QV::ChannelValues(QV::Color16{0x1000, 0x2000, 0x3000, 0xFFFF}), false);
        // One value of 0x4000 in a mask that is otherwise 0 keeps that plane from being uniform,
        // so its tile data has to be allocated and written too.
        layer->mask->setValueAt(QV::Point(70, 40), 0x4000, false);
        image.SetDepth(2);
    }
    // Declared before the image because members are destroyed in reverse: the document goes while
    // the fakes are still installed.
    HookScope hooks;
    DocImage image;
};

TEST_F(ModelFaultTest, SaveFailsCleanly)
{
    for (int flag : {0, 1}) {
        const Bytes want = savedBytes(image, flag);
        // Each round fails one allocation further on. A round in which nothing fired has passed
        // the last allocation, which ends the loop.
        for (long n = 0;; ++n) {
            const bool fired = QV::testing::FailingAllocator::runFailingAt(
                n,
                [&] {
                    // The archive lives inside the lambda, so a failed save also has to unwind a
                    // partly filled buffer.
                    QV::BuffArc out;
                    writeDocumentVariant(out, image, flag, nullptr);
                },
                [&](const QV::Err& e) {
                    EXPECT_EQ(e.code(), QV::ErrNoMemory);
                });
            // Saving again without a failure shows that the aborted save changed nothing in the
            // image.
            ASSERT_EQ(savedBytes(image, flag), want) << n;
            if (!fired)
                break;
        }
    }
}

TEST_F(ModelFaultTest, OpenFailsCleanly)
{
    const Bytes bytes = savedBytes(image, 1);
    for (long n = 0;; ++n) {
        bool fired;
        QV::FBitmap* out = nullptr;
        int result;
        int error = 0;
        Bytes copy = bytes;
        // No error handler is passed here: the reader is expected to report the failure through
        // its result and error code.
        fired = QV::testing::FailingAllocator::runFailingAt(n, [&] {
            QV::MemArc in(copy.data(), static_cast<int32_t>(copy.size()));
            DocumentRecord record;
            int variant = 0;
            result = readNativeDocument(in, out, record, variant, false, nullptr, nullptr, &error);
        });
        // Takes the tree, if there is one, so every round frees it, the last one included.
        std::unique_ptr<QV::FBitmap> owned(out);
        if (!fired) {
            EXPECT_EQ(result, 1);
            break;
        }
        // A round that fired yet still returned non-zero is accepted; only result 0 must come with
        // no tree and the memory error.
        if (result == 0) {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(error, QV::ErrNoMemory);
        }
    }
}

TEST_F(ModelFaultTest, ReplacementFailsCleanly)
{
    QV::FBitmapRoot* before = image.root;
    for (long n = 0;; ++n) {
        // Built outside the failing run, so its own allocations are not counted in n.
        std::unique_ptr<QV::FBitmapRoot> fresh(QV::newDocumentTree(40, 30, false, 8));
        bool fired, replaced = false;
        fired = QV::testing::FailingAllocator::runFailingAt(
            n,
            [&] {
                image.ReplaceTree(fresh.get());
                replaced = true;
            },
            [&](const QV::Err& e) {
                EXPECT_EQ(e.code(), QV::ErrNoMemory);
            });
        // Success, not an unfired allocation, ends this loop.
        if (replaced) {
            // The document owns the new tree once the replacement succeeded. After a failure the
            // pointer stays here and frees the tree.
            fresh.release();
            ASSERT_EQ(image.undo.undoableCount(), 1);
            image.undo.Undo();
            // Undo must bring back the very same root object, not an equal copy.
            EXPECT_EQ(image.root, before);
            break;
        }
        EXPECT_EQ(image.root, before);
        EXPECT_EQ(image.undo.undoableCount(), 0);
        // A round that neither replaced nor fired would repeat forever, so it stops the test.
        ASSERT_TRUE(fired);
    }
}

} // namespace

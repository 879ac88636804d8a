/*
 * Writes documents into memory with the native writers, reads them back and compares tree, record
 * and variant. One test checks the byte layout by offset, and others damage or shorten a good
 * stream and expect a refusal. The document paths are installed before a tree is built, by SetUp
 * or by the seed test itself. Trees that come back from the reader belong to the test, usually
 * through ReadBack.
 */
#include "document/DocumentFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "document/DocImage.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/bitmap/tests/NodeSamples.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "DesignTree.h"
#include "ModelFakes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Values are given on the 16-bit scale whatever the node's depth, so 0xFFFF is full intensity in
// an 8-bit node as well.
void fillRgb(QV::FBitmap* node, uint16_t r, uint16_t g, uint16_t b)
{
    QV::ChannelValues v;
    v.add(r);
    v.add(g);
    v.add(b);
    node->fill(v, false);
}

// Red, green and blue at a point.
void rgbAt(QV::FBitmap* node, const QV::Point& p, uint16_t* px)
{
    // A channel the node lacks reads as 0; px needs room for three values.
    for (int i = 0; i < 3; ++i)
        px[i] = node->channel(i) ? node->channel(i)->valueAt(p) : 0;
}

Bytes bytesOf(QV::BuffArc& ar) { return Bytes(ar.data, ar.data + ar.size); }

int readBack(const Bytes& bytes, QV::FBitmap*& out, DocumentRecord& record, int& variant,
             DocumentReadLosses* losses = nullptr, int* error = nullptr, bool preview = false)
{
    // The archive runs over a local copy that is gone on return, so the tree must not point into
    // it.
    Bytes copy = bytes;
    QV::MemArc in(copy.data(), static_cast<int32_t>(copy.size()));
    return readNativeDocument(in, out, record, variant, preview, nullptr, losses, error);
}

// A document read back whole: the reader's answer, the tree (owned here),
// its record and its variant.
struct ReadBack {
    // The default initialisers of the members run before this body, so they do not overwrite what
    // the reader stored. A refused read leaves back null, and owned is then empty. Otherwise back
    // is only a second pointer to the tree that owned deletes.
    explicit ReadBack(const Bytes& bytes, DocumentReadLosses* losses = nullptr)
    {
        result = readBack(bytes, back, record, variant, losses);
        owned.reset(back);
    }
    int result = 0;
    QV::FBitmap* back = nullptr;
    std::unique_ptr<QV::FBitmap> owned;
    DocumentRecord record;
    int variant = -1;
};

int32_t le32(const Bytes& b, size_t off)
{
    return static_cast<int32_t>(QV::loadLE32(b.data() + off));
}

class DocumentFileTest : public ::testing::Test {
protected:
    // The hooks member is constructed before SetUp runs, so both are in place when a test body
    // builds its first tree.
    void SetUp() override { QV::FStroke::installDocumentPaths(); }
    HookScope hooks;
};

TEST_F(DocumentFileTest, VariantLayoutByHand)
{
    // Walks the stream chunk by chunk. The 32-byte header is followed by chunks that begin with a
    // tag and a length, four bytes each, little-endian. The variants differ in header byte 16 (1
    // or 2), in the bits field of the record and in the type value of the root node.
    DocImage image;
    image.BindTree(QV::newDocumentTree(100, 50, false, 8));
    fillRgb((*image.layerGroup())[0], 0xFFFF, 0xFFFF, 0xFFFF);
    image.page.dpi = 150;
    for (int flag : {0, 1}) {
        QV::BuffArc out;
        writeDocumentVariant(out, image, flag, nullptr);
        const Bytes b = bytesOf(out);
        const uint8_t header[18] = {'B', 'r', 'i', 'm', 'l', 'o', 'w', 0, 'q', 'v', 'f', 0, 0, 0, 0, 0,
                                    static_cast<uint8_t>(flag ? 2 : 1), 0};
        ASSERT_EQ(std::memcmp(b.data(), header, 18), 0);
        for (int i = 18; i < 32; ++i)
            EXPECT_EQ(b[i], 0);
        EXPECT_EQ(le32(b, 32), 0x10000);
        // The record's payload starts at 40 and is 348 bytes long, so the next chunk starts at
        // 388.
        EXPECT_EQ(le32(b, 36), 348);
        EXPECT_EQ(le32(b, 40), 256);
        EXPECT_EQ(le32(b, 44), 100);
        EXPECT_EQ(le32(b, 48), 50);
        EXPECT_EQ(le32(b, 52), 150);
        EXPECT_EQ(le32(b, 56), 100);   // page width
        EXPECT_EQ(le32(b, 64), 150);   // page resolution
        // The compact variant stores 0 here although the document has 8 bits a channel, so 0 does
        // not mean an empty depth.
        EXPECT_EQ(le32(b, 40 + 92), flag ? 8 : 0);
        for (size_t i = 40 + 96; i < 40 + 348; ++i)
            ASSERT_EQ(b[i], 0);
        // Thumbnail chunk: tag 0, size m + 12, type, width, height, then m bytes.
        const size_t thumb = 40 + 348;
        EXPECT_EQ(le32(b, thumb), 0);
        // The stored size counts type, width and height (12 bytes) but not the tag and the size
        // itself. The next chunk therefore starts at thumb + 8 + 12 + m.
        const int32_t m = le32(b, thumb + 4) - 12;
        EXPECT_EQ(le32(b, thumb + 8), QV::FBitmap::TypeRGB);
        // At 100 x 50 the thumbnail keeps the document's size; the 300 x 150 document of the
        // preview test is reduced to 128 x 64.
        EXPECT_EQ(le32(b, thumb + 12), 100);
        EXPECT_EQ(le32(b, thumb + 16), 50);
        const size_t tree = thumb + 20 + static_cast<size_t>(m);
        EXPECT_EQ(le32(b, tree), 1);
        // The tree chunk gives -1 instead of a length, so its end is known only by reading the
        // nodes. The test finds it by writing the root separately.
        EXPECT_EQ(le32(b, tree + 4), -1);
        EXPECT_EQ(le32(b, tree + 8), QV::FBitmap::TypeRoot);
        EXPECT_EQ(le32(b, tree + 12), 100);
        EXPECT_EQ(le32(b, tree + 16), 50);
        // The node record, then the end chunk.
        QV::BuffArc node;
        // The mode has to match the variant, because it changes the node's bytes, beginning with
        // 8192 added to the type.
        node.mode = flag;
        image.root->write(node, nullptr);
        ASSERT_EQ(b.size(), tree + 20 + static_cast<size_t>(node.size) + 8);
        EXPECT_EQ(std::memcmp(b.data() + tree + 20, node.data, static_cast<size_t>(node.size)), 0);
        EXPECT_EQ(le32(b, b.size() - 8), 255);
        EXPECT_EQ(le32(b, b.size() - 4), 0);
        EXPECT_EQ(le32(b, tree + 20), flag ? QV::FBitmap::TypeRoot + 8192 : QV::FBitmap::TypeRoot);
    }
}

TEST_F(DocumentFileTest, RoundTripsKeepPixelsAndDepthByVariant)
{
    // The colour values have different high and low bytes, so a loss of the low byte shows: 0x1234
    // comes back exactly from variant 1, while for variant 0 only the high byte 0x12 is compared.
    // The opacity keeps its 16-bit value in both.
    DocImage image;
    image.BindTree(QV::newDocumentTree(70, 40, true, 16));
    QV::FBitmap* layer = (*image.layerGroup())[0];
    fillRgb(layer, 0x1234, 0x5678, 0x9ABC);
    layer->setName("背景");
    layer->setOpacity(0x8000);
    image.SetDepth(2);
    for (int flag : {0, 1}) {
        QV::BuffArc out;
        writeDocumentVariant(out, image, flag, nullptr);
        const ReadBack r(bytesOf(out));
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.variant, flag);
        EXPECT_EQ(r.record.bits, flag ? 16 : 0);
        QV::FBitmap* l = (*(*r.back)[0])[0];
        EXPECT_STREQ(l->name.text(), "背景");
        EXPECT_EQ(l->opacity, 0x8000);
        uint16_t px[16] = {};
        rgbAt(l, QV::Point(5, 5), px);
        if (flag) {
            EXPECT_EQ(QV::maxChannelDepth(r.back), 16);
            EXPECT_EQ(px[0], 0x1234);
            EXPECT_EQ(px[2], 0x9ABC);
        } else {
            // The compact form keeps 8 bits a channel.
            EXPECT_EQ(QV::maxChannelDepth(r.back), 8);
            EXPECT_EQ(px[0] >> 8, 0x12);
        }
    }
}

TEST_F(DocumentFileTest, EveryNodeClassRoundTripsThroughTheDocument)
{
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        DocImage image;
        image.BindTree(QV::newDocumentRootTree(300, 200));
        QV::testing::addSampleNodes(image.layerGroup());
        image.SetDepth(2);
        // The observer is taken off before the write, as the other tests with child nodes under a
        // layer do.
        image.DetachObserver();
        QV::BuffArc out;
        writeDocumentVariant(out, image, flag, nullptr);
        DocumentReadLosses losses;
        const ReadBack r(bytesOf(out), &losses);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.variant, flag);
        EXPECT_EQ(losses.hiddenStrayChildren, 0);
        EXPECT_EQ(losses.mappedBlendModes, 0);
        // The root's two children, the layer group and the one beside it, are compared separately.
        // The last argument is true for variant 0, whose channels come back with 8 bits.
        ASSERT_EQ(r.back->count(), 2);
        QV::testing::expectSameNode(image.layerGroup(), (*r.back)[0], flag == 0);
        QV::testing::expectSameNode((*image.root)[1], (*r.back)[1], flag == 0);
    }
}

TEST_F(DocumentFileTest, DetectKindTable)
{
    // The answers are 0 for a regular document, 1 for a root of another shape, 2 for the complete
    // design layout and 3 for a node that is no root. Names count, since renaming the layer group
    // turns 0 into 1. Three groups alone are not a design either: the irregular tree has them, but
    // empty, and gives 1.
    std::unique_ptr<QV::FBitmapRoot> doc(QV::newDocumentRootTree(10, 10));
    std::unique_ptr<QV::FBitmapRoot> layered(QV::newLayeredDocumentTree(10, 10));
    std::unique_ptr<QV::FBitmap> lone(QV::FBitmapRGB::create(10, 10, false, false, 8));
    std::unique_ptr<QV::FBitmapRoot> bare(QV::newDocumentRoot(10, 10));
    std::unique_ptr<QV::FBitmapRoot> renamed(QV::newDocumentRootTree(10, 10));
    (*renamed)[0]->setName("data");
    std::unique_ptr<QV::FBitmapRoot> design(designTree(false));
    std::unique_ptr<QV::FBitmapRoot> complete(designTree(true));
    std::unique_ptr<QV::FBitmapRoot> irregular(QV::newDocumentRoot(10, 10));
    for (int i = 0; i < 3; ++i)
        irregular->addChild(QV::newFBitmapGroup(10, 10), false);

    EXPECT_EQ(detectDocKind(doc.get()), 0);
    EXPECT_EQ(detectDocKind(layered.get()), 0);
    EXPECT_EQ(detectDocKind(lone.get()), 3);
    EXPECT_EQ(detectDocKind(bare.get()), 1);
    EXPECT_EQ(detectDocKind(renamed.get()), 1);
    EXPECT_EQ(detectDocKind(irregular.get()), 1);
    EXPECT_EQ(detectDocKind(design.get()), 1);   // the inner group lacks a layer
    EXPECT_EQ(detectDocKind(complete.get()), 2);
}

TEST_F(DocumentFileTest, ConversionsOnReading)
{
    // A lone 16-bit node becomes the single layer of a new document.
    std::unique_ptr<QV::FBitmap> lone(QV::FBitmapRGB::create(30, 20, false, false, 16));
    fillRgb(lone.get(), 0xFFFF, 0, 0);
    // A name whose second byte is a backslash.
    lone->setName("下絵\x95\x5c");
    QV::BuffArc out;
    // A null record with size -1 writes no record chunk, so the reader has to fill the record from
    // the tree.
    lone->writeDocument(out, nullptr, nullptr, -1, 0x10000, 1);
    const ReadBack r(bytesOf(out));
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.variant, 2);
    EXPECT_EQ(detectDocKind(r.back), 0);
    ASSERT_EQ((*r.back)[0]->count(), 1);
    QV::FBitmap* layer = (*(*r.back)[0])[0];
    EXPECT_EQ(QV::maxChannelDepth(r.back), 16);
    EXPECT_STREQ(layer->name.text(), "下絵\x95\x5c");
    uint16_t px[16] = {};
    rgbAt(layer, QV::Point(3, 3), px);
    EXPECT_EQ(px[0], 0xFFFF);
    // No record chunk: the default record with the tree's size, 72 dpi.
    EXPECT_EQ(r.record.width, 30);
    EXPECT_EQ(r.record.height, 20);
    EXPECT_EQ(r.record.page.width, 30);
    EXPECT_EQ(r.record.dpi, 72);
    // The bits come from the record alone: they stay 0 although the tree that was read has 16-bit
    // channels.
    EXPECT_EQ(r.record.bits, 0);
}

TEST_F(DocumentFileTest, FrameAndDesignVariantsReadBackAsFixedLayouts)
{
    DocImage image;
    image.BindTree(QV::newDocumentTree(640, 480, false, 8));
    fillRgb((*image.layerGroup())[0], 0, 0xFFFF, 0);
    for (int which : {2, 3}) {
        QV::BuffArc out;
        if (which == 2)
            writeFrameVariant(out, image);
        else
            writeDesignVariant(out, image);
        const ReadBack r(bytesOf(out));
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.variant, which);
        EXPECT_EQ(detectDocKind(r.back), 0);
        QV::FBitmap* data = (*r.back)[0];
        // A frame gives one layer. A design gives six in a single group, as many as the 1 + 1 + 2
        // + 2 colour layers of the design tree, and the result counts as a regular document.
        ASSERT_EQ(data->count(), which == 2 ? 1 : 6);
        uint16_t px[16] = {};
        rgbAt((*data)[0], QV::Point(100, 100), px);
        EXPECT_EQ(px[0], 0);
        EXPECT_EQ(px[1], 0xFFFF);
    }
}

TEST_F(DocumentFileTest, StrayChildrenMergedOrCounted)
{
    // A layer is not meant to hold child layers. On reading, a visible child is painted into its
    // layer and a hidden one is dropped and counted in the losses, so the layer ends with no
    // children.
    DocImage image;
    image.BindTree(QV::newDocumentTree(40, 40, false, 8));
    QV::FBitmap* layer = (*image.layerGroup())[0];
    fillRgb(layer, 0, 0, 0);
    QV::FBitmap* shown = QV::FBitmapRGB::create(10, 10, false, false, 8);
    fillRgb(shown, 0xFFFF, 0xFFFF, 0xFFFF);
    shown->setOffset(QV::Point(5, 5));
    QV::FBitmap* hidden = QV::FBitmapRGB::create(10, 10, false, false, 8);
    fillRgb(hidden, 0xFFFF, 0, 0);
    hidden->setVisible(false);
    layer->addChild(shown, false);
    layer->addChild(hidden, false);
    QV::BuffArc out;
    image.DetachObserver();
    writeDocumentVariant(out, image, 1, nullptr);
    image.AttachObserver();
    DocumentReadLosses losses;
    const ReadBack r(bytesOf(out), &losses);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(losses.hiddenStrayChildren, 1);
    QV::FBitmap* l = (*(*r.back)[0])[0];
    EXPECT_EQ(l->count(), 0);
    uint16_t px[16] = {};
    // The white child covers 5 to 14 on both axes, so (7, 7) lies inside it, while (30, 30) still
    // shows the layer's own black.
    rgbAt(l, QV::Point(7, 7), px);
    EXPECT_EQ(px[0], 0xFFFF);
    rgbAt(l, QV::Point(30, 30), px);
    EXPECT_EQ(px[0], 0);
}

TEST_F(DocumentFileTest, RefusalsLeaveNoTree)
{
    DocImage image;
    image.BindTree(QV::newDocumentTree(20, 20, true, 8));
    QV::BuffArc out;
    writeDocumentVariant(out, image, 1, nullptr);
    const Bytes good = bytesOf(out);
    auto refuse = [&](const Bytes& b) {
        // The pointer starts as a non-null dummy, so the null check passes only if the reader
        // clears it itself on refusal.
        QV::FBitmap* back = reinterpret_cast<QV::FBitmap*>(1);
        DocumentRecord record;
        int variant = -1;
        int error = 0;
        EXPECT_EQ(readBack(b, back, record, variant, nullptr, &error), 0);
        EXPECT_EQ(back, nullptr);
        EXPECT_EQ(error, QV::ErrStream);
    };
    Bytes kind = good;
    kind[8] = 't';
    kind[9] = 'v';
    kind[10] = 'd';
    refuse(kind);
    Bytes maker = good;
    maker[0] = 'b';
    refuse(maker);
    Bytes version = good;
    version[17] = 1;   // 0x0201
    refuse(version);
    Bytes negative = good;
    // Offset 32 is the tag of the first chunk and 36 its length. An unknown tag is normally
    // skipped by its length, which a negative one does not allow.
    QV::storeLE32(negative.data() + 32, 7);            // an unknown tag …
    QV::storeLE32(negative.data() + 36, 0xFFFFFFFFu);  // … with a negative size
    refuse(negative);
    // Cut at every length up to the end chunk (which the reader never reaches).
    for (size_t cut = 0; cut + 8 < good.size(); cut += (cut < 600 ? 1 : 97))
        refuse(Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
}

// The record read back from a 33 x 22 document written with the given
// record block; the read must succeed.
DocumentRecord recordReadBack(const uint8_t* block, int size, int& variant)
{
    // The odd size 33 x 22 marks where a value came from: a record that says 33 was filled from
    // the tree, not from the block. The tree is deleted here, and delete accepts the null of a
    // failed read.
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(33, 22, false, 8));
    QV::BuffArc out;
    root->writeDocument(out, nullptr, block, size, DocumentRecord::kTag, 1);
    QV::FBitmap* back = nullptr;
    DocumentRecord record;
    variant = -1;
    EXPECT_EQ(readBack(bytesOf(out), back, record, variant), 1);
    delete back;
    return record;
}

TEST_F(DocumentFileTest, RecordOfAnotherLengthIsSkipped)
{
    // The record chunk is accepted only at 348 bytes. One of 100 is passed over without failing
    // the read, and the defaults apply: the tree's size, 72 dpi and variant 0.
    uint8_t odd[100] = {};
    int variant;
    const DocumentRecord record = recordReadBack(odd, 100, variant);
    EXPECT_EQ(record.width, 33);
    EXPECT_EQ(record.dpi, 72);
    EXPECT_EQ(variant, 0);
}

TEST_F(DocumentFileTest, BadRecordValuesCountAsAbsent)
{
    DocumentRecord bad;
    // One bad value discards the whole record: the width of 0 also costs the valid bits value,
    // which comes back as 0.
    bad.width = 0;
    bad.bits = 16;
    uint8_t bytes[348];
    bad.store(bytes);
    int variant;
    const DocumentRecord record = recordReadBack(bytes, 348, variant);
    EXPECT_EQ(record.width, 33);
    EXPECT_EQ(record.bits, 0);
}

TEST_F(DocumentFileTest, PreviewStopsAtThumbnail)
{
    DocImage image;
    image.BindTree(QV::newDocumentTree(300, 150, false, 8));
    QV::BuffArc out;
    writeDocumentVariant(out, image, 1, nullptr);
    Bytes b = bytesOf(out);
    QV::FBitmap* thumb = nullptr;
    DocumentRecord record;
    int variant = -1;
    ASSERT_EQ(readBack(b, thumb, record, variant, nullptr, nullptr, true), 1);
    std::unique_ptr<QV::FBitmap> owned(thumb);
    // The longer side is brought down to 128 and the other follows in proportion: 150 * 128 / 300
    // = 64.
    EXPECT_EQ(thumb->width, 128);
    EXPECT_EQ(thumb->height, 64);
    // A tree chunk before any thumbnail cannot be skipped.
    QV::storeLE32(b.data() + 40 + 348, 1);
    // The thumbnail chunk at 388 is relabelled as a tree chunk of unknown length, and the stream
    // is cut right after those 8 bytes. With no length to skip by, the preview has to fail.
    QV::storeLE32(b.data() + 40 + 348 + 4, 0xFFFFFFFFu);
    int error = 0;
    QV::FBitmap* none = nullptr;
    Bytes treeFirst(b.begin(), b.begin() + 40 + 348 + 8);
    EXPECT_EQ(readBack(treeFirst, none, record, variant, nullptr, &error, true), 0);
    EXPECT_EQ(error, QV::ErrStream);
}

} // namespace

namespace {

// Seeds of the document fuzzers, written by our own writers when asked.
TEST(NativeDocumentSeeds, Write)
{
    // Without the variable the test is skipped, so an ordinary run writes no files. It is a plain
    // TEST, outside the fixture, and therefore installs the paths and the hooks itself.
    const char* dir = std::getenv("TV_WRITE_NATIVE_SEEDS");
    if (!dir)
        GTEST_SKIP();
    QV::FStroke::installDocumentPaths();
    HookScope hooks;
    DocImage image;
    image.BindTree(QV::newDocumentTree(70, 40, true, 16));
    image.SetDepth(2);
    QV::FBitmap* layer = (*image.layerGroup())[0];
    // The mask and the stray child put a secondary channel and a child below a layer into the
    // seeds.
    layer->resetSecondary(0x8000, 16);
    layer->addChild(QV::FBitmapRGB::create(8, 8, false, false, 8), false);
    auto save = [&](const char* name, const std::function<void(QV::ARCBase&)>& write) {
        QV::BuffArc out;
        image.DetachObserver();
        write(out);
        image.AttachObserver();
        const std::string path = std::string(dir) + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        // A failed ASSERT leaves only the lambda, so the remaining seeds are still attempted. The
        // directory must already exist, since fopen does not create it.
        ASSERT_NE(f, nullptr);
        std::fwrite(out.data, 1, static_cast<size_t>(out.size), f);
        std::fclose(f);
    };
    save("variant0", [&](QV::ARCBase& a) { writeDocumentVariant(a, image, 0, nullptr); });
    save("variant1", [&](QV::ARCBase& a) { writeDocumentVariant(a, image, 1, nullptr); });
    save("variant2", [&](QV::ARCBase& a) { writeFrameVariant(a, image); });
    save("variant3", [&](QV::ARCBase& a) { writeDesignVariant(a, image); });
    // Writes the layer alone, without its root and without a record, as a stream of the kind that
    // reading turns into a new document.
    save("no_record", [&](QV::ARCBase& a) { layer->writeDocument(a, nullptr, nullptr, -1, 0x10000, 1); });
}

} // namespace

/*
 * Writes node trees to memory, reads them back and checks that nothing is lost, in both document
 * formats; it also checks that damaged input ends in an engine error. Whole documents pass from
 * documentBytes through readBack to expectSameNode, while single node records go from write to
 * createFromArchive. The refusal tests start from well-formed bytes, cut or patch a copy, and
 * expect the reader to throw. Formats are passed as 0 and 1, but the stored version and the
 * wording of the tests count them as 1 and 2.
 */
#include "engine/bitmap/NodeArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <random>
#include <vector>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/FBitmapTexture.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/tests/NodeSamples.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/tests/WrittenBytes.h"

namespace QV {
namespace {

using testing::paint;
using testing::sampleTree;
using testing::expectSameNode;

using Bytes = std::vector<uint8_t>;

// No preview record is passed, hence the null pointer with length -1. The bytes are copied out
// because the archive is local and ends with this call.
Bytes documentBytes(FBitmap* n, int format)
{
    BuffArc ar;
    n->writeDocument(ar, nullptr, nullptr, -1, 0x10000, format);
    return Bytes(ar.data, ar.data + ar.size);
}

// The vector has to stay alive during the read, since the archive is built on its memory. The
// caller owns the returned tree.
std::unique_ptr<FBitmap> readBack(Bytes& bytes, int format = 1)
{
    MemArc ar(bytes.data(), static_cast<int32_t>(bytes.size()));
    return std::unique_ptr<FBitmap>(FBitmap::readDocument(ar, false, nullptr, nullptr, nullptr, 0x10000, format));
}

TEST(NodeArchiveTest, DocumentsRoundTripInBothFormats)
{
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        auto tree = sampleTree();
        Bytes bytes = documentBytes(tree.get(), format);
        // The byte at 16 holds the version: argument 0 is stored as 1, argument 1 as 2.
        EXPECT_EQ(bytes[16], format ? 2 : 1);
        // No format is given here, so a format 0 document is read with the default argument 1 and
        // still has to come out right. The form must therefore be recognised from the bytes.
        auto back = readBack(bytes);
        expectSameNode(tree.get(), back.get(), format == 0);
        // Written again, the read tree gives the same bytes.
        Bytes reference = bytes;
        std::unique_ptr<FBitmap> source = std::move(back);
        const Bytes again = documentBytes(source.get(), format);
        EXPECT_EQ(again.size(), reference.size());
        // With four iterators the comparison stays in bounds when the sizes differ; with only
        // three, a longer second writing would run past the reference.
        const auto diff = std::mismatch(again.begin(), again.end(), reference.begin(), reference.end());
        EXPECT_TRUE(diff.first == again.end()) << "first difference at " << (diff.first - again.begin());
        // Composites agree too (the legacy form has 8-bit samples).
        if (format == 1)
            for (int y = 0; y < 256; y += 64)
                for (int x = 0; x < 320; x += 64) {
                    // Steps of 64 up to 320 by 256 cover the 300 x 200 tree with 5 x 4 blocks of
                    // 4096 samples. A block without storage stands for its fill value in each
                    // sample, so a stored and an unstored block may still be equal.
                    PixBlk16 a, b;
                    tree->composeSingle(a, Point(x, y));
                    source->composeSingle(b, Point(x, y));
                    for (int i = 0; i < 4096; ++i)
                        ASSERT_EQ(a.hasBlock() ? a.data()[i] : a.fill, b.hasBlock() ? b.data()[i] : b.fill);
                }
    }
}

// Opens and closes nest, every step lies inside an open range, and a
// receiver may cancel after a given number of steps.
class CountingProgress : public FBitmap::Progress {
public:
    // Counting up from 0 does not reach -1, so the default lets the work run to its end.
    explicit CountingProgress(int cancelAfter = -1) : cancelAfter_(cancelAfter) {}
    void open(int n, const char*) override
    {
        EXPECT_GE(n, 0);
        open_.push_back({n, 0});
    }
    // Steps are charged to the innermost open range only. The cancel compares for equality, so a
    // stop value has to be a total that the work really passes through. After the throw the ranges
    // stay open, which is why balanced() is asked only of runs that finished.
    void advance(int n) override
    {
        ASSERT_FALSE(open_.empty());
        open_.back().second += n;
        EXPECT_LE(open_.back().second, open_.back().first);
        steps += n;
        if (steps == cancelAfter_)
            throwError(100015);
    }
    // A range must be used up exactly when it closes: one opened for 5 steps and closed after 4
    // fails here, while a sixth step already fails in advance.
    void close() override
    {
        ASSERT_FALSE(open_.empty());
        EXPECT_EQ(open_.back().second, open_.back().first);
        open_.pop_back();
    }
    bool balanced() const { return open_.empty(); }
    int steps = 0;

private:
    // Announced size and steps used so far for each open range, innermost last.
    std::vector<std::pair<int, int>> open_;
    int cancelAfter_;
};

TEST(NodeArchiveTest, ProgressIsBalancedAndCancelStopsBothWays)
{
    auto tree = sampleTree();
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        CountingProgress written;
        BuffArc ar;
        tree->writeDocument(ar, &written, nullptr, -1, 0x10000, format);
        EXPECT_TRUE(written.balanced());
        EXPECT_GT(written.steps, 0);
        Bytes bytes(ar.data, ar.data + ar.size);

        CountingProgress read;
        MemArc in(bytes.data(), static_cast<int32_t>(bytes.size()));
        std::unique_ptr<FBitmap> back(FBitmap::readDocument(in, false, &read, nullptr, nullptr, 0x10000, format));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(read.balanced());
        EXPECT_GT(read.steps, 0);

        // A cancel halfway is the caller's to see, with nothing left behind.
        for (int stop : {1, read.steps / 2, read.steps}) {
            // The stops are the first step, the middle and the very last step, so even an error
            // thrown by the final advance has to get through. They are taken from the read pass
            // and used for writing too, so both directions need to hit these totals.
            CountingProgress cancelling(stop);
            MemArc again(bytes.data(), static_cast<int32_t>(bytes.size()));
            try {
                // Deleting the result at once frees the tree if the read wrongly succeeds, before
                // the failure is reported.
                delete FBitmap::readDocument(again, false, &cancelling, nullptr, nullptr, 0x10000, format);
                ADD_FAILURE() << "a cancelled read went on";
            } catch (const Err& e) {
                EXPECT_EQ(e.code(), 100015);
            }
            CountingProgress cancelWrite(stop);
            BuffArc out;
            EXPECT_THROW(tree->writeDocument(out, &cancelWrite, nullptr, -1, 0x10000, format), Err);
        }
    }
}

TEST(NodeArchiveTest, DefaultLayerNameBytesSurvive)
{
    auto tree = sampleTree();
    Bytes bytes = documentBytes(tree.get(), 1);
    auto back = readBack(bytes);
    const uint8_t want[] = {0x94, 0x77, 0x8C, 0x69, 0};
    // The length counts the closing zero: four bytes of text and the 0 make 5. The name was set on
    // the first child by addSampleNodes.
    ASSERT_EQ((*back)[0]->name.length(), 5);
    EXPECT_EQ(std::memcmp((*back)[0]->name.text(), want, 5), 0);
}

TEST(NodeArchiveTest, RecordChunkIsFoundAndCopied)
{
    auto tree = sampleTree();
    uint8_t record[348];
    for (int i = 0; i < 348; ++i)
        record[i] = static_cast<uint8_t>(i);
    BuffArc out;
    // Differs from the format passed below, so a mode left changed by the writer would show.
    out.mode = 7;
    tree->writeDocument(out, nullptr, record, 348, 0x10000, 1);
    EXPECT_EQ(out.mode, 7);   // restored
    MemArc in(out.data, out.size);
    uint8_t got[348] = {};
    int32_t length = 348;
    std::unique_ptr<FBitmap> back(FBitmap::readDocument(in, false, nullptr, got, &length, 0x10000, 1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(length, 348);
    EXPECT_EQ(std::memcmp(got, record, 348), 0);

    MemArc again(out.data, out.size);
    // With the second argument true the reader returns a small RGB picture instead of the tree. It
    // needs a fresh archive because the first one has already been read through.
    std::unique_ptr<FBitmap> preview(FBitmap::readDocument(again, true, nullptr, nullptr, nullptr, 0x10000, 1));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->type(), FBitmap::TypeRGB);
    EXPECT_LE(preview->width, 128);
    EXPECT_LE(preview->height, 128);
}

TEST(NodeArchiveTest, NodeRecordFixedSizes)
{
    FBitmapGroup g(10, 20, 1);
    BuffArc legacy;
    legacy.mode = 0;
    g.write(legacy, nullptr);
    // type, body of items 1 to 17 (4+2+4+8+4+8+4+48+4+4+4+1+4+4+4+8+4), markers,
    // mask and secondary words, class marker, slots, marker, children, two markers.
    EXPECT_EQ(legacy.size, 4 + 119 + 10 * 4);
    BuffArc extended;
    extended.mode = 1;
    g.write(extended, nullptr);
    // In mode 1 the type word has 8192 added, so type 2 is stored as 8194. A length word follows
    // and counts what comes after these first 8 bytes.
    EXPECT_EQ(loadLE32(extended.data), 8192u + 2u);
    EXPECT_EQ(static_cast<int32_t>(loadLE32(extended.data + 4)), extended.size - 8);
}

TEST(NodeArchiveTest, GradientShapeOutOfRangeIsRefused)
{
    FBitmapGrad g(4, 4, 1);
    // The writer passes the value on unchecked; the range is enforced on reading. 7 is the highest
    // shape accepted, so 8 is the first one refused.
    g.shape = 8;
    BuffArc ar;
    ar.mode = 1;
    g.write(ar, nullptr);
    MemArc in(ar.data, ar.size);
    EXPECT_THROW(FBitmap::createFromArchive(in, nullptr), Err);
    g.shape = 7;
    BuffArc ok;
    g.write(ok, nullptr);
    MemArc in2(ok.data, ok.size);
    std::unique_ptr<FBitmap> back(FBitmap::createFromArchive(in2, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<FBitmapGrad*>(back.get())->shape, 7);
}

TEST(NodeArchiveTest, ThumbnailSizes)
{
    int w, h;
    thumbnailSize(100, 50, w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    // The longer side is limited to 128 and the other follows in proportion: 10 * 128 / 1000 is
    // 1.28 and becomes 1, and below 200 * 128 / 300 is 85.3 and becomes 85. A picture that already
    // fits, such as 100 x 50, keeps its size.
    thumbnailSize(1000, 10, w, h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 1);
    thumbnailSize(300, 200, w, h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 85);
}

int errorOf(Bytes bytes)
{
    try {
        // The returned tree is dropped at once; only the error matters.
        readBack(bytes);
    } catch (const Err& e) {
        return e.code();
    }
    return 0;
}

// The error of reading one node record, 0 when it reads.
int nodeErrorOf(Bytes& bytes)
{
    MemArc in(bytes.data(), static_cast<int32_t>(bytes.size()));
    try {
        // The reader may return null for a record it passes over. Deleting null does nothing, so
        // that case counts as read and gives 0.
        delete FBitmap::createFromArchive(in, nullptr);
    } catch (const Err& e) {
        return e.code();
    }
    return 0;
}

TEST(NodeArchiveTest, TruncatedDocumentsAreRefused)
{
    auto tree = sampleTree();
    for (int format : {0, 1}) {
        Bytes bytes = documentBytes(tree.get(), format);
        // The end chunk is not read.
        for (size_t n = 0; n + 8 < bytes.size(); n += 1 + n / 64) {
            // Lengths up to 64 are each tried, then the stride grows with the length: near 640 it
            // is 11. This keeps large documents affordable while the headers at the start are cut
            // at every byte.
            Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            ASSERT_EQ(errorOf(cut), ErrStream) << "format " << format << " length " << n;
        }
    }
}

TEST(NodeArchiveTest, MalformedFieldsAreRefused)
{
    FBitmapGroup g(10, 20, 1);
    const Bytes good = test::writtenBytes(1, [&](BuffArc& ar) { g.write(ar, nullptr); });
    // Positions count from the start of the record, where type and length take 8 bytes. Body
    // offsets are sums of the item sizes listed in NodeRecordFixedSizes: offset x follows 4 + 2 +
    // 4 = 10 bytes, width another 8 + 4 later at 22, and the first marker follows all 119.
    // Changing an item's size moves every later position here.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Offsets in the format-2 record: word, length, then the body.
    const Case cases[] = {
        {"offset x", 8 + 10, 0x80000000},
        {"offset y", 8 + 14, 64 * 65536 + 1},
        {"width", 8 + 22, 70000},
        {"height", 8 + 26, 0xFFFFFFFF},
        {"name length", 8 + 99, 0xFFFFFFF0},
        {"inline descriptors", 8 + 103, 5},
        {"body length", 4, 12},
        {"marker", 8 + 119, 12345},
        {"mask word", 8 + 123, 7},
    };
    // The largest offsets still read.
    for (uint32_t edge : {uint32_t{64 * 65536}, uint32_t(-64 * 65536)}) {
        // 64 * 65536 = 4194304 is accepted in both directions; the offset y case holds one more
        // and must fail.
        Bytes far = good;
        std::memcpy(far.data() + 8 + 10, &edge, 4);
        std::memcpy(far.data() + 8 + 14, &edge, 4);
        MemArc in(far.data(), static_cast<int32_t>(far.size()));
        std::unique_ptr<FBitmap> n(FBitmap::createFromArchive(in, nullptr));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->offset.x, static_cast<int32_t>(edge));
    }
    for (const Case& c : cases) {
        // Each case patches a fresh copy, so a refusal comes from that one field.
        Bytes bad = good;
        std::memcpy(bad.data() + c.at, &c.value, 4);
        EXPECT_EQ(nodeErrorOf(bad), ErrStream) << c.what;
    }
}

TEST(NodeArchiveTest, GroupHeadersAreChecked)
{
    FBitmap8Bit b(10, 10, 1);
    // Setting a pixel gives the plane a group with contents, so there is a group record to damage.
    b.setValueAt(Point(1, 1), 0x4000, false);
    const Bytes good = test::writtenBytes(1, [&](BuffArc& ar) { b.writeData(ar, nullptr); });
    // Group record after the two counts: u16 value, form, depth code, u32.
    const struct {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {{"depth code of 16 bits", 8 + 3, 0x00}, {"depth code of one bit", 8 + 3, 0x01}, {"present word", 8 + 4, 2}};
    for (const auto& c : cases) {
        Bytes bad = good;
        bad[c.at] = c.value;
        MemArc in(bad.data(), static_cast<int32_t>(bad.size()));
        // Bare node data has no type word in front, so the mode used for writing has to be set by
        // hand.
        in.mode = 1;
        FBitmap8Bit back(10, 10, 1);
        EXPECT_THROW(back.readData(in, nullptr), Err) << c.what;
    }
}

TEST(NodeArchiveTest, UnknownTypesAndModes)
{
    FBitmapGroup g(10, 20, 1);
    FBitmap* child = FBitmap::createNBit(5, 5, 1, 8, nullptr);
    child->blendMode = 77;
    g.addChild(child, false);
    for (int mode : {0, 1}) {
        BuffArc ar;
        ar.mode = mode;
        g.write(ar, nullptr);
        MemArc in(ar.data, ar.size);
        // Taking the count also clears it. Without this call the second round would still see what
        // earlier reads had left, and the 1 expected below would not belong to this read alone.
        takeMappedBlendModes();
        std::unique_ptr<FBitmap> back(FBitmap::createFromArchive(in, nullptr));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ((*back)[0]->blendMode, 1);
        EXPECT_EQ(takeMappedBlendModes(), 1);
    }
    // A counted record of an unknown type is passed over; without a count
    // it refuses the stream.
    Bytes skipped = {0x63, 0x20, 0, 0, 3, 0, 0, 0, 1, 2, 3};
    MemArc in(skipped.data(), static_cast<int32_t>(skipped.size()));
    EXPECT_EQ(FBitmap::createFromArchive(in, nullptr), nullptr);
    // The type word 0x2063 is 8192 + 99, so a length follows, here 3. Skipping ends at 4 + 4 + 3 =
    // 11, just behind the record.
    EXPECT_EQ(in.position, 11);
    Bytes refused = {0x63, 0, 0, 0};
    MemArc in2(refused.data(), 4);
    EXPECT_THROW(FBitmap::createFromArchive(in2, nullptr), Err);
}

TEST(NodeArchiveTest, DeepNestingIsRefused)
{
    // 300 nested folders, written by hand as format-1 records.
    FBitmapGroup leaf(1, 1, 1);
    BuffArc one;
    // Records of this mode carry no length word, so they can be nested by joining bytes, with no
    // outer length to correct.
    one.mode = 0;
    leaf.write(one, nullptr);
    const Bytes rec(one.data, one.data + one.size);
    // A folder record ends with: children count, (present, child), marker, marker.
    const size_t tail = 4 + 4 + 4;   // count 0, two markers
    Bytes head(rec.begin(), rec.end() - static_cast<std::ptrdiff_t>(tail));
    Bytes doc;
    const int depth = 300;
    for (int i = 0; i < depth; ++i) {
        doc.insert(doc.end(), head.begin(), head.end());
        // Replaces the children count of 0 that was cut off with the tail: one child, and it is
        // present. The next head then follows as that child.
        const uint8_t one1[] = {1, 0, 0, 0, 1, 0, 0, 0};
        doc.insert(doc.end(), one1, one1 + 8);
    }
    doc.insert(doc.end(), rec.begin(), rec.end());
    for (int i = 0; i < depth; ++i) {
        // Gives each opened folder the two closing markers its head lost, so the nesting depth is
        // the only thing left to refuse.
        const uint8_t m[] = {0xFF, 0xE0, 0xF5, 0x05, 0xFF, 0xE0, 0xF5, 0x05};
        doc.insert(doc.end(), m, m + 8);
    }
    EXPECT_EQ(nodeErrorOf(doc), ErrStream);
}

TEST(NodeArchiveTest, ChainArcCrossesChunks)
{
    // With chunks of 7 bytes, the write of 3 leaves the first chunk partly filled and the write of
    // 47 has to continue in it and run over several more.
    ChainArc c(7);
    uint8_t src[50];
    for (int i = 0; i < 50; ++i)
        src[i] = static_cast<uint8_t>(i);
    c.write(src, 3);
    c.write(src + 3, 47);
    EXPECT_EQ(c.total(), 50);
    uint8_t back[50] = {};
    c.read(back, 50);
    EXPECT_EQ(std::memcmp(src, back, 50), 0);
    EXPECT_THROW(c.read(back, 1), Err);
    BuffArc out;
    // The copy takes the whole content from the start, although reading has already reached the
    // end.
    c.copyTo(out);
    ASSERT_EQ(out.size, 50);
    EXPECT_EQ(std::memcmp(out.data, src, 50), 0);
    // A length filled in afterwards may straddle two chunks; nothing past
    // what was written can be patched.
    const uint8_t word[4] = {0xA1, 0xA2, 0xA3, 0xA4};
    // Bytes 12 and 13 end the chunk 7 to 13, and bytes 14 and 15 begin the next one.
    c.patch(12, word, 4);
    src[12] = 0xA1, src[13] = 0xA2, src[14] = 0xA3, src[15] = 0xA4;
    BuffArc patched;
    c.copyTo(patched);
    EXPECT_EQ(std::memcmp(patched.data, src, 50), 0);
    // 48 + 4 = 52 goes past the 50 bytes written.
    EXPECT_THROW(c.patch(48, word, 4), Err);
}

// Writes the fuzzer's seed documents when TV_WRITE_DOCUMENT_SEEDS names a folder.
TEST(NodeArchiveTest, SeedDocuments)
{
    const char* dir = std::getenv("TV_WRITE_DOCUMENT_SEEDS");
    if (!dir)
        GTEST_SKIP();
    auto write = [&](const char* name, FBitmap* n, int format) {
        Bytes b = documentBytes(n, format);
        std::string path = std::string(dir) + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        // The assertion leaves only this lambda, so one file that cannot be opened does not keep
        // the others from being written. The folder must already exist, since fopen does not
        // create it.
        ASSERT_NE(f, nullptr);
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    };
    auto small = std::make_unique<FBitmapGroup>(70, 70, 1);
    FBitmapRGB* a = FBitmapRGB::create(70, 70, true, false, 8);
    a->channel(0)->setValueAt(Point(3, 3), 0x1234, false);
    small->addChild(a, false);
    FBitmapMLT* m = new FBitmapMLT(5, 5, 1);
    m->addChannel(true);
    m->addChannel(true);
    FBitmapMLT::setChannel(m, 1, FBitmap::createNBit(5, 5, 1, 16, nullptr), true);
    small->addChild(m, false);
    write("group_rgb_format1", small.get(), 0);
    write("group_rgb_format2", small.get(), 1);
    FBitmap* plane = FBitmap::createNBit(64, 64, 1, 16, nullptr);
    paint(plane, 3);
    std::unique_ptr<FBitmap> p(plane);
    write("plane16_format2", plane, 1);
    std::unique_ptr<FBitmapRoot> root(newDocumentTree(40, 30, true, 8));
    root->appendChannelSlot();
    root->setChannelSlot(0, FBitmap::createNBit(40, 30, 1, 1, nullptr));
    write("root_format1", root.get(), 0);
    write("root_format2", root.get(), 1);
}

} // namespace
} // namespace QV

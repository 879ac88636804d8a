/*
 * Checks the snapshot file layout, the text rules and the thumbnail, mostly with real files in
 * temporary folders. Offsets are written as plain numbers, so a changed constant in the entry
 * makes a test fail instead of being followed. The file tests write an entry, look at its bytes,
 * alter them where needed and read them again. The last test makes sample files and runs only when
 * an environment variable names a folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/tests/NodeSamples.h"
#include "engine/tiles/BuffArc.h"
#include "ui/books/undo/UndoBookEntry.h"
#include "ui/books/undo/UndoBookSnapshot.h"
#include "ui/books/undo/tests/UndoBookTestFiles.h"

namespace {

using undotest::readBytes;
using undotest::TempFolder;
using undotest::writeBytes;

// A document of both depths, a folder and the saved selection of the
// standard tree.
std::unique_ptr<QV::FBitmap> fixtureTree()
{
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentRootTree(300, 200));
    QV::testing::addSampleNodes((*root)[0]);
    return root;
}

// The arguments repeat those of UndoBookEntry::writeTo, so the result must equal what stands
// behind the header. The bytes are copied out while the archive that holds them is still alive.
std::vector<uint8_t> streamOf(QV::FBitmap* root)
{
    QV::BuffArc out;
    root->writeDocument(out, nullptr, nullptr, -1, 0x10000, 1);
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

// The search for the NUL stops at the field's width, so a field without one cannot run into the
// next.
std::string field(const std::vector<uint8_t>& bytes, size_t offset, size_t width)
{
    const char* p = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(p, strnlen(p, width));
}

// The numbers add up from the field widths: 32 and 4 give 36, then steps of 260 lead to 296, 556,
// 816 and the end at 1076.
TEST(UndoBookEntry, HeaderFieldsSitAtTheirOffsetsAndTheStreamFollows)
{
    TempFolder dir;
    // 表 carries 0x5C as its trail byte.
    const std::string path = dir.path("\x95\x5C\x8E\x86.TUB");
    UndoBookEntry entry;
    entry.setPath(path);
    entry.setDocumentPath("C:\\\x8E\xCA\x90\x5E\\\x95\x5C.qvf");
    entry.setTitle("\x95\x5C\x8E\x86 copy.qvf");
    entry.setLabel(books::snapshotLabel(undotest::localTime(2026, 1, 5, 7, 9)));
    std::unique_ptr<QV::FBitmap> root = fixtureTree();
    ASSERT_TRUE(entry.WriteFile(root.get()));

    const std::vector<uint8_t> bytes = readBytes(path);
    ASSERT_GT(bytes.size(), 1076u);
    // Eighteen bytes are the 17 characters of the magic and its NUL.
    EXPECT_EQ(0, std::memcmp(bytes.data(), "Tarvelin-UNDOBOOK\0", 18));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 32, "1000", 4));
    EXPECT_EQ(path, field(bytes, 36, 260));
    EXPECT_EQ("C:\\\x8E\xCA\x90\x5E\\\x95\x5C.qvf", field(bytes, 296, 260));
    EXPECT_EQ("\x95\x5C\x8E\x86", field(bytes, 556, 260));
    EXPECT_EQ("2026/01/05 07:09", field(bytes, 816, 260));
    const std::vector<uint8_t> stream = streamOf(root.get());
    // The exact size shows that nothing stands between header and document or after the document.
    ASSERT_EQ(bytes.size(), 1076 + stream.size());
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), bytes.begin() + 1076));
    EXPECT_FALSE(undotest::exists(dir.path("\x95\x5C\x8E\x86.tmp")));

    // This entry is given the path alone, so its label and title can only have come from the file.
    UndoBookEntry back;
    back.setPath(path);
    std::unique_ptr<QV::FBitmap> tree(back.ReadFile());
    ASSERT_NE(tree, nullptr);
    QV::testing::expectSameNode(root.get(), tree.get(), false);
    EXPECT_STREQ("2026/01/05 07:09", back.label);
    EXPECT_STREQ("\x95\x5C\x8E\x86", back.title);
}

TEST(UndoBookEntry, TitleIsCutAtTheFirstAsciiBlank)
{
    const struct {
        const char* title;
        const char* expected;
    } cases[] = {
        {"plain.qvf", "plain.qvf"},
        {"two words.qvf", "two"},
        {" lead", ""},
        {"", ""},
        // A full-width space is not a blank.
        {"\x95\x5C\x81\x40\x8E\x86 x", "\x95\x5C\x81\x40\x8E\x86"},
        // A lead byte at the very end stays, as the title had it.
        {"ab\x95", "ab\x95"},
    };
    // The function returns a std::string, so the comparison is by content and not by pointer.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, snapshotTitle(c.title)) << c.title;
}

TEST(UndoBookEntry, LongTextsAreCutAtACharacterBoundary)
{
    UndoBookEntry entry;
    // The text is 260 bytes long and 259 fit. Keeping 259 would leave the lead byte alone, so the
    // pair goes as a whole and 258 remain.
    std::string label(258, 'a');
    label += "\x95\x5C";   // would end at byte 260
    entry.setLabel(label);
    EXPECT_EQ(258u, std::strlen(entry.label));
    // Single-byte text has a boundary everywhere and fills all 259 bytes.
    entry.setLabel(std::string(400, 'b'));
    EXPECT_EQ(259u, std::strlen(entry.label));
}

// The times differ by 57 seconds within one minute, so a label cannot serve to tell snapshots
// apart.
TEST(UndoBookEntry, LabelsOfOneMinuteAreEqual)
{
    const std::tm a = undotest::localTime(2026, 12, 31, 23, 59, 1), b = undotest::localTime(2026, 12, 31, 23, 59, 58);
    EXPECT_EQ("2026/12/31 23:59", books::snapshotLabel(a));
    EXPECT_EQ(books::snapshotLabel(a), books::snapshotLabel(b));
}

TEST(UndoBookEntry, HostileFilesAreRefusedOrMadeSafeAndTouchNothingElse)
{
    TempFolder dir;
    // This file stands for anything outside the entry. Its path is planted in a header below, and
    // its bytes are compared after each case.
    const std::string sentinel = dir.path("sentinel.bin");
    const std::vector<uint8_t> sentinelBytes = {1, 2, 3, 4, 5};
    writeBytes(sentinel, sentinelBytes);

    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(40, 30, false, 8));
    UndoBookEntry good;
    good.setPath(dir.path("good.TUB"));
    ASSERT_TRUE(good.WriteFile(root.get()));
    const std::vector<uint8_t> valid = readBytes(dir.path("good.TUB"));

    // Returns a copy of the valid file with some bytes replaced; the replacement must fit, because
    // the copy does not grow.
    auto patched = [&](size_t offset, const std::vector<uint8_t>& with) {
        std::vector<uint8_t> b = valid;
        std::copy(with.begin(), with.end(), b.begin() + static_cast<long>(offset));
        return b;
    };
    // From 296 to the end of the header no NUL is left in the document path, title and label.
    // Reading must still succeed, with each field cut to 259 characters.
    std::vector<uint8_t> noNul = valid;
    for (size_t o = 296; o < 1076; ++o)
        noNul[o] = 'x';
    // The header names the sentinel as its own file; the entry must go on using the path it was
    // opened under.
    std::vector<uint8_t> otherPath = valid;
    std::memset(otherPath.data() + 36, 0, 260);
    std::memcpy(otherPath.data() + 36, sentinel.data(), sentinel.size());
    // The header is valid here and 64 bytes of 0xEE follow, so the refusal has to come from the
    // document reader.
    std::vector<uint8_t> garbageStream(valid.begin(), valid.begin() + 1076);
    garbageStream.insert(garbageStream.end(), 64, 0xEE);

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool reads;
    } cases[] = {
        {"empty", {}, false},
        {"short header", std::vector<uint8_t>(valid.begin(), valid.begin() + 500), false},
        {"header only", std::vector<uint8_t>(valid.begin(), valid.begin() + 1076), false},
        {"other magic", patched(0, {'X'}), false},
        {"magic without its NUL", patched(17, {'!'}), false},
        {"other version", patched(32, {'2'}), false},
        {"fields without a NUL", noNul, true},
        {"path naming another file", otherPath, true},
        {"refused stream", garbageStream, false},
        {"short stream", std::vector<uint8_t>(valid.begin(), valid.end() - 9), false},
    };
    // Each round overwrites the same file and starts with a new entry, so nothing is carried over
    // from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path("case.TUB");
        writeBytes(path, c.bytes);
        UndoBookEntry entry;
        entry.setPath(path);
        std::unique_ptr<QV::FBitmap> tree(entry.ReadFile());
        EXPECT_EQ(c.reads, tree != nullptr);
        // The path must survive both outcomes, a refused header as well as an accepted one.
        EXPECT_EQ(path, std::string(entry.path));
        for (const char* f : {entry.documentPath, entry.title, entry.label})
            EXPECT_LT(strnlen(f, 260), 260u);
        // Only a file that was read is rewritten. The sentinel check after it would show a rewrite
        // that followed the path inside the header.
        if (tree) {
            EXPECT_TRUE(entry.RewriteHeader("new name"));
        }
        EXPECT_EQ(sentinelBytes, readBytes(sentinel));
    }
}

TEST(UndoBookEntry, HeaderRewriteKeepsTheStreamAndRefusesOtherFiles)
{
    TempFolder dir;
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(40, 30, true, 16));
    UndoBookEntry entry;
    entry.setPath(dir.path("a.TUB"));
    entry.setLabel("old");
    ASSERT_TRUE(entry.WriteFile(root.get()));
    const std::vector<uint8_t> before = readBytes(dir.path("a.TUB"));
    // The new label takes six bytes where the old one took three; the field's width is fixed, so
    // the file keeps its length.
    ASSERT_TRUE(entry.RewriteHeader("\x90\x56\x82\xB5\x82\xA2"));
    const std::vector<uint8_t> after = readBytes(dir.path("a.TUB"));
    ASSERT_EQ(before.size(), after.size());
    EXPECT_TRUE(std::equal(before.begin() + 1076, before.end(), after.begin() + 1076));
    EXPECT_EQ("\x90\x56\x82\xB5\x82\xA2", field(after, 816, 260));

    const std::vector<uint8_t> other(2000, 7);
    // At 2000 bytes the file is longer than a header, so it is the comparison of the magic that
    // refuses it and not a short read.
    writeBytes(dir.path("b.TUB"), other);
    UndoBookEntry foreign;
    foreign.setPath(dir.path("b.TUB"));
    EXPECT_FALSE(foreign.RewriteHeader("x"));
    EXPECT_EQ(other, readBytes(dir.path("b.TUB")));
}

TEST(UndoBookEntry, AFailedWriteLeavesNoFile)
{
    TempFolder dir;
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(10, 10, false, 8));
    UndoBookEntry entry;
    // The folder does not exist, so opening the temporary file already fails.
    entry.setPath(dir.path("missing/a.TUB"));
    EXPECT_FALSE(entry.WriteFile(root.get()));
    // A null tree is refused before any file is opened.
    EXPECT_FALSE(entry.WriteFile(nullptr));
    // A folder in the way of the name: the temporary file goes again.
    ASSERT_TRUE(std::filesystem::create_directory(dir.path("taken.TUB")));
    entry.setPath(dir.path("taken.TUB"));
    // Here the temporary file can be written, and the failure comes when it should replace a
    // directory. The check below shows that it was removed.
    EXPECT_FALSE(entry.WriteFile(root.get()));
    EXPECT_FALSE(undotest::exists(dir.path("taken.tmp")));
}

TEST(UndoBookSnapshot, ThumbnailIsTheFlattenedTreeAt128)
{
    // The document is wide and has 8 bits per channel, so the test covers both the forced square
    // and the change of depth.
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(256, 64, false, 8));
    std::unique_ptr<QV::FBitmap> thumb(books::makeSnapshotThumbnail(root.get(), "2026/01/01 00:00"));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(128, thumb->width);
    EXPECT_EQ(128, thumb->height);
    EXPECT_STREQ("2026/01/01 00:00", thumb->name.text());
    // The flat bitmap is made again on its own, because the thumbnail no longer shows the tree's
    // size.
    std::unique_ptr<QV::FBitmap> flat(books::flattenTree(root.get()));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(256, flat->width);
    EXPECT_EQ(16, QV::channelDepthOf(flat.get()));
    EXPECT_EQ(nullptr, books::flattenTree(nullptr));
}

} // namespace

namespace {

// Seeds of the snapshot fuzzer, written by our own writer when asked.
TEST(UndoBookSeeds, Write)
{
    // An ordinary run leaves the variable unset and skips the test, so no files are written.
    const char* dir = std::getenv("TV_WRITE_UNDO_SEEDS");
    if (!dir)
        GTEST_SKIP();
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(40, 24, true, 16));
    QV::FBitmap* group = QV::newFBitmapGroup(40, 24);
    group->addChild(QV::FBitmapRGB::create(20, 10, false, false, 8), false);
    (*root)[0]->addChild(group, false);
    UndoBookEntry entry;
    // The folder must exist already, since WriteFile does not create it and the assertion below
    // would fail.
    entry.setPath(books::joinPath(dir, "snapshot.TUB"));
    entry.setDocumentPath("C:\\\x95\x5C\\a.qvf");
    entry.setTitle("\x95\x5C\x8E\x86 b");
    entry.setLabel("2026/01/01 00:00");
    ASSERT_TRUE(entry.WriteFile(root.get()));
    const std::vector<uint8_t> valid = readBytes(entry.path);
    ASSERT_GT(valid.size(), 1076u);
    // The variants repeat cases of the refusal test above: fields without a NUL, another version,
    // a header alone, a document short of nine bytes, and an empty file.
    std::vector<uint8_t> noNul = valid;
    for (size_t o = 296; o < 1076 && o < noNul.size(); ++o)
        noNul[o] = 'x';
    std::vector<uint8_t> version = valid;
    version[32] = '2';
    writeBytes(books::joinPath(dir, "no_nul.TUB"), noNul);
    writeBytes(books::joinPath(dir, "other_version.TUB"), version);
    // Exactly 1076 bytes are kept, so the header is accepted and the document ends before it
    // begins.
    writeBytes(books::joinPath(dir, "header_only.TUB"), std::vector<uint8_t>(valid.begin(), valid.begin() + 1076));
    writeBytes(books::joinPath(dir, "short_stream.TUB"), std::vector<uint8_t>(valid.begin(), valid.end() - 9));
    writeBytes(books::joinPath(dir, "empty.TUB"), {});
}

} // namespace

/*
 * Checks how the undo book names, recognises, lists and clears its snapshot files. The naming and
 * ownership tests run UndoBookFolder on an in-memory fake of its file interface, which lets them
 * force name clashes and failures and see each deletion request. The last two tests use the real
 * file system inside a TempFolder. There a name comes from makeFileName, the test puts a file
 * under it, and list or keepOrRemove then works on what is on disc.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "ui/books/undo/UndoBookEntry.h"
#include "ui/books/undo/UndoBookFolder.h"
#include "ui/books/undo/tests/UndoBookTestFiles.h"

namespace {

using books::joinPath;
using undotest::readBytes;
using undotest::TempFolder;
using undotest::writeBytes;

// Temporary names counted up from 0; names listed in `taken` exist.
class FakeFiles : public books::UndoBookFiles {
public:
    bool folderOk = true;
    bool giveNames = true;
    std::set<std::string> taken;
    // Names handed out by makeTempFile and not yet removed. fileExists looks only in `taken`, so a
    // name in here does not count as a clash.
    std::set<std::string> temps;
    std::vector<std::string> removed;
    int asked = 0;
    unsigned next = 0;
    bool alwaysTaken = false;

    bool makeFolder(const std::string&) override { return folderOk; }
    std::string makeTempFile(const std::string& folder, const char* prefix) override
    {
        ++asked;
        if (!giveNames)
            return std::string();
        char name[32];
        // The number is cut to four hex digits: it runs from 0000 to FFFF and then starts again.
        std::snprintf(name, sizeof name, "%s%04X.tmp", prefix, next++ & 0xFFFF);
        const std::string path = joinPath(folder, name);
        temps.insert(path);
        return path;
    }
    bool fileExists(const std::string& path) override { return alwaysTaken || taken.count(path) != 0; }
    bool removeFile(const std::string& path) override
    {
        // Logged before the erase, so a request for an unknown path shows up too, although it
        // returns false.
        removed.push_back(path);
        return temps.erase(path) + taken.erase(path) > 0;
    }
    std::vector<std::string> listSnapshots(const std::string&) override { return {}; }
};

TEST(UndoBookFolder, NewNamesSkipTakenOnesAndLeaveNoTemporaryFile)
{
    FakeFiles files;
    const std::string folder = joinPath("base", "UndoBook");
    books::UndoBookFolder book(folder, files);
    files.taken = {joinPath(folder, "TUB0000.TUB"), joinPath(folder, "TUB0001.TUB")};
    EXPECT_EQ(joinPath(folder, "TUB0002.TUB"), book.makeFileName());
    EXPECT_TRUE(files.temps.empty());
    // Nothing adds TUB0002.TUB to `taken`; the second name differs because the temporary names
    // count on.
    EXPECT_EQ(joinPath(folder, "TUB0003.TUB"), book.makeFileName());
}

TEST(UndoBookFolder, NameSearchGivesUp)
{
    // `asked` tells how far the search got: no request without a folder, one if the system gives
    // no name, and kMaxNameTries if each name clashes, so the search cannot loop forever.
    const struct {
        const char* name;
        bool folderOk, giveNames, alwaysTaken;
        int asked;
    } cases[] = {
        {"folder cannot be made", false, true, false, 0},
        {"system gives no name", true, false, false, 1},
        {"every name taken", true, true, true, books::UndoBookFolder::kMaxNameTries},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFiles files;
        files.folderOk = c.folderOk;
        files.giveNames = c.giveNames;
        files.alwaysTaken = c.alwaysTaken;
        books::UndoBookFolder book(joinPath("base", "UndoBook"), files);
        EXPECT_EQ("", book.makeFileName());
        EXPECT_EQ(c.asked, files.asked);
        // Giving up must clean up as well: the temporary file of each failed try has to be gone.
        EXPECT_TRUE(files.temps.empty());
    }
}

TEST(UndoBookFolder, OnlyTubFilesDirectlyInsideAreOwned)
{
    FakeFiles files;
    const std::string folder = joinPath("base", "UndoBook");
    books::UndoBookFolder book(folder, files);
    const char sep = books::pathSeparator();
    // Comparing the start of the path is not enough: the ".." and "sub" rows begin with the
    // folder's path, yet lie outside it or deeper. The byte 0x5C is also the backslash, so a plain
    // byte search would split that two-byte character and see a sub-folder.
    const struct {
        std::string path;
        bool owned;
    } cases[] = {
        {joinPath(folder, "TUB12AB.TUB"), true},
        {joinPath(folder, "lower.tub"), true},
        {joinPath(folder, "\x95\x5C.TUB"), true},   // trail byte 0x5C
        {joinPath(folder, ".TUB"), false},
        {joinPath(folder, "a.txt"), false},
        {joinPath(folder, "a.TUB.bak"), false},
        {joinPath(joinPath(folder, "sub"), "a.TUB"), false},
        {joinPath(joinPath(folder, ".."), "a.TUB"), false},
        {joinPath(joinPath("base", "Other"), "a.TUB"), false},
        {folder + sep, false},
        {"a.TUB", false},
        {joinPath(folder, std::string(300, 'a') + ".TUB"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.owned, book.owns(c.path)) << c.path;
    // A path outside the folder must be refused before it reaches removeFile. The fake logs failed
    // requests too, so an empty log proves that none was made.
    EXPECT_FALSE(book.removeSnapshot(joinPath(joinPath("base", "Other"), "a.TUB")));
    EXPECT_TRUE(files.removed.empty());
}

TEST(UndoBookFolder, PathsThatExceedTheLimitAreNotMade)
{
    // The file name has 11 characters and the separator adds one: 250 + 1 + 11 = 262 is refused
    // with an empty string, while 247 + 1 + 11 = 259 still passes.
    EXPECT_EQ("", joinPath(std::string(250, 'f'), "TUB0000.TUB"));
    EXPECT_EQ(259u, joinPath(std::string(247, 'f'), "TUB0000.TUB").size());
}

// The end of a run over real files: pinned and unpinned, renamed and not.
TEST(UndoBookFolder, EndOfRunKeepsPinnedFilesAndDeletesTheRest)
{
    TempFolder dir;
    const std::string sentinel = dir.path("sentinel.qvf");
    const std::vector<uint8_t> sentinelBytes(1200, 0x42);
    writeBytes(sentinel, sentinelBytes);
    books::UndoBookFolder book(books::UndoBookFolder::folderOf(dir.root()), books::systemUndoBookFiles());

    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(20, 10, false, 8));
    // Pinned or not, crossed with renamed or not. The last row shows that a new name alone does
    // not save a file.
    const struct {
        bool pinned;
        const char* label;   // null: not renamed
    } rows[] = {{true, nullptr}, {true, "\x8C\xCB\x82\xA2"}, {false, nullptr}, {false, "gone"}};
    std::vector<std::unique_ptr<UndoBookEntry>> owned;
    std::vector<UndoBookEntry*> entries;
    std::vector<books::UndoBookKept> kept;
    std::vector<std::vector<uint8_t>> streams;
    for (const auto& r : rows) {
        auto entry = std::make_unique<UndoBookEntry>();
        const std::string name = book.makeFileName();
        ASSERT_FALSE(name.empty());
        // The header names the sentinel, as a crafted or moved file would.
        entry->setPath(sentinel);
        entry->setLabel("2026/01/01 10:00");
        {
            UndoBookEntry writer = *entry;
            writer.setPath(name);
            ASSERT_TRUE(writer.WriteFile(root.get()));
            std::vector<uint8_t> bytes = readBytes(name);
            // The whole text field is cleared first, so nothing of the former path remains behind
            // the sentinel's. From here on the header and the file's real place disagree.
            std::memset(bytes.data() + UndoBookEntry::kPathOffset, 0, UndoBookEntry::kTextBytes);
            std::memcpy(bytes.data() + UndoBookEntry::kPathOffset, sentinel.data(), sentinel.size());
            writeBytes(name, bytes);
            // Kept for the comparison after the run: renaming may change the label but not the
            // bytes from 1076 on.
            streams.emplace_back(bytes.begin() + 1076, bytes.end());
        }
        entry->setPath(name);
        std::unique_ptr<QV::FBitmap> tree(entry->ReadFile());
        ASSERT_NE(tree, nullptr);
        // Reading must keep the path set by the caller. If it took over the one in the header,
        // keepOrRemove would work on the sentinel.
        ASSERT_EQ(name, std::string(entry->path));
        books::UndoBookKept k;
        k.pinned = r.pinned;
        // `kept` runs parallel to `entries`: element i decides the fate and the label of entry i.
        k.label = r.label ? r.label : entry->label;
        kept.push_back(k);
        entries.push_back(entry.get());
        owned.push_back(std::move(entry));
    }
    const std::vector<std::string> listed = book.list();
    EXPECT_EQ(4u, listed.size());

    book.keepOrRemove(entries, kept);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint8_t> bytes = readBytes(entries[i]->path);
        if (!rows[i].pinned) {
            EXPECT_FALSE(undotest::exists(entries[i]->path));
            continue;
        }
        ASSERT_GT(bytes.size(), 1076u);
        EXPECT_TRUE(std::equal(streams[i].begin(), streams[i].end(), bytes.begin() + 1076));
        EXPECT_STREQ(kept[i].label.c_str(), reinterpret_cast<const char*>(bytes.data() + UndoBookEntry::kLabelOffset));
        // A fresh entry has only the path, so the label compared below must come from the file.
        UndoBookEntry again;
        again.setPath(entries[i]->path);
        std::unique_ptr<QV::FBitmap> tree(again.ReadFile());
        EXPECT_NE(tree, nullptr);
        EXPECT_STREQ(kept[i].label.c_str(), again.label);
    }
    // The sentinel would be changed or gone had any step followed the path in a header.
    EXPECT_EQ(sentinelBytes, readBytes(sentinel));
    EXPECT_EQ(2u, book.list().size());
}

TEST(UndoBookFolder, ListingSkipsOtherFilesAndFolders)
{
    TempFolder dir;
    books::UndoBookFolder book(books::UndoBookFolder::folderOf(dir.root()), books::systemUndoBookFiles());
    // Comes first because makeFileName also makes the folder that the files below go into.
    const std::string a = book.makeFileName();
    ASSERT_FALSE(a.empty());
    // An empty file is enough, as listing goes by name and not by content.
    writeBytes(a, {});
    writeBytes(joinPath(book.folder(), "note.txt"), {1});
    writeBytes(joinPath(book.folder(), "TUB0001.tmp"), {});
    // A folder with the right ending must not be listed either.
    std::filesystem::create_directory(joinPath(book.folder(), "dir.TUB"));
    const std::vector<std::string> listed = book.list();
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(a, listed[0]);
}

} // namespace

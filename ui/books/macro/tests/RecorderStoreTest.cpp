/*
 * Checks where the recorders are loaded from at start and how they are saved at exit, using real
 * files in a folder made for each test. The store is preferred to the initial set, and the
 * returned Source tells which one was used and in what state the store was. A store that cannot be
 * read completely is moved to a .bak file during load, so a later save does not destroy it. Saving
 * must either replace the store or leave the old one as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/books/macro/MacroRecorder.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/RecorderStore.h"
#include "ui/common/testing/FileOnDisk.h"

namespace recorder_store_test {

namespace fs = std::filesystem;

// A program folder of its own with an "Env" folder, removed afterwards.
class StoreFolder : public FileOnDisk {
protected:
    StoreFolder() : FileOnDisk("tv_store", "Env") {}
    // The Env folder has to exist before anything is saved, because save does not create it.
    void SetUp() override
    {
        FileOnDisk::SetUp();
        fs::create_directories(path);
        root = folder.string() + "/";
    }
    void TearDown() override
    {
        // Some tests leave files read-only.
        std::error_code ec;
        // Gives the owner full rights first, since removing a read-only file or the contents of a
        // locked folder can fail. Errors go to ec, so that cleaning up does not throw after a
        // failed test.
        for (auto& e : fs::recursive_directory_iterator(folder, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }

    // Each recorder gets one track without a parameter block, which makes the end of the saved
    // file easy to cut in a known place.
    static MacroList recorders(std::initializer_list<const char*> names)
    {
        MacroList l;
        for (const char* n : names) {
            l.emplace_back(new CMacro);
            l.back()->name.assign(n);
            l.back()->tracks.emplace_back(new CMacroCmd(302, true, true, false));
        }
        return l;
    }
    static std::vector<std::string> names(const MacroList& l)
    {
        std::vector<std::string> n;
        // A name without any text would give a null pointer, which std::string must not be built
        // from.
        for (const auto& m : l)
            n.push_back(m->name.text() ? m->name.text() : "");
        return n;
    }

    std::string root;
};

TEST_F(StoreFolder, WithoutAStoreTheInitialSetIsRead)
{
    ASSERT_TRUE(saveMacroFile(RecorderStore::initialPath(root), recorders({"a", "b"})));
    MacroList l;
    EXPECT_EQ(RecorderStore::load(root, l), RecorderStore::Source::Initial);
    EXPECT_EQ(names(l), (std::vector<std::string>{"a", "b"}));

    // Once a store exists it wins, although the initial set is still there.
    ASSERT_TRUE(RecorderStore::save(root, l));
    MacroList again;
    EXPECT_EQ(RecorderStore::load(root, again), RecorderStore::Source::Store);
    EXPECT_EQ(names(again), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StoreFolder, DamagedStoreKeepsItsRecordersWithoutTheInitialSet)
{
    ASSERT_TRUE(saveMacroFile(RecorderStore::initialPath(root), recorders({"init"})));
    ASSERT_TRUE(RecorderStore::save(root, recorders({"x", "y"})));
    std::vector<uint8_t> b = fileBytes(RecorderStore::storePath(root));
    // The last track has no block, so the file ends with its four-byte block length. Removing
    // three of those bytes leaves the track, and with it the recorder y, incomplete.
    b.erase(b.end() - 3, b.end());   // cut inside the second recorder
    writeBytes(RecorderStore::storePath(root), b);

    MacroList l;
    EXPECT_EQ(RecorderStore::load(root, l), RecorderStore::Source::StoreDamaged);
    // What could be read of the user's own recorders goes before the initial set, which is not
    // mixed in.
    EXPECT_EQ(names(l), (std::vector<std::string>{"x"}));
    // The damaged store steps aside whole before the exit's write.
    EXPECT_EQ(fileBytes(RecorderStore::storePath(root) + ".bak"), b);
    EXPECT_FALSE(fs::exists(RecorderStore::storePath(root)));
    ASSERT_TRUE(RecorderStore::save(root, l));
    // The save writes a fresh store and leaves the backup with the damaged bytes alone.
    EXPECT_EQ(fileBytes(RecorderStore::storePath(root) + ".bak"), b);
}

TEST_F(StoreFolder, RefusedStoreFallsBackToTheInitialSet)
{
    ASSERT_TRUE(saveMacroFile(RecorderStore::initialPath(root), recorders({"init"})));
    ASSERT_TRUE(RecorderStore::save(root, recorders({"x"})));
    std::vector<uint8_t> b = fileBytes(RecorderStore::storePath(root));
    // Byte 16 belongs to the version in the file header, so the file is turned down before any
    // recorder is read.
    b[16] = 2;   // a later version
    writeBytes(RecorderStore::storePath(root), b);

    MacroList l;
    EXPECT_EQ(RecorderStore::load(root, l), RecorderStore::Source::StoreRefused);
    EXPECT_TRUE(RecorderStore::storeKept(RecorderStore::Source::StoreRefused));
    EXPECT_EQ(names(l), (std::vector<std::string>{"init"}));
    EXPECT_EQ(fileBytes(RecorderStore::storePath(root) + ".bak"), b);

    // Random bytes are refused the same way, also without an initial set.
    fs::remove(RecorderStore::initialPath(root));
    // Long enough to hold a header, so the refusal rests on the contents and not on the size. The
    // first byte is 37, not the 'B' that a macro file starts with, and the formula gives the same
    // bytes on each run.
    std::vector<uint8_t> noise(300);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 151 + 37 + (i >> 3));
    writeBytes(RecorderStore::storePath(root), noise);
    MacroList refused;
    EXPECT_EQ(RecorderStore::load(root, refused), RecorderStore::Source::StoreRefused);
    EXPECT_TRUE(refused.empty());
    // The second refused store replaces the earlier backup, so .bak holds the latest one.
    EXPECT_EQ(fileBytes(RecorderStore::storePath(root) + ".bak"), noise);

    MacroList none;
    fs::remove(RecorderStore::initialPath(root));
    // The load before has moved the store aside and the initial set is gone, so there is nothing
    // left to read. The .bak file is not used as a source.
    EXPECT_EQ(RecorderStore::load(root, none), RecorderStore::Source::None);
    EXPECT_TRUE(none.empty());
}

TEST_F(StoreFolder, FailedWritesLeaveTheOldStore)
{
    ASSERT_TRUE(RecorderStore::save(root, recorders({"old"})));
    const std::string store = RecorderStore::storePath(root);
    const std::vector<uint8_t> before = fileBytes(store);

    // On POSIX the write bits of a file do not stop another file from being renamed over it, so a
    // save by way of a temporary file has to respect them itself.
    fs::permissions(store, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(RecorderStore::save(root, recorders({"new"})));
    EXPECT_EQ(fileBytes(store), before);
    // Made writable again so that the folder can be removed on systems that refuse to delete
    // read-only files.
    fs::permissions(store, fs::perms::owner_write, fs::perm_options::add);

    // No temporary file is left behind.
    for (auto& e : fs::directory_iterator(folder / "Env"))
        EXPECT_EQ(e.path().filename().string(), "Recorder.dat");

    fs::remove_all(folder / "Env");
    EXPECT_FALSE(RecorderStore::save(root, recorders({"new"})));
    // A missing folder is a failure to report, not something for save to repair.
    EXPECT_FALSE(fs::exists(folder / "Env"));
}

TEST_F(StoreFolder, ExitWriteReplacesAWholeStore)
{
    ASSERT_TRUE(RecorderStore::save(root, recorders({"one", "two", "three"})));
    // The shorter list replaces the longer one completely; nothing of the first three recorders
    // may remain behind it.
    ASSERT_TRUE(RecorderStore::save(root, recorders({"four"})));
    MacroList l;
    EXPECT_EQ(RecorderStore::load(root, l), RecorderStore::Source::Store);
    EXPECT_EQ(names(l), (std::vector<std::string>{"four"}));
}

} // namespace recorder_store_test

#include <gtest/gtest.h>

#include <random>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/books/macro/MacroRecorder.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/RecorderStore.h"
#include "ui/common/testing/WholeFiles.h"

namespace recorder_store_test {

namespace fs = std::filesystem;

// A program folder of its own with an "Env" folder, removed afterwards.
class StoreFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto tick = std::random_device{}();
        dir = fs::temp_directory_path() / ("tv_store_" + std::to_string(tick) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "Env");
        folder = dir.string() + "/";
    }
    void TearDown() override
    {
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dir, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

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
    static std::vector<uint8_t> fileBytes(const std::string& p) { return test_files::readBytes(p); }
    static void writeBytes(const std::string& p, const std::vector<uint8_t>& b) { test_files::writeBytes(p, b); }
    static std::vector<std::string> names(const MacroList& l)
    {
        std::vector<std::string> n;
        for (const auto& m : l)
            n.push_back(m->name.text() ? m->name.text() : "");
        return n;
    }

    fs::path dir;
    std::string folder;
};

TEST_F(StoreFolder, WithoutAStoreTheInitialSetIsRead)
{
    ASSERT_TRUE(saveMacroFile(RecorderStore::initialPath(folder), recorders({"a", "b"})));
    MacroList l;
    EXPECT_EQ(RecorderStore::load(folder, l), RecorderStore::Source::Initial);
    EXPECT_EQ(names(l), (std::vector<std::string>{"a", "b"}));

    ASSERT_TRUE(RecorderStore::save(folder, l));
    MacroList again;
    EXPECT_EQ(RecorderStore::load(folder, again), RecorderStore::Source::Store);
    EXPECT_EQ(names(again), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StoreFolder, DamagedStoreKeepsItsRecordersWithoutTheInitialSet)
{
    ASSERT_TRUE(saveMacroFile(RecorderStore::initialPath(folder), recorders({"init"})));
    ASSERT_TRUE(RecorderStore::save(folder, recorders({"x", "y"})));
    std::vector<uint8_t> b = fileBytes(RecorderStore::storePath(folder));
    b.erase(b.end() - 3, b.end());   // cut inside the second recorder
    writeBytes(RecorderStore::storePath(folder), b);

    MacroList l;
    EXPECT_EQ(RecorderStore::load(folder, l), RecorderStore::Source::StoreDamaged);
    EXPECT_EQ(names(l), (std::vector<std::string>{"x"}));
    // The damaged store steps aside whole before the exit's write.
    EXPECT_EQ(fileBytes(RecorderStore::storePath(folder) + ".bak"), b);
    EXPECT_FALSE(fs::exists(RecorderStore::storePath(folder)));
    ASSERT_TRUE(RecorderStore::save(folder, l));
    EXPECT_EQ(fileBytes(RecorderStore::storePath(folder) + ".bak"), b);
}

TEST_F(StoreFolder, RefusedStoreFallsBackToTheInitialSet)
{
    ASSERT_TRUE(saveMacroFile(RecorderStore::initialPath(folder), recorders({"init"})));
    ASSERT_TRUE(RecorderStore::save(folder, recorders({"x"})));
    std::vector<uint8_t> b = fileBytes(RecorderStore::storePath(folder));
    b[16] = 2;   // a later version
    writeBytes(RecorderStore::storePath(folder), b);

    MacroList l;
    EXPECT_EQ(RecorderStore::load(folder, l), RecorderStore::Source::StoreRefused);
    EXPECT_TRUE(RecorderStore::storeKept(RecorderStore::Source::StoreRefused));
    EXPECT_EQ(names(l), (std::vector<std::string>{"init"}));
    EXPECT_EQ(fileBytes(RecorderStore::storePath(folder) + ".bak"), b);

    // Random bytes are refused the same way, also without an initial set.
    fs::remove(RecorderStore::initialPath(folder));
    std::vector<uint8_t> noise(300);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 151 + 37 + (i >> 3));
    writeBytes(RecorderStore::storePath(folder), noise);
    MacroList refused;
    EXPECT_EQ(RecorderStore::load(folder, refused), RecorderStore::Source::StoreRefused);
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(fileBytes(RecorderStore::storePath(folder) + ".bak"), noise);

    MacroList none;
    fs::remove(RecorderStore::initialPath(folder));
    EXPECT_EQ(RecorderStore::load(folder, none), RecorderStore::Source::None);
    EXPECT_TRUE(none.empty());
}

TEST_F(StoreFolder, FailedWritesLeaveTheOldStore)
{
    ASSERT_TRUE(RecorderStore::save(folder, recorders({"old"})));
    const std::string store = RecorderStore::storePath(folder);
    const std::vector<uint8_t> before = fileBytes(store);

    fs::permissions(store, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(RecorderStore::save(folder, recorders({"new"})));
    EXPECT_EQ(fileBytes(store), before);
    fs::permissions(store, fs::perms::owner_write, fs::perm_options::add);

    // No temporary file is left behind.
    for (auto& e : fs::directory_iterator(dir / "Env"))
        EXPECT_EQ(e.path().filename().string(), "Recorder.dat");

    fs::remove_all(dir / "Env");
    EXPECT_FALSE(RecorderStore::save(folder, recorders({"new"})));
    EXPECT_FALSE(fs::exists(dir / "Env"));
}

TEST_F(StoreFolder, ExitWriteReplacesAWholeStore)
{
    ASSERT_TRUE(RecorderStore::save(folder, recorders({"one", "two", "three"})));
    ASSERT_TRUE(RecorderStore::save(folder, recorders({"four"})));
    MacroList l;
    EXPECT_EQ(RecorderStore::load(folder, l), RecorderStore::Source::Store);
    EXPECT_EQ(names(l), (std::vector<std::string>{"four"}));
}

} // namespace recorder_store_test

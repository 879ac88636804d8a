/*
 * Exercises the library's streams through their shared read, write, seek and commit calls: StdIO
 * against real files in a throwaway folder, MemIO against the in-memory MemFS, and the factory
 * that hands out streams. Write tests open a target, write, commit or not, close, then look at the
 * target with plain std streams and count the folder's entries, because the data stays in a
 * temporary file beside the target until commit. Refusals are compared by the numeric code that
 * errorOf returns. The error mapping reads the global errno, so its tests set that just before the
 * call.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#if !defined(_WIN32)
#include <unistd.h>
#endif
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imagelib/core/FSIO.h"
#include "imagelib/core/tests/ErrorOf.h"
#include "imagelib/core/tests/NoRoomHost.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own, named from the object's address so that two instances alive in one process
// cannot collide. Declare it before the streams that use it: destruction runs in reverse order, so
// they close before the folder is removed.
struct TempDir {
    fs::path dir;
    TempDir()
    {
        dir = fs::temp_directory_path() / ("tvfsio_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir);
    }
    ~TempDir()
    {
        // With an error_code, a folder that cannot be removed is left behind instead of throwing
        // filesystem_error out of a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Creates the file only when content is given. With the default nothing is written, which is
    // how tests get the name of a file that does not exist yet.
    std::string file(const char* name, const std::string& content = "") const
    {
        std::string p = (dir / name).string();
        if (!content.empty()) {
            std::ofstream(p, std::ios::binary) << content;
        }
        return p;
    }
};

using tarvtest::errorOf;

// A ten-byte file opened for reading.
class StdIOReading : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can count on an open
    // stream.
    void SetUp() override { ASSERT_EQ(s.open(p.c_str(), "rb"), 1); }
    TempDir t;
    // Needs t to be built already, so the order of these members matters.
    std::string p = t.file("a.bin", "0123456789");
    StdIO s;
};

// The arguments of read are the buffer, the most bytes wanted, the fewest accepted and the
// position, where -1 means to go on from where the stream stands.
TEST_F(StdIOReading, ReadRules)
{
    EXPECT_STREQ(s.path(), p.c_str());
    char buf[16] = {};
    EXPECT_EQ(s.read(buf, 0, 0, -1), 0);
    EXPECT_EQ(s.tell(), 0);
    EXPECT_EQ(s.read(buf, 4, 4, -1), 4);
    EXPECT_EQ(s.read(buf, 2, 2, -1), 2);
    EXPECT_EQ(std::string(buf, 2), "45");
    EXPECT_EQ(s.read(buf, 2, 2, 0), 2);
    EXPECT_EQ(std::string(buf, 2), "01");
    // Two of the ten bytes are left from position 8, and a minimum of 0 accepts them. Below, a
    // minimum of 4 at position 9 cannot be met and raises 4003.
    EXPECT_EQ(s.read(buf, 16, 0, 8), 2);
    // The argument of getc decides what the end means: -1 returns it as an answer, 0 raises it as
    // an error.
    EXPECT_EQ(s.getc(-1), -1);
    EXPECT_EQ(errorOf([&] { s.getc(0); }), 4003);
    EXPECT_EQ(errorOf([&] { s.read(buf, 4, 4, 9); }), 4003);
    EXPECT_EQ(s.seek(0, 2), 10);
    EXPECT_EQ(s.close(), 1);
    // Closing again is harmless, and a closed stream answers with 0 or -1 instead of raising.
    EXPECT_EQ(s.close(), 1);
    EXPECT_EQ(s.read(buf, 4, 4, 0), 0);
    EXPECT_EQ(s.tell(), -1);
}

TEST(StdIO, OpenFailuresAndSize)
{
    TempDir t;
    StdIO s;
    EXPECT_EQ(s.open(t.file("missing").c_str(), "rb"), 0);
    EXPECT_NE(s.lastErrno(), 0);
    EXPECT_EQ(s.fileSize(t.file("missing").c_str()), 0);
    EXPECT_EQ(s.fileSize(t.file("b", "abc").c_str()), 3);
    // A name of 300 characters is longer than common file systems allow, so this open fails on the
    // name itself.
    std::string tooLong = (t.dir / std::string(300, 'x')).string();
    EXPECT_EQ(s.open(tooLong.c_str(), "rb"), 0);
}

TEST(StdIO, WriteIsAtomic)
{
    TempDir t;
    std::string p = t.file("out.bin", "old");
    {
        StdIO s;
        ASSERT_EQ(s.open(p.c_str(), "wb"), 1);
        EXPECT_EQ(s.write("new data", 8, 8, -1), 8);
        // Not committed: the target keeps its contents, the temp file goes.
        s.close();
    }
    {
        std::ifstream in(p, std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content, "old");
    }
    // One entry is the target alone; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()), 1);

    StdIO s;
    ASSERT_EQ(s.open(p.c_str(), "wb"), 1);
    EXPECT_EQ(s.putc('N', 0), 'N');
    s.write("ew", 2, 2, -1);
    EXPECT_EQ(s.commit(), 1);
    s.close();
    std::ifstream in2(p, std::ios::binary);
    std::string c2((std::istreambuf_iterator<char>(in2)), {});
    EXPECT_EQ(c2, "New");
    EXPECT_EQ(std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()), 1);
}

TEST(StdIO, DenyWriteSharing)
{
    TempDir t;
    std::string p = t.file("shared.bin", "abc");
    StdIO reader;
    ASSERT_EQ(reader.open(p.c_str(), "rb"), 1);
    // A second reader is fine.
    StdIO other;
    EXPECT_EQ(other.open(p.c_str(), "rb"), 1);
#if defined(_WIN32)
    // While readers hold the file, opening it for update must fail. This relies on Windows sharing
    // modes, so elsewhere only the second reader is checked.
    FILE* w = std::fopen(p.c_str(), "r+b");
    EXPECT_EQ(w, nullptr);
    if (w)
        std::fclose(w);
#endif
}

#if !defined(_WIN32)
TEST(StdIO, FullDeviceGives2005)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP();
    FILE* f = std::fopen("/dev/full", "wb");
    ASSERT_NE(f, nullptr);
    errno = 0;
    std::fputc('x', f);
    // The byte waits in the stdio buffer, so the device refuses it only at the flush. The errno is
    // copied before fclose can change it.
    std::fflush(f);
    int e = errno;
    std::fclose(f);
    EXPECT_EQ(e, ENOSPC);
    // The stream need not be open: error(0) returns the code for the current errno, and error(1)
    // raises it.
    StdIO s;
    errno = ENOSPC;
    EXPECT_EQ(s.error(0), 2005);
    errno = EACCES;
    EXPECT_EQ(s.error(0), 2001);
    errno = EROFS;
    EXPECT_EQ(s.error(0), 2001);
    // A folder that vanished: the target cannot be opened.
    errno = ENOENT;
    EXPECT_EQ(s.error(0), 2000);
    errno = ENOTDIR;
    EXPECT_EQ(s.error(0), 2000);
    errno = EIO;
    EXPECT_EQ(errorOf([&] { s.error(1); }), 2006);
}

TEST(StdIO, ReadOnlyFolderGives2001)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores permissions";
    TempDir t;
    // Without the owner's write permission the temporary file cannot be created in the folder, so
    // the failure already comes at open.
    fs::permissions(t.dir, fs::perms::owner_read | fs::perms::owner_exec);
    StdIO s;
    std::string p = (t.dir / "x.bin").string();
    EXPECT_EQ(s.open(p.c_str(), "wb"), 0);
    // Other calls may have changed errno since the open; lastErrno kept its cause, and error()
    // maps whatever errno holds.
    errno = s.lastErrno();
    EXPECT_EQ(s.error(0), 2001);
    // Given back so that the clean-up could delete anything inside the folder.
    fs::permissions(t.dir, fs::perms::owner_all);
}
#endif

// A failed write that names no cause is a full disk when the volume has
// less room than what did not reach the file; one that names its cause
// keeps it. The last flush, at commit, is judged by the bytes it still held.
TEST(StdIO, AFailedWriteOnAVolumeWithoutRoomGives2005)
{
    struct Case {
        const char* what;
        // Free bytes the host reports, -1 when it cannot tell.
        int64_t room;
        bool namedCause;
        int32_t bytes;   // a write of 4096 fails at once, one of 100 at commit
        int code;
    };
    // In the last two rows 100 bytes are still held at commit: room for 50 is too little and gives
    // 2005, room for 150 is enough and gives 2006. Unknown room is no proof of a full disk, so it
    // gives 2006 too.
    const Case cases[] = {
        {"no room", 0, false, 4096, 2005},
        {"less room than the write", 100, false, 4096, 2005},
        {"room enough", int64_t(1) << 40, false, 4096, 2006},
        {"room unknown", -1, false, 4096, 2006},
        {"a named cause, no room", 0, true, 4096, 2006},
        {"last flush, less room than it held", 50, false, 100, 2005},
        {"last flush, room enough", 150, false, 100, 2006},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<char> data(size_t(c.bytes), 'x');
        TempDir t;
        const std::string p = t.file("out.bin", "old");
        tvtest::NoRoomHost host;
        host.room = c.room;
        host.namedCause = c.namedCause;
        StdIO s;
        ASSERT_EQ(s.open(p.c_str(), "wb"), 1);
        // The buffer size settles where the failure shows: 4096 bytes do not fit in 1024 and go
        // out during write, while 100 bytes wait for commit.
        ASSERT_EQ(s.setBuffer(nullptr, 1024), 0);
        // Both calls share one lambda, so the code is caught whichever of them raises it.
        EXPECT_EQ(errorOf([&] {
                      s.write(data.data(), c.bytes, c.bytes, -1);
                      s.commit();
                  }),
                  c.code);
        s.close();
        // The file it would have replaced is as it was, and nothing is left beside it.
        std::ifstream in(p, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()), 1);
    }
}

TEST(MemFS, ReportsTheFactsOfItsFiles)
{
    MemFS mfs;
    mfs.put("dir/a.bmp", {1, 2, 3});
    FileInfo_t info;
    // Filled beforehand, so the check of the last byte passes only if facts itself writes the zero
    // there.
    std::memset(info.name, 'x', sizeof info.name);
    ASSERT_TRUE(mfs.facts("dir/a.bmp", info));
    EXPECT_EQ(info.size, 3);
    EXPECT_STREQ(info.name, "dir/a.bmp");
    EXPECT_EQ(info.name[sizeof info.name - 1], 0);
    EXPECT_FALSE(mfs.facts("dir/b.bmp", info));
    // A name longer than the record's field is cut, still terminated.
    const std::string longName(400, 'n');
    mfs.put(longName, {});
    ASSERT_TRUE(mfs.facts(longName, info));
    EXPECT_EQ(info.size, 0);
    EXPECT_EQ(std::strlen(info.name), sizeof info.name - 1);
}

TEST(MemIO, BehavesLikeAStream)
{
    MemFS mfs;
    mfs.put("a", {1, 2, 3, 4});
    MemIO m(mfs);
    EXPECT_EQ(m.open("b", "rb"), 0);
    ASSERT_EQ(m.open("a", "rb"), 1);
    uint8_t buf[8];
    EXPECT_EQ(m.read(buf, 8, 0, -1), 4);
    EXPECT_EQ(m.eof(), -1);
    EXPECT_EQ(errorOf([&] { m.read(buf, 2, 1, -1); }), 4003);
    EXPECT_EQ(m.seek(1, 0), 1);
    EXPECT_EQ(m.getc(0), 2);
    // The stream stands at 2 after the seek and one getc, so five back would lie before the start.
    EXPECT_EQ(m.seek(-5, 1), -1);
    EXPECT_EQ(m.fileSize("a"), 4);
    m.close();

    MemIO w(mfs);
    ASSERT_EQ(w.open("c", "wb"), 1);
    w.write("xyz", 3, 3, -1);
    // As with StdIO, the file appears under its name only at commit.
    EXPECT_FALSE(mfs.exists("c"));
    w.commit();
    std::vector<uint8_t> out;
    ASSERT_TRUE(mfs.get("c", out));
    EXPECT_EQ(out.size(), 3u);

    // Two bytes of room make the three-byte write raise the full-disk code at once, without
    // waiting for commit.
    mfs.setWriteLimit(2);
    MemIO full(mfs);
    full.open("d", "wb");
    EXPECT_EQ(errorOf([&] { full.write("xyz", 3, 3, -1); }), 2005);
}

TEST(StreamFactory, InjectsMemIO)
{
    MemFS mfs;
    mfs.put("x.bin", {9});
    // The factory is a global setting and the lambda refers to the local mfs, so the old one must
    // be put back before mfs goes.
    auto old = tarv::setStreamFactory([&] { return std::make_unique<MemIO>(mfs); });
    auto s = tarv::newStream();
    ASSERT_EQ(s->open("x.bin", "rb"), 1);
    EXPECT_EQ(s->getc(0), 9);
    tarv::setStreamFactory(old);
    EXPECT_EQ(tarv::newStream()->open("x.bin", "rb"), 0);
}

TEST(StdIO, FailedReplaceRemovesTheTemporaryFile)
{
    TempDir t;
    // A file cannot replace a folder, so open and write succeed on the temporary file and only
    // commit fails.
    fs::create_directories(t.dir / "target");
    std::string p = (t.dir / "target").string();
    StdIO s;
    ASSERT_EQ(s.open(p.c_str(), "wb"), 1);
    s.write("abc", 3, 3, -1);
    int code = errorOf([&] { s.commit(); });
    // Systems give different reasons for refusing this, hence two accepted codes.
    EXPECT_TRUE(code == 2001 || code == 2006) << code;
    s.close();
    EXPECT_EQ(std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_directory(t.dir / "target"));
}

TEST(StdIO, RemoveFlushAndBuffer)
{
    TempDir t;
    std::string p = t.file("r.bin", "xyz");
    StdIO s;
    EXPECT_EQ(s.setBuffer(nullptr, 0), 0);   // not open
    ASSERT_EQ(s.open(p.c_str(), "rb"), 1);
    std::vector<char> buf(4096);
    EXPECT_EQ(s.setBuffer(buf.data(), int32_t(buf.size())), 0);
    EXPECT_EQ(s.eof(), 0);
    EXPECT_EQ(s.getc(0), 'x');
    EXPECT_EQ(s.flush(), 1);
    // Closed by hand because buf is declared after s and would be destroyed first.
    s.close();
    EXPECT_EQ(s.remove(p.c_str()), 1);
    EXPECT_FALSE(fs::exists(p));
    EXPECT_EQ(s.remove(p.c_str()), 0);
    EXPECT_NE(s.lastErrno(), 0);
}

std::string contentOf(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Bytes of the temporary files a write has in the folder so far.
uintmax_t bytesOnDisk(const fs::path& dir)
{
    // File sizes leave out what still sits in a stream's buffer, so the sum shows whether a flush
    // has happened.
    uintmax_t n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".tmp")
            n += fs::file_size(e.path());
    return n;
}

// A new file opened for writing with a 64 KB buffer of the test's.
class StdIOBuffered : public ::testing::Test {
protected:
    void SetUp() override
    {
        buf.assign(1 << 16, 0);
        ASSERT_EQ(s.open(p.c_str(), "wb"), 1);
        ASSERT_EQ(s.setBuffer(buf.data(), int32_t(buf.size())), 0);
    }
    TempDir t;
    std::string p = t.file("w.bin");
    std::vector<char> buf;
    StdIO s;   // closed before its buffer goes
};

// The content grows as abcdef, abXYef, abXYefgh, abXYeZgh; then "!" at 10 leaves zeros at 8 and 9,
// and "?" at 4 replaces the e.
TEST_F(StdIOBuffered, SeeksAndWritesKeepTheirPlaces)
{
    EXPECT_EQ(s.write("abcdef", 6, 6, -1), 6);
    EXPECT_EQ(s.seek(2, SEEK_SET), 2);
    EXPECT_EQ(s.write("XY", 2, 2, -1), 2);
    EXPECT_EQ(s.seek(0, SEEK_END), 6);
    EXPECT_EQ(s.write("gh", 2, 2, -1), 2);
    EXPECT_EQ(s.seek(-3, SEEK_CUR), 5);
    EXPECT_EQ(s.putc('Z', 0), 'Z');
    EXPECT_EQ(s.tell(), 6);
    EXPECT_EQ(s.seek(0, SEEK_END), 8);
    EXPECT_EQ(s.seek(10, SEEK_SET), 10);
    EXPECT_EQ(s.write("!", 1, 1, -1), 1);
    EXPECT_EQ(s.seek(0, SEEK_END), 11);
    // A write at a given position moves the stream there, so it stands at 5 afterwards and not at
    // 11.
    EXPECT_EQ(s.write("?", 1, 1, 4), 1);
    EXPECT_EQ(s.tell(), 5);
    EXPECT_EQ(s.seek(-1, SEEK_END), 10);
    EXPECT_EQ(s.commit(), 1);
    s.close();
    // The length is needed because the text contains zeros; without it the string would end after
    // "abXY?Zgh".
    EXPECT_EQ(contentOf(p), std::string("abXY?Zgh\0\0!", 11));
}

// Appending strip after strip, each after a seek to the end: the data stays
// in the buffer until it is full (a seek that moves nowhere flushes nothing).
TEST_F(StdIOBuffered, SeekToWhereItStandsKeepsTheBuffer)
{
    const std::string strip(1000, 's');
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.seek(0, SEEK_END), 1000 * i);
        EXPECT_EQ(s.write(strip.data(), 1000, 1000, -1), 1000);
        EXPECT_EQ(s.seek(1000 * (i + 1), SEEK_SET), 1000 * (i + 1));
    }
    // Ten strips are 10000 bytes, well below the 65536 of the buffer, so nothing has reason to be
    // on disk yet.
    EXPECT_EQ(bytesOnDisk(t.dir), 0u);
    EXPECT_EQ(s.commit(), 1);
    s.close();
    EXPECT_EQ(contentOf(p).size(), 10000u);
}

TEST_F(StdIOReading, SeekAfterTheEndClearsTheMark)
{
    char buf[16];
    EXPECT_EQ(s.read(buf, 16, 0, -1), 10);
    EXPECT_EQ(s.eof(), -1);
    // The stream already stands at 10, yet the seek must still clear the end mark; a shortcut for
    // seeks that move nowhere must not skip that.
    EXPECT_EQ(s.seek(10, SEEK_SET), 10);
    EXPECT_EQ(s.eof(), 0);
    EXPECT_EQ(s.seek(-4, SEEK_CUR), 6);
    EXPECT_EQ(s.getc(0), '6');
    EXPECT_EQ(s.tell(), 7);
    EXPECT_EQ(s.read(buf, 2, 2, 1), 2);
    EXPECT_EQ(std::string(buf, 2), "12");
    EXPECT_EQ(s.tell(), 3);
}

} // namespace

// CFile and CArchive: fixed-width little-endian values, short reads and
// write failures.
#include "framework/Archive.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace {
// GetTempPathA answers a folder that already ends in a backslash, so the name is appended without
// a separator. The names are fixed, so two runs at the same time would share their files.
std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

// Sizes the vector from the file's length and fills it with one read. An empty file skips the
// read, because data() of an empty vector may be null. A short read is recorded as a failure, yet
// the full-sized vector still goes back to the caller.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    CFile f(path.c_str(), CFile::modeRead);
    std::vector<uint8_t> b(size_t(f.GetLength()));
    if (!b.empty()) {
        EXPECT_EQ(f.Read(b.data(), UINT(b.size())), b.size());
    }
    return b;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The file object is local, so the handle is closed on return and a test can open the same
    // path at once.
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write(bytes.data(), UINT(bytes.size()));
}

// A file of the given bytes in the temporary folder, removed at the end.
struct TempFile {
    TempFile(const char* name, const std::vector<uint8_t>& bytes) : path(TempPath(name)) { WriteBytes(path, bytes); }
    // Locals die in reverse order, so a TempFile declared before the CFile that opens it is
    // removed after that handle is closed. Windows refuses to delete a file held open without
    // delete sharing.
    ~TempFile() { DeleteFileA(path.c_str()); }
    const std::string path;
};
} // namespace

TEST(CFile, OpenMissingReportsCause)
{
    CFile f;
    CFileException e;
    // Open reports a failure through its result and the exception object it is given; the
    // constructor has no result to give, so the same missing file makes it throw.
    EXPECT_FALSE(f.Open(TempPath("fw-missing-file.bin").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_THROW(CFile(TempPath("fw-missing-file.bin").c_str(), CFile::modeRead), CFileException);
}

TEST(CArchive, ValuesAreLittleEndianFixedWidth)
{
    std::string path = TempPath("fw-archive-values.bin");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        // Nothing but the values themselves is written, with no type tags and no padding: 1 + 2 +
        // 4 + 4 + 4 + 8 + 8 bytes, then a length byte and two characters for the text, 34 in
        // total.
        ar << uint8_t(0x11) << uint16_t(0x2233) << uint32_t(0x44556677u) << int32_t(-2) << 1.5f << 2.25
           << uint64_t(0x0102030405060708ull) << CString("ab");
        // Without this call the archive's destructor would drop the pending bytes and the file
        // would stay empty. The block around it then closes the file before ReadAll opens it.
        ar.Close();
    }
    std::vector<uint8_t> b = ReadAll(path);
    const std::vector<uint8_t> expected = {
        0x11, 0x33, 0x22, 0x77, 0x66, 0x55, 0x44, 0xFE, 0xFF, 0xFF, 0xFF,
        0x00, 0x00, 0xC0, 0x3F,                                   // 1.5f
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x40,           // 2.25
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
        0x02, 'a', 'b'};
    EXPECT_EQ(b, expected);

    CFile f(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&f, CArchive::load);
    uint8_t a; uint16_t w; uint32_t d; int32_t n; float x; double y; uint64_t q; CString s;
    // The file does not say which types it holds, so the values must be extracted in the order and
    // widths they were stored in.
    ar >> a >> w >> d >> n >> x >> y >> q >> s;
    EXPECT_EQ(a, 0x11);
    EXPECT_EQ(w, 0x2233);
    EXPECT_EQ(d, 0x44556677u);
    EXPECT_EQ(n, -2);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 2.25);
    EXPECT_EQ(q, 0x0102030405060708ull);
    EXPECT_EQ(s, CString("ab"));
    uint8_t more;
    // The 34 bytes are used up, so even a one-byte value has to fail by exception rather than
    // leave the variable unset in silence.
    EXPECT_THROW(ar >> more, CArchiveException);
    DeleteFileA(path.c_str());
}

namespace {
// Stores one value, compares the file with the expected bytes, loads it back
// and checks that one more value of the type runs past the end.
template <class T>
void CheckValue(T value, std::vector<uint8_t> bytes)
{
    std::string path = TempPath("fw-archive-type.bin");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << value;
        ar.Close();
    }
    EXPECT_EQ(ReadAll(path), bytes);
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    T back{};
    ar >> back;
    // The bits are compared rather than the values, so a float or double must come back with the
    // same bytes it had, not merely as an equal number.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof(T)), 0);
    EXPECT_THROW(ar >> back, CArchiveException);
    // The handle is released first so that the delete can succeed. The archive is still alive
    // here, but it is a loading one and has no pending bytes to write to the closed file.
    f.Close();
    DeleteFileA(path.c_str());
}
} // namespace

TEST(CArchive, EveryTypeAgainstLittleEndianImage)
{
    CheckValue<int8_t>(-2, {0xFE});
    CheckValue<uint8_t>(0xA5, {0xA5});
    CheckValue<int16_t>(-2, {0xFE, 0xFF});
    CheckValue<uint16_t>(0x1234, {0x34, 0x12});
    // The two's complement of 0x12345678 is 0xEDCBA988, stored from its lowest byte: 88 A9 CB ED.
    CheckValue<int32_t>(-0x12345678, {0x88, 0xA9, 0xCB, 0xED});
    CheckValue<uint32_t>(0x89ABCDEFu, {0xEF, 0xCD, 0xAB, 0x89});
    CheckValue<int64_t>(-2, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    CheckValue<uint64_t>(0x0102030405060708ull, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01});
    CheckValue<float>(-1.5f, {0x00, 0x00, 0xC0, 0xBF});
    CheckValue<double>(0.1, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F});
}

// Writes and reads blocks around the buffer size, both as one raw block and
// as single bytes, so every path through the buffer is crossed.
TEST(CArchive, BufferEdges)
{
    const UINT n = 512;
    // With a buffer of 512 bytes these are 1, 511, 512 and 513 bytes, then 1048576, which is 2048
    // full buffers.
    const UINT sizes[] = {1, n - 1, n, n + 1, 1u << 20};
    std::string path = TempPath("fw-archive-edges.bin");
    for (UINT size : sizes) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> data(size);
        // i * 7 alone repeats after 256 bytes, so two buffers of 512 would look alike. The i / 251
        // term shifts the pattern: byte 0 is 0 and byte 512 is 2, so a repeated or swapped buffer
        // shows up.
        for (UINT i = 0; i < size; ++i)
            data[i] = uint8_t(i * 7 + i / 251);
        for (int bytewise = 0; bytewise < 2; ++bytewise) {
            {
                CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
                CArchive ar(&f, CArchive::store, int(n));
                if (bytewise) {
                    // Three raw bytes go in front of the single ones, so a block and single values
                    // share one buffer: 513 bytes become 3 raw and 510 single. For size 1 the
                    // block is one byte and the loop does not run.
                    ar.Write(data.data(), 3 < size ? 3 : size);
                    for (UINT i = (3 < size ? 3 : size); i < size; ++i)
                        ar << data[i];
                } else {
                    ar.Write(data.data(), size);
                }
                ar.Close();
            }
            ASSERT_EQ(ReadAll(path), data);
            CFile f(path.c_str(), CFile::modeRead);
            CArchive ar(&f, CArchive::load, int(n));
            std::vector<uint8_t> back(size + 1);
            if (bytewise) {
                for (UINT i = 0; i < size; ++i)
                    ar >> back[i];
                uint8_t extra;
                EXPECT_THROW(ar >> extra, CArchiveException);
            } else {
                // One byte more than the file holds is asked for, which is why the vector has size
                // + 1 elements. A raw read answers the smaller count instead of throwing.
                EXPECT_EQ(ar.Read(back.data(), size + 1), size);
            }
            back.resize(size);
            EXPECT_EQ(back, data);
            // At the end of the file a raw read answers 0, also after the failed extraction of the
            // bytewise pass.
            EXPECT_EQ(ar.Read(back.data(), 1), 0u);
            f.Close();
        }
    }
    DeleteFileA(path.c_str());
}

TEST(CArchive, CloseFlushesAndUnclosedArchiveIsAborted)
{
    std::string path = TempPath("fw-archive-close.bin");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        {
            CArchive ar(&f, CArchive::store);
            ar << uint32_t(1);
            ar.Close();
            // Read while the file is still open, so the four bytes were written by the archive's
            // Close and not by closing the file.
            EXPECT_EQ(f.GetLength(), 4u);
        }
        {
            // A second archive on the same file, left without Close. Its four pending bytes are
            // dropped by the destructor, so the length stays 4.
            CArchive ar(&f, CArchive::store);
            ar << uint32_t(2);
        }
        EXPECT_EQ(f.GetLength(), 4u);
    }
    EXPECT_EQ(ReadAll(path), (std::vector<uint8_t>{1, 0, 0, 0}));
    DeleteFileA(path.c_str());
}

TEST(CArchive, DestructorSwallowsFailures)
{
    // Pending bytes over a read-only file: a flush would throw.
    const TempFile file("fw-archive-dtor.bin", {1});
    const std::string& path = file.path;
    CFile f(path.c_str(), CFile::modeRead);
    // Flush on such a file throws CFileException, as FailedWriteIsFileException shows. A
    // destructor that let it out would end the program, so the four bytes are given up.
    EXPECT_NO_THROW({
        CArchive ar(&f, CArchive::store);
        ar << uint32_t(5);
    });
    f.Close();
}

TEST(CArchive, RawReadNeverThrows)
{
    const TempFile file("fw-archive-raw.bin", {1, 2, 3});
    const std::string& path = file.path;
    CFile f(path.c_str(), CFile::modeRead);
    CArchive store(&f, CArchive::store);
    uint8_t b[8];
    // Extraction from a storing archive throws, but a raw read in the wrong direction answers 0.
    // It also leaves the file position alone, since the loading archive below still gets the three
    // bytes.
    EXPECT_EQ(store.Read(b, 8), 0u);
    store.Abort();
    CArchive ar(&f, CArchive::load);
    EXPECT_EQ(ar.Read(b, 8), 3u);
    EXPECT_EQ(ar.Read(b, 8), 0u);
    ar.Close();
    EXPECT_EQ(ar.Read(b, 8), 0u);
    f.Close();
}

TEST(CArchive, RawReadAnswersBytesDelivered)
{
    const TempFile file("fw-archive-short.bin", std::vector<uint8_t>(10000, 7));
    const std::string& path = file.path;
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load, 512);
    std::vector<uint8_t> buf(20000);
    EXPECT_EQ(ar.Read(buf.data(), 100), 100u);
    // 10000 - 100 leaves 9900. The request spans many buffers of 512 bytes, and the answer must
    // count what was already buffered as well as what is read afterwards.
    EXPECT_EQ(ar.Read(buf.data(), 20000), 9900u);
    EXPECT_EQ(ar.Read(buf.data(), 1), 0u);
    f.Close();
}

TEST(CArchive, TextLengthPrefixes)
{
    struct Case { size_t length; size_t prefix; };
    // The pairs sit on both sides of each change of form. Up to 254 the length is one byte; from
    // 255 a marker byte is followed by two bytes; from 65535 both are markers and four more bytes
    // follow, 1 + 2 + 4 = 7.
    const Case cases[] = {{0, 1}, {254, 1}, {255, 3}, {65534, 3}, {65535, 7}, {70000, 7}};
    std::string path = TempPath("fw-archive-text.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CString text(std::string(c.length, 'q'));
        {
            CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&f, CArchive::store);
            ar << text;
            ar.Close();
        }
        EXPECT_EQ(ReadAll(path).size(), c.length + c.prefix);
        CFile f(path.c_str(), CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_EQ(back, text);
    }
    DeleteFileA(path.c_str());
}

TEST(CArchive, CorruptTextLengthFailsWithoutHugeAllocation)
{
    // One and two marker bytes select the longest form, whose length is then 0xFFFFFFFF, while two
    // characters follow. The load must fail on the missing bytes.
    const TempFile file("fw-archive-corrupt.bin", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'});
    const std::string& path = file.path;
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    CString s;
    EXPECT_THROW(ar >> s, CArchiveException);
    f.Close();
}

TEST(CArchive, FailedWriteIsFileException)
{
    const TempFile file("fw-archive-ro.bin", {1});
    const std::string& path = file.path;
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::store);
    uint8_t block[100] = {};
    // The 100 bytes wait in the buffer, so this call passes although the file is read-only; the
    // failure comes with the Flush.
    ar.Write(block, sizeof block);
    EXPECT_THROW(ar.Flush(), CFileException);
    // Drops the bytes that could not be written, so nothing tries to write them again when the
    // archive goes away.
    ar.Abort();
    f.Close();
}

TEST(CArchive, WrongDirectionThrows)
{
    const TempFile file("fw-archive-dir.bin", {1, 2});
    const std::string& path = file.path;
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    // The direction is fixed when the archive is made, and a wrong operator is an archive error,
    // not a file error.
    EXPECT_THROW(ar << uint8_t(1), CArchiveException);
    CArchive st(&f, CArchive::store);
    uint8_t v;
    EXPECT_THROW(st >> v, CArchiveException);
    f.Close();
}

TEST(CFile, SharedReadersAndTheWriterThatMustWait)
{
    const TempFile file("fw-file-shared.bin", {1, 2, 3});
    const std::string& path = file.path;
    // Both readers refuse writers but accept each other. Each has its own position, so both read
    // the first byte, 1.
    CFile a(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    CFile b(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    uint8_t x = 0, y = 0;
    EXPECT_EQ(a.Read(&x, 1), 1u);
    EXPECT_EQ(b.Read(&y, 1), 1u);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    CFile w;
    CFileException e;
    // The writer itself allows sharing with others, but the two open readers deny writing, and one
    // refusal is enough.
    EXPECT_FALSE(w.Open(path.c_str(), CFile::modeWrite | CFile::shareDenyNone, &e));
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    a.Close();
    b.Close();
    // An exclusive open needs the file to itself, so both readers had to be closed first. After
    // that even a reader that allows everything is turned away.
    CFile ex(path.c_str(), CFile::modeRead | CFile::shareExclusive);
    CFile other;
    EXPECT_FALSE(other.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone, &e));
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    ex.Close();
}

TEST(CFile, OpenFailuresReportTheirCause)
{
    struct Case { std::string path; UINT mode; int cause; };
    // A missing name in an existing folder and a missing folder are different causes. Creating
    // does not make the folder, so the third case fails like the second.
    const Case cases[] = {
        {TempPath("fw-missing-file.bin"), CFile::modeRead, CFileException::fileNotFound},
        {TempPath("fw-no-such-folder\\x.bin"), CFile::modeRead, CFileException::badPath},
        {TempPath("fw-no-such-folder\\x.bin"), CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.path.c_str(), c.mode, &e));
        EXPECT_EQ(e.m_cause, c.cause);
    }
}

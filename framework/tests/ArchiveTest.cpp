// CFile and CArchive: fixed-width little-endian values, short reads and
// write failures.
#include "framework/Archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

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
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write(bytes.data(), UINT(bytes.size()));
}
} // namespace

TEST(CFile, OpenMissingReportsCause)
{
    CFile f;
    CFileException e;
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
        ar << uint8_t(0x11) << uint16_t(0x2233) << uint32_t(0x44556677u) << int32_t(-2) << 1.5f << 2.25
           << uint64_t(0x0102030405060708ull) << CString("ab");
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
    EXPECT_THROW(ar >> more, CArchiveException);
    DeleteFileA(path.c_str());
}

TEST(CArchive, RawReadAnswersBytesDelivered)
{
    std::string path = TempPath("fw-archive-short.bin");
    WriteBytes(path, std::vector<uint8_t>(10000, 7));
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load, 512);
    std::vector<uint8_t> buf(20000);
    EXPECT_EQ(ar.Read(buf.data(), 100), 100u);
    EXPECT_EQ(ar.Read(buf.data(), 20000), 9900u);
    EXPECT_EQ(ar.Read(buf.data(), 1), 0u);
    f.Close();
    DeleteFileA(path.c_str());
}

TEST(CArchive, TextLengthPrefixes)
{
    struct Case { size_t length; size_t prefix; };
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
    std::string path = TempPath("fw-archive-corrupt.bin");
    WriteBytes(path, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'});
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    CString s;
    EXPECT_THROW(ar >> s, CArchiveException);
    f.Close();
    DeleteFileA(path.c_str());
}

TEST(CArchive, FailedWriteIsFileException)
{
    std::string path = TempPath("fw-archive-ro.bin");
    WriteBytes(path, {1});
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::store);
    uint8_t block[100] = {};
    ar.Write(block, sizeof block);
    EXPECT_THROW(ar.Flush(), CFileException);
    ar.Abort();
    f.Close();
    DeleteFileA(path.c_str());
}

TEST(CArchive, WrongDirectionThrows)
{
    std::string path = TempPath("fw-archive-dir.bin");
    WriteBytes(path, {1, 2});
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    EXPECT_THROW(ar << uint8_t(1), CArchiveException);
    f.Close();
    DeleteFileA(path.c_str());
}

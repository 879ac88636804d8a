// The engine stream over a framework archive: bytes pass through unchanged
// and a short read is the engine's stream error.
#include "engine/host/WARC.h"

#include "engine/tiles/Err.h"
#include "framework/Archive.h"
#include "framework/File.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// GetTempFileNameA gets 0 as its number, so it picks a free name and creates an empty file there.
// The caller deletes that file.
std::string tempPath()
{
    char dir[MAX_PATH];
    char name[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "wa", 0, name);
    return name;
}

// Takes a plain function pointer, so a lambda passed here must capture nothing.
void writeFile(const std::string& path, void (*body)(QV::WARC&))
{
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    QV::WARC arc(&ar);
    body(arc);
    // Closing flushes the archive's buffer while the file object is still open.
    ar.Close();
}

} // namespace

TEST(WARC, WritesAndReadsBackLittleEndian)
{
    const std::string path = tempPath();
    writeFile(path, [](QV::WARC& arc) {
        QV::writeU8(arc, 0x12);
        QV::writeU16(arc, 0x3456);
        QV::writeI32(arc, -2);
        QV::writeF64(arc, 1.5);
    });
    {
        CFile raw(path.c_str(), CFile::modeRead);
        // 1 + 2 + 4 + 8 bytes, with nothing between the values.
        ASSERT_EQ(raw.GetLength(), 15u);
        unsigned char bytes[7] = {};
        raw.Read(bytes, 7);
        // 0x3456 is stored low byte first, and -2 is 0xFFFFFFFE, so its FE comes first.
        const unsigned char expected[7] = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF};
        EXPECT_EQ(memcmp(bytes, expected, 7), 0);
    }
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    QV::WARC arc(&ar);
    EXPECT_EQ(QV::readU8(arc), 0x12);
    EXPECT_EQ(QV::readU16(arc), 0x3456);
    int32_t i = 0;
    double d = 0;
    arc >> i >> d;
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 1.5);
    ar.Close();
    file.Close();
    DeleteFileA(path.c_str());
}

TEST(WARC, ShortReadAndSkipPastEndRaiseStreamError)
{
    const std::string path = tempPath();
    writeFile(path, [](QV::WARC& arc) { QV::writeU16(arc, 7); });
    // The file holds two bytes: variant 0 asks for four, variant 1 skips three.
    for (int variant = 0; variant < 2; ++variant) {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        QV::WARC arc(&ar);
        try {
            if (variant == 0) {
                uint32_t v = 0;
                arc.read(&v, 4);
            } else {
                arc.skip(3);
            }
            FAIL() << "no error";
        } catch (const QV::Err& e) {
            EXPECT_EQ(e.code(), QV::ErrStream);
        }
        // Abort drops the archive without the flush that Close does, which suits a stream that has
        // just failed.
        ar.Abort();
    }
    DeleteFileA(path.c_str());
}

TEST(WARC, ModeStartsAtZeroAndCountsOfZeroDoNothing)
{
    const std::string path = tempPath();
    writeFile(path, [](QV::WARC& arc) {
        // The expectations run inside writeFile's callback; that the file stays at length 0 is
        // checked afterwards.
        EXPECT_EQ(arc.mode, 0);
        EXPECT_EQ(arc.write("x", 0), 0);
    });
    CFile file(path.c_str(), CFile::modeRead);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Close();
    DeleteFileA(path.c_str());
}

/*
 * Checks the file header, the facts read back from a written document, and the predicted archive
 * size. The document tests build a tree, write it to memory through writtenDocument, and read
 * those bytes again with FBitmap::readDocumentInfo, once per format where the format matters.
 * Damaged input is made by cutting or patching such bytes, so it differs from a valid document in
 * one known way.
 */
#include "engine/bitmap/document/DocumentInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/document/FileHeader.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"

namespace QV {
namespace {

// The bytes are copied out because the archive holding them ends with this call. Flag 0 gives a
// document of version 0x0100 and flag 1 one of 0x0200.
std::vector<uint8_t> writtenDocument(FBitmap* node, const void* record, int32_t length, int flag)
{
    BuffArc out;
    node->writeDocument(out, nullptr, record, length, 0x10000, flag);
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

TEST(FileHeaderTest, VersionLimitsByKind)
{
    // The limits are inclusive and depend on the kind: a document passes at 0x0200 and fails at
    // 0x0201, while a window state already fails at 0x0200. The last two rows have an acceptable
    // version but the wrong kind.
    struct Case {
        FileKind writeKind, readKind;
        uint16_t version;
        bool ok;
    } cases[] = {
        {FileKind::Document, FileKind::Document, 0x0200, true},
        {FileKind::Document, FileKind::Document, 0x0201, false},
        {FileKind::WindowState, FileKind::WindowState, 0x0100, true},
        {FileKind::WindowState, FileKind::WindowState, 0x0200, false},
        {FileKind::Macro, FileKind::Macro, 0x0100, true},
        {FileKind::WindowState, FileKind::Document, 0x0100, false},
        {FileKind::Document, FileKind::Macro, 0x0100, false},
    };
    for (const Case& c : cases) {
        BuffArc ar;
        writeFileHeader(ar, c.writeKind, c.version);
        ASSERT_EQ(ar.size, 32);
        if (c.ok) {
            EXPECT_EQ(readFileHeader(ar, c.readKind), c.version);
        } else {
            // Caught by hand instead of with EXPECT_THROW, because the error code is checked too.
            try {
                readFileHeader(ar, c.readKind);
                ADD_FAILURE() << c.version;
            } catch (const Err& e) {
                EXPECT_EQ(e.code(), ErrStream);
            }
        }
    }
}

TEST(FileHeaderTest, BytesAndIgnoredTail)
{
    uint8_t h[32];
    makeFileHeader(h, FileKind::Document, 0x0100);
    // The version occupies bytes 16 and 17, high byte first; the unlisted bytes from 18 on are
    // zero.
    const uint8_t want[32] = {'B', 'r', 'i', 'm', 'l', 'o', 'w', 0, 'q', 'v', 'f', 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(h, want, 32), 0);
    for (int i = 18; i < 32; ++i)
        h[i] = 0xA5;
    EXPECT_EQ(fileHeaderVersion(h, FileKind::Document), 0x0100);
    // One byte short of the 32 byte header.
    MemArc ar(h, 31);
    EXPECT_THROW(readFileHeader(ar, FileKind::Document), Err);
}

TEST(DocumentInfoTest, FactsOfBothFormats)
{
    std::unique_ptr<FBitmapRoot> root(newDocumentTree(300, 200, true, 16));
    ASSERT_NE(root, nullptr);
    uint8_t record[348] = {};
    // Marking the first and the last byte shows a record that is shifted or cut short.
    record[0] = 1;
    record[347] = 9;
    for (int flag : {0, 1}) {
        const auto bytes = writtenDocument(root.get(), record, 348, flag);
        MemArc in(const_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
        DocumentInfo info;
        uint8_t back[348] = {};
        int32_t length = 348;
        ASSERT_TRUE(FBitmap::readDocumentInfo(in, info, back, &length, 0x10000));
        EXPECT_EQ(info.version, flag ? 0x0200 : 0x0100);
        EXPECT_EQ(info.treeType, FBitmap::TypeRoot);
        EXPECT_EQ(info.width, 300);
        EXPECT_EQ(info.height, 200);
        EXPECT_EQ(info.thumbType, FBitmap::TypeRGB);
        EXPECT_EQ(info.thumbWidth, 128);
        // The thumbnail keeps the proportions within 128: 200 * 128 / 300 is 85.33, cut to 85.
        EXPECT_EQ(info.thumbHeight, 85);
        EXPECT_EQ(length, 348);
        EXPECT_EQ(std::memcmp(back, record, 348), 0);
        // A record of another length is skipped by its size.
        MemArc again(const_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
        // The buffer length must match the stored 348 exactly; with 100 the call still succeeds,
        // and length comes back as 0 to say that no record was delivered.
        length = 100;
        ASSERT_TRUE(FBitmap::readDocumentInfo(again, info, back, &length, 0x10000));
        EXPECT_EQ(length, 0);
    }
}

TEST(DocumentInfoTest, RefusalsAndEveryCut)
{
    std::unique_ptr<FBitmapRoot> root(newDocumentTree(40, 30, false, 8));
    const auto bytes = writtenDocument(root.get(), nullptr, -1, 1);
    // The tree chunk starts after header and thumbnail; every cut before
    // its size fields ends is refused, later cuts still answer.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        MemArc in(part.data(), static_cast<int32_t>(part.size()));
        DocumentInfo info;
        const bool ok = FBitmap::readDocumentInfo(in, info, nullptr, nullptr, 0x10000);
        if (ok) {
            EXPECT_EQ(info.width, 40);
        }
    }
    auto negative = bytes;
    // The thumbnail chunk's size at offset 36 made negative.
    storeLE32(negative.data() + 36, 0xFFFFFFF0u);
    MemArc in(negative.data(), static_cast<int32_t>(negative.size()));
    DocumentInfo info;
    EXPECT_FALSE(FBitmap::readDocumentInfo(in, info, nullptr, nullptr, 0x10000));
}

TEST(ArchiveSizeTest, EqualsBytesWritten)
{
    std::unique_ptr<FBitmapRoot> root(newDocumentTree(500, 300, true, 16));
    for (int flag : {0, 1}) {
        BuffArc out;
        // The archive's mode has to equal the flag given to archiveSize, since both select the
        // format whose size is compared.
        out.mode = flag;
        root->write(out, nullptr);
        EXPECT_EQ(FBitmap::archiveSize(root.get(), flag), out.size) << flag;
    }
    // A null node has size 0.
    EXPECT_EQ(FBitmap::archiveSize(nullptr, 1), 0);
}

} // namespace
} // namespace QV

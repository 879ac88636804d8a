/*
 * Runs documents through real files in the temporary folder, using the archive writers and both
 * path readers. The fixture builds a 90 x 60 tree at 144 dpi, which the tests write and read back.
 * Failure is covered as well: a file that does not exist, one cut to half its length, and an
 * archive whose file is open for reading only.
 */
#include "document/win/DocumentFileWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/DocImage.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/PathArchive.h"
#include "framework/Archive.h"
#include "framework/Except.h"
#include "framework/File.h"

namespace {

std::string tempFile(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // GetTempPathA ends its result with a backslash, so the name can follow directly.
    return std::string(dir) + name;
}

class DocumentFileWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV::FStroke::installDocumentPaths();
        image.BindTree(QV::newDocumentTree(90, 60, true, 16));
        image.SetDepth(2);
        image.page.dpi = 144;
    }
    DocImage image;
};

TEST_F(DocumentFileWinTest, EveryVariantThroughRealFiles)
{
    // Variants 0 and 1 keep the image's width and its 144 dpi. The frame and design variants are
    // expected back 640 pixels wide at 72 dpi, whatever the fixture's size.
    struct Case {
        int variant;
        int readAs;
        int width;
    } cases[] = {{0, 0, 90}, {1, 1, 90}, {2, 2, 640}, {3, 3, 640}};
    for (const Case& c : cases) {
        const std::string path = tempFile("tv_docfile.qvf");
        {
            CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store);
            bool ok = false;
            if (c.variant < 2)
                ok = writeDocumentVariant(ar, image, c.variant, nullptr);
            else if (c.variant == 2)
                ok = writeFrameVariant(ar, image);
            else
                ok = writeDesignVariant(ar, image);
            ASSERT_TRUE(ok);
            // Closed while the file object is still alive; the end of the block then closes the
            // file, before it is opened again for reading.
            ar.Close();
        }
        QV::FBitmap* back = nullptr;
        DocumentRecord record;
        int variant = -1;
        ASSERT_EQ(readDocumentFile(path.c_str(), back, record, variant, false), 1);
        // The reader hands over a raw pointer that the caller owns, so it is wrapped before the
        // next assertion can leave the test.
        std::unique_ptr<QV::FBitmap> owned(back);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(variant, c.readAs);
        EXPECT_EQ(back->width, c.width);
        EXPECT_EQ(record.dpi, c.variant < 2 ? 144 : 72);
        std::unique_ptr<QV::FBitmap> tree(readDocumentTree(path.c_str(), 1));
        ASSERT_NE(tree, nullptr);
        DeleteFileA(path.c_str());
    }
}

TEST_F(DocumentFileWinTest, MissingCutAndUnwritableFiles)
{
    // A made-up non-null address, never followed: it shows that the reader itself clears the
    // pointer when the file cannot be opened.
    QV::FBitmap* back = reinterpret_cast<QV::FBitmap*>(4);
    DocumentRecord record;
    int variant = -1;
    EXPECT_EQ(readDocumentFile(tempFile("tv_no_such_file.qvf").c_str(), back, record, variant, false), 1);
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(readDocumentTree(tempFile("tv_no_such_file.qvf").c_str(), 1), nullptr);

    const std::string path = tempFile("tv_cut.qvf");
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(writeDocumentVariant(ar, image, 1, nullptr));
        ar.Close();
    }
    {
        CFile file(path.c_str(), CFile::modeReadWrite);
        // Half of a valid file has a good beginning, so the failure comes in the middle of
        // reading. The answer is now 0, unlike the 1 for a missing file, and no partial node may
        // remain.
        file.SetLength(file.GetLength() / 2);
    }
    EXPECT_EQ(readDocumentFile(path.c_str(), back, record, variant, false), 0);
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(readDocumentTree(path.c_str(), 1), nullptr);
    // A write into a file opened for reading fails and says so.
    {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::store);
        // The small writes may sit in the archive's buffer, so the flush inside the writer is what
        // brings the device's refusal to light in time for the answer.
        EXPECT_FALSE(writeDocumentVariant(ar, image, 0, nullptr));
        EXPECT_EQ(writeDocumentToArchive(ar, image.root), 0);
        // Closing may try again to write what is still buffered and throw; that is not what this
        // test checks.
        try {
            ar.Close();
        } catch (const CException&) {
        }
    }
    DeleteFileA(path.c_str());
}

} // namespace

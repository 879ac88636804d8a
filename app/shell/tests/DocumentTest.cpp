/*
 * Tests creating, saving and reopening a CTarvDoc, including saves that fail. The application
 * object carries the new-document parameters: a test points it at a local int block, sets the flag
 * that makes OnNewDocument use it, and checks the resulting tree or newDocResult. The failing-save
 * tests share two helpers: one saves a good file, keeps its bytes and marks the document modified,
 * the other checks after the failure that neither bytes nor mark changed.
 */
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/tests/ShellFixtures.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/geometry/path/PathArchive.h"
#include "framework/TestSeams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace document_test {

// A file that cannot be opened reads as an empty vector, so two failed reads would compare equal;
// SavedThenModified rules this out by requiring bytes before the failure.
std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Documents : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::test::Reset();
        // As start-up does: documents carry a path set.
        QV::FStroke::installDocumentPaths();
        app = getTarvApp();
        ASSERT_NE(app, nullptr);
        dir = shell_test::freshFolder("tarv_docs");
        app->newDocApplyParams = false;
    }
    void TearDown() override
    {
        // The parameter pointer refers to an array local to the test body, which is gone by now,
        // so it must not stay behind on the application object.
        app->newDocApplyParams = false;
        app->newDocParams = nullptr;
        app->newDocParamsLength = 0;
        fw::test::Reset();
    }
    // A new document saved to the path, then modified; `before` gets the
    // file's bytes.
    static void SavedThenModified(CTarvDoc& doc, const std::string& path, std::vector<char>& before)
    {
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        before = fileBytes(path);
        ASSERT_FALSE(before.empty());
        // A successful save clears the flag, so it is set again here; otherwise ExpectUnsaved
        // would fail even when the failing save behaved.
        doc.SetModifiedFlag(true);
    }
    // After a failed save: the document still modified, the file as it was.
    static void ExpectUnsaved(CTarvDoc& doc, const std::string& path, const std::vector<char>& before)
    {
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(fileBytes(path), before);
    }
    CTarvApp* app = nullptr;
    std::string dir;
};

TEST_F(Documents, NewFromDefaultsAndFromAParameterBlock)
{
    CTarvDoc plain;
    ASSERT_TRUE(plain.OnNewDocument());
    ASSERT_NE(plain.image.root, nullptr);
    EXPECT_EQ(plain.image.root->width, 640);
    EXPECT_EQ(plain.image.root->height, 480);
    EXPECT_EQ(app->newDocResult, 1);

    // Index 0 is the width, 1 the height, 4 the dpi, 5 the type and 7 the background. Here 20000
    // comes out as 8000 and 5000 dpi as 2880, while the height of 30 is in range and stays.
    int32_t block[8] = {20000, 30, 0, 0, 5000, 0, 0, 0};
    app->newDocApplyParams = true;
    app->newDocParams = block;
    app->newDocParamsLength = sizeof block;
    CTarvDoc sized;
    ASSERT_TRUE(sized.OnNewDocument());
    EXPECT_EQ(sized.image.root->width, 8000);   // clamped
    EXPECT_EQ(sized.image.root->height, 30);
    EXPECT_EQ(sized.image.page.dpi, 2880);

    // The application still points at this array, so changing one element is enough for the next
    // document; newDocResult becomes 2 instead of the 1 of a success.
    block[7] = 9;   // no such background
    CTarvDoc refused;
    EXPECT_FALSE(refused.OnNewDocument());
    EXPECT_EQ(app->newDocResult, 2);
}

TEST_F(Documents, NewLayerTakesTheChosenBackground)
{
    struct Case {
        const char* what;
        int32_t type, background;
        int width;   // of the tree made
        bool masked;
        uint16_t colour, mask;   // of the new layer, where it is uniform
    };
    const Case cases[] = {
        {"white", 0, 0, 50, false, 0xFFFF, 0},
        {"16-bit white", 1, 0, 50, false, 0xFFFF, 0},
        // Without a main frame the panel's colour is the default white.
        {"background colour", 0, 1, 50, false, 0xFFFF, 0},
        {"transparent", 0, 2, 50, true, 0, 0},
        {"layered preset", 2, 0, 640, false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t block[8] = {50, 40, 0, 0, 72, c.type, 0, c.background};
        app->newDocApplyParams = true;
        app->newDocParams = block;
        app->newDocParamsLength = sizeof block;
        CTarvDoc doc;
        ASSERT_TRUE(doc.OnNewDocument()) << c.what;
        ASSERT_NE(doc.image.root, nullptr) << c.what;
        EXPECT_EQ(doc.image.root->width, c.width) << c.what;
        if (c.type == 2)
            continue;
        QV::FBitmap* layer = (*(*doc.image.root)[0])[0];
        ASSERT_NE(layer, nullptr) << c.what;
        EXPECT_STREQ(layer->name.text(), "新規ﾚｲﾔ") << c.what;
        EXPECT_EQ(layer->mask != nullptr, c.masked) << c.what;
        QV::ChannelValues v;
        // A transparent layer is recognised by its mask being uniformly 0; its colour channels are
        // not compared, so the colour column goes unused for that row.
        if (c.masked) {
            ASSERT_TRUE(layer->mask->uniformValues(v)) << c.what;
            EXPECT_EQ(*v.at(0), c.mask) << c.what;
        } else {
            ASSERT_TRUE(layer->uniformValues(v)) << c.what;
            ASSERT_GE(v.count(), 3) << c.what;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(*v.at(i), c.colour) << c.what << " channel " << i;
        }
    }
}

TEST_F(Documents, ABlockOfAnotherLengthIsIgnored)
{
    CTarvDoc::NewDocParams p;
    // Nine ints are 36 bytes, not the expected 32, so the parser returns 0 and p keeps its default
    // width of 640 rather than taking 100. Told that the same array is 32 bytes long, it does
    // judge the values and returns 2, the refusal code.
    int32_t block[9] = {100, 100, 0, 0, 72, 7, 0, 7, 0};
    EXPECT_EQ(CTarvDoc::ParseNewDocParams(block, sizeof block, p), 0);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(CTarvDoc::ParseNewDocParams(block, 32, p), 2);
}

TEST_F(Documents, NativeAndForeignSaveAndOpenKeepTheSize)
{
    struct Case {
        const char* name;
        bool sized;   // made from a parameter block of the size, or the defaults
        int width, height;
    };
    const Case cases[] = {{"表.qvf", true, 123, 45}, {"plain.png", false, 640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t block[8] = {c.width, c.height, 0, 0, 72, 0, 0, 0};
        app->newDocApplyParams = c.sized;
        app->newDocParams = block;
        app->newDocParamsLength = sizeof block;
        CTarvDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        const std::string path = dir + c.name;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        EXPECT_FALSE(doc.IsModified());
        CTarvDoc back;
        ASSERT_TRUE(back.OnOpenDocument(path.c_str()))
            << (fw::test::Boxes().empty() ? std::string("no box") : fw::test::Boxes()[0].text);
        ASSERT_NE(back.image.root, nullptr);
        EXPECT_EQ(back.image.root->width, c.width);
        EXPECT_EQ(back.image.root->height, c.height);
    }
}

TEST_F(Documents, AFailingSaveLeavesTheOldFileAndTheDocumentModified)
{
    CTarvDoc doc;
    const std::string path = dir + "held.qvf";
    std::vector<char> before;
    ASSERT_NO_FATAL_FAILURE(SavedThenModified(doc, path, before));
    // The target is held open without sharing: the save cannot replace it.
    HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    fw::test::ScriptAnswers({IDOK});
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    ::CloseHandle(held);
    // The handle was opened with share mode 0, so it has to be closed before this reads the file;
    // otherwise the read would come back empty and the comparison would fail.
    ExpectUnsaved(doc, path, before);
    EXPECT_FALSE(fw::test::Boxes().empty()) << "the failure is told";
}

TEST_F(Documents, AWriteErrorInTheArchiveFailsTheSave)
{
    CTarvDoc doc;
    const std::string path = dir + "flush.qvf";
    std::vector<char> before;
    ASSERT_NO_FATAL_FAILURE(SavedThenModified(doc, path, before));
    // Armed after the helper's own save, which has to succeed, and cleared again right after the
    // failing one.
    fw::test::RecordFileSteps({"flush"});
    fw::test::ScriptAnswers({IDOK});
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    fw::test::RecordFileSteps({});
    ExpectUnsaved(doc, path, before);
}

} // namespace document_test

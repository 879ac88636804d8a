// The batch over a folder whose files the user has open, one as stored and
// one changed and not saved: the batch reads every file as stored, so its
// outputs are the recorder's result on the files, and the user's documents
// stay open and as they were. The recorder's own open step inside the batch
// reads its file as stored too, and a recorder that closes the batch's
// document does not make the batch save or close one of the user's, nor
// does a file handed over by a later start while the batch runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/TarvDoc.h"
#include "app/shell/batch/BatchRunner.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "app/shell/tests/ShellFixtures.h"
#include "document/imageio/ImageFileOps.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "filters/dialogs/commands/ToneCommands.h"
#include "filters/dialogs/model/RadiusRecords.h"
#include "filters/runner/ImmediateFilter.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/RecorderBook.h"

namespace batch_over_open_files_test {

constexpr int kWidth = 40, kHeight = 32;
constexpr int kGaussKind = 512, kInvertKind = 501, kOpenKind = 101, kCloseKind = 102;
const char* const kTitles[3] = {"b1", "b2", "b3"};

using Pixels = std::vector<uint16_t>;

// A file's pixels, every channel; empty when it cannot be read.
Pixels filePixels(const std::string& path)
{
    std::unique_ptr<QV::FBitmap> node(loadImageFileAsRgb(path.c_str()));
    Pixels p;
    if (!node)
        return p;
    uint16_t v[64];
    for (int y = 0; y < node->height; ++y)
        for (int x = 0; x < node->width; ++x) {
            node->getPixel(QV::Point(x, y), v);   // four values per channel
            p.insert(p.end(), {v[0], v[4], v[8]});
        }
    return p;
}

Pixels docPixels(CTarvDoc* doc)
{
    QV::FBitmap* layer = (*doc->image.layerGroup())[0];
    Pixels p;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < layer->height; ++y)
            for (int x = 0; x < layer->width; ++x)
                p.push_back(layer->channel(c)->valueAt(QV::Point(x, y)));
    return p;
}

class BatchOverOpenFiles : public filter_test::FilterProgramTest {
protected:
    void registerCommands() override
    {
        registerToneBlurCommands();
        registerInvertCommand();
    }
    void SetUp() override
    {
        FilterProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        fw::test::InstallSeams();
        BatchRunner::seams() = {};
        BatchRunner::seams().shiftHeld = [] { return false; };
        BatchRunner::seams().progress = [](int, int) {};
        source = shell_test::freshFolder("tv_batch_open_src");
        target = shell_test::freshFolder("tv_batch_open_out");
        expected = shell_test::freshFolder("tv_batch_open_ref");
        book = main->RecorderBookOrNull();
        ASSERT_NE(book, nullptr);
        book->ClearAll();
        ASSERT_NO_FATAL_FAILURE(makeSources());
        closeAll();
        ASSERT_NO_FATAL_FAILURE(makeRecorder({}));
        ASSERT_NO_FATAL_FAILURE(playOnFreshLoads());
    }
    void TearDown() override
    {
        BatchRunner::seams() = {};
        closeAll();
        FilterProgramTest::TearDown();
    }

    // Three JPEG files of distinct pictures, with edges the blur softens.
    void makeSources()
    {
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(kWidth, kHeight, false, 8));
            ASSERT_TRUE(root);
            QV::FBitmap* layer = (*(*root)[0])[0];
            for (int c = 0; c < 3; ++c)
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const int v = ((x / 5 + y / 4 + i) % 2) * 160 + (x * (3 + c + i) + y * 5) % 90;
                        layer->channel(c)->setValueAt(QV::Point(x, y), uint16_t(v * 257), false);
                    }
            ASSERT_TRUE(saveImageFile(root.get(), path(kTitles[i]).c_str(), false));
        }
    }
    std::string path(const char* title) const { return source + title + ".jpg"; }

    // A recorder of a Gaussian blur of radius 3 and the invert filter, after
    // the steps given; the book's last recorder.
    void makeRecorder(std::vector<CMacroCmd*> before)
    {
        book->NewRecorder();
        ASSERT_TRUE(book->stopRecording());
        recorder = book->recorderCount();
        QV::FilterShadingParam p = QV::FilterShadingParam::defaults(QV::FilterShadingParam::kGaussTag);
        p.radius = 3.0f;
        auto* gauss = new CMacroCmd(kGaussKind, false, true, false);
        ASSERT_TRUE(gauss->step()->SetParam(&p, uint32_t(sizeof p)));
        auto& tracks = book->recorder(recorder - 1)->tracks;
        for (CMacroCmd* t : before)
            tracks.emplace_back(t);
        tracks.emplace_back(gauss);
        tracks.emplace_back(new CMacroCmd(kInvertKind, false, true, false));
    }
    // A recorder of the close step alone, appended; its number.
    int makeClosingRecorder()
    {
        book->NewRecorder();
        EXPECT_TRUE(book->stopRecording());
        book->recorder(book->recorderCount() - 1)->tracks.emplace_back(new CMacroCmd(kCloseKind, false, true, false));
        return book->recorderCount();
    }
    static CMacroCmd* pathStep(int kind, const std::string& path)
    {
        auto* t = new CMacroCmd(kind, false, true, false);
        char block[CTarvDoc::kPathBlockSize] = {};
        std::memcpy(block, path.c_str(), std::min(path.size(), sizeof block - 1));
        t->step()->SetParam(block, sizeof block);
        return t;
    }

    // What the batch is to write: the recorder played on each file loaded
    // alone, saved as PNG.
    void playOnFreshLoads()
    {
        for (const char* t : kTitles) {
            auto* doc = dynamic_cast<CTarvDoc*>(app->OpenDocumentFile(path(t).c_str()));
            ASSERT_NE(doc, nullptr) << t;
            ASSERT_TRUE(book->select({recorder - 1, -1}));
            ASSERT_EQ(book->Play(false, false), 1) << t;
            CTarvView::WaitForFilterEnd(doc);
            ASSERT_TRUE(doc->SaveToPath((expected + t + ".png").c_str())) << t;
            ASSERT_NE(filePixels(expected + t + ".png"), filePixels(path(t))) << t;
            doc->SetModifiedFlag(false);
            doc->OnCloseDocument();
        }
    }

    // The user's work: b1 open as stored, b2 open with a painted band not
    // saved.
    struct UserDoc {
        CTarvDoc* doc;
        uint64_t serial;
        bool modified;
        Pixels pixels;
    };
    void openUserDocuments()
    {
        user.clear();
        for (int i = 0; i < 2; ++i) {
            auto* doc = dynamic_cast<CTarvDoc*>(app->OpenDocumentFile(path(kTitles[i]).c_str()));
            ASSERT_NE(doc, nullptr);
            if (i == 1) {
                QV::FBitmap* layer = (*doc->image.layerGroup())[0];
                for (int y = 8; y < 20; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        layer->channel(0)->setValueAt(QV::Point(x, y), 0xFFFF, false);
                doc->SetModifiedFlag(true);
            }
            user.push_back({doc, doc->serial, doc->IsModified(), docPixels(doc)});
        }
        ASSERT_FALSE(user[0].modified);
        ASSERT_TRUE(user[1].modified);
    }
    std::vector<CTarvDoc*> openDocuments() const
    {
        std::vector<CTarvDoc*> out;
        for (const auto& tmpl : app->GetTemplates())
            for (CDocument* d : tmpl->GetDocuments())
                if (auto* doc = dynamic_cast<CTarvDoc*>(d))
                    out.push_back(doc);
        return out;
    }
    // Each of the user's documents still open, flagged and painted as before.
    void expectUserDocumentsAsTheyWere()
    {
        const std::vector<CTarvDoc*> open = openDocuments();
        for (size_t i = 0; i < user.size(); ++i) {
            SCOPED_TRACE(kTitles[i]);
            const bool alive = std::find(open.begin(), open.end(), user[i].doc) != open.end() &&
                               user[i].doc->serial == user[i].serial;
            ASSERT_TRUE(alive) << "the batch closed the user's document";
            EXPECT_EQ(user[i].doc->IsModified(), user[i].modified);
            EXPECT_TRUE(docPixels(user[i].doc) == user[i].pixels) << "the batch changed the user's document";
        }
    }
    // The documents the batch or its recorder left open, beside the user's.
    std::vector<CTarvDoc*> madeByTheBatch() const
    {
        std::vector<CTarvDoc*> out;
        for (CTarvDoc* d : openDocuments())
            if (d->serial > user.back().serial)
                out.push_back(d);
        return out;
    }
    void closeAll()
    {
        for (CTarvDoc* d : openDocuments()) {
            d->SetModifiedFlag(false);
            d->OnCloseDocument();
        }
    }
    batch::BatchState folderState(int32_t saveMode) const
    {
        batch::BatchState s;
        s.sourceMode = batch::SourceFolder;
        s.sourceType = 4;   // JPG
        s.saveMode = saveMode;
        s.saveType = 8;     // PNG
        s.recorder = recorder;
        s.setSourceFolder(source);
        s.setSaveFolder(target);
        return s;
    }
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> out;
        for (const auto& b : fw::test::Boxes())
            out.push_back(b.text);
        return out;
    }

    RecorderBook* book = nullptr;
    int recorder = 0;
    std::string source, target, expected;
    std::vector<UserDoc> user;
};

// Every save mode: the outputs are the recorder's result on the files as
// stored, the user's documents are left as they were, and the batch's own
// documents are closed by save mode 2 alone. After the batch, opening a file
// the user has open brings the user's document forward again.
TEST_F(BatchOverOpenFiles, WorksOnTheFilesAsStoredAndLeavesTheUsersDocuments)
{
    struct Case {
        const char* name;
        int32_t saveMode;
        size_t leftByTheBatch;
    };
    const Case cases[] = {
        {"no save", batch::SaveNone, 3},
        {"save into the folder", batch::SaveToFolder, 3},
        {"save and close", batch::SaveAndClose, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::test::Reset();
        shell_test::freshFolder("tv_batch_open_out");
        ASSERT_NO_FATAL_FAILURE(openUserDocuments());
        ASSERT_EQ(BatchRunner(*main, *app, book, folderState(c.saveMode)).Run(), BatchRunner::Result::Done);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{BatchRunner::kFinished});
        for (const char* t : kTitles) {
            const Pixels out = filePixels(target + t + ".png");
            if (c.saveMode == batch::SaveNone) {
                EXPECT_TRUE(out.empty()) << t;
                continue;
            }
            const Pixels want = filePixels(expected + t + ".png");
            ASSERT_FALSE(want.empty()) << t;
            ASSERT_EQ(out.size(), want.size()) << t;
            size_t differ = 0;
            for (size_t k = 0; k < out.size(); ++k)
                differ += out[k] != want[k];
            EXPECT_EQ(differ, 0u) << t << ": samples unlike the recorder on the file as stored";
        }
        expectUserDocumentsAsTheyWere();
        const std::vector<CTarvDoc*> made = madeByTheBatch();
        EXPECT_EQ(made.size(), c.leftByTheBatch);
        for (CTarvDoc* d : made)
            EXPECT_NE(d->GetPathName().str().find(source), std::string::npos);
        EXPECT_EQ(app->OpenDocumentFile(path(kTitles[1]).c_str()), user[1].doc);
        EXPECT_TRUE(main->IsWindowEnabled());
        closeAll();
    }
}

// The recorder's own open step of a file the user has open and changed
// reads the file as stored into a document of its own, which the rest of
// the recorder changes; the batch saves the document it processes, and the
// user's stay as they were: over a folder, and over the open documents
// (there the user's documents are the ones processed, and this recorder
// changes none of them).
TEST_F(BatchOverOpenFiles, TheRecordersOpenStepReadsTheFileAsStored)
{
    struct Case {
        const char* name;
        int32_t sourceMode, saveMode;
        size_t images;
    };
    const Case cases[] = {
        {"folder, save and close", batch::SourceFolder, batch::SaveAndClose, 3},
        {"open documents, no save", batch::SourceOpenDocuments, batch::SaveNone, 2},
    };
    ASSERT_NO_FATAL_FAILURE(makeRecorder({pathStep(kOpenKind, path(kTitles[1]))}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::test::Reset();
        shell_test::freshFolder("tv_batch_open_out");
        ASSERT_NO_FATAL_FAILURE(openUserDocuments());
        batch::BatchState s = folderState(c.saveMode);
        s.sourceMode = c.sourceMode;
        EXPECT_EQ(BatchRunner(*main, *app, book, s).Run(), BatchRunner::Result::Done);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{BatchRunner::kFinished});
        // The steps after the open played on the step's document, not the
        // one the batch saved.
        for (const char* t : kTitles)
            if (c.saveMode == batch::SaveNone)
                EXPECT_TRUE(filePixels(target + t + ".png").empty()) << t;
            else
                EXPECT_EQ(filePixels(target + t + ".png"), filePixels(path(t))) << t;
        expectUserDocumentsAsTheyWere();
        // One document of b2 for each image, each the recorder's result on it.
        const std::vector<CTarvDoc*> made = madeByTheBatch();
        EXPECT_EQ(made.size(), c.images);
        const std::string saved = target + "step.png";
        for (CTarvDoc* d : made) {
            EXPECT_EQ(d->GetPathName().str(), path(kTitles[1]));
            ASSERT_TRUE(d->SaveToPath(saved.c_str()));
            EXPECT_EQ(filePixels(saved), filePixels(expected + kTitles[1] + ".png"));
        }
        closeAll();
    }
}

// A recorder that closes the batch's document leaves the active document to
// the user; the batch saves and closes none of the user's documents and
// stops with its save message.
TEST_F(BatchOverOpenFiles, ARecorderThatClosesTheBatchsDocumentLeavesTheUsersAlone)
{
    book->ClearAll();
    recorder = makeClosingRecorder();
    ASSERT_NO_FATAL_FAILURE(openUserDocuments());
    ASSERT_EQ(BatchRunner(*main, *app, book, folderState(batch::SaveAndClose)).Run(), BatchRunner::Result::Stopped);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_NE(fw::test::Boxes()[0].text.find(BatchRunner::kSaveFailed), std::string::npos);
    expectUserDocumentsAsTheyWere();
    EXPECT_TRUE(madeByTheBatch().empty());
    for (const char* t : kTitles)
        EXPECT_TRUE(filePixels(target + t + ".png").empty()) << t;
    EXPECT_TRUE(main->IsWindowEnabled());
}

// A file handed over by a later start while the batch runs (queued as the
// program's service receives it, after the batch's first file was opened)
// waits for the batch's end, so that nothing comes forward under the
// recorder; then the user's document of a file open comes forward (no
// second one), a file not open opens. The batch saves and closes only its
// own documents, also when its recorder closed the batch's document.
TEST_F(BatchOverOpenFiles, AFileHandedOverDuringTheBatchStaysTheUsers)
{
    const std::string other = shell_test::freshFolder("tv_batch_open_other") + "u4.jpg";
    ASSERT_TRUE(::CopyFileA(path(kTitles[2]).c_str(), other.c_str(), FALSE));
    const int gaussAndInvert = recorder;
    const int closing = makeClosingRecorder();
    struct Case {
        const char* name;
        std::string handed;
        int recorderNumber;
        BatchRunner::Result result;
    };
    const Case cases[] = {
        {"a file the user has open", path(kTitles[1]), gaussAndInvert, BatchRunner::Result::Done},
        {"a file not open, the recorder closing the batch's document", other, closing, BatchRunner::Result::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::test::Reset();
        shell_test::freshFolder("tv_batch_open_out");
        ASSERT_NO_FATAL_FAILURE(openUserDocuments());
        int checks = 0;
        BatchRunner::seams().shiftHeld = [&] {
            if (++checks == 2)
                main->QueueHandedOver(c.handed.c_str());
            return false;
        };
        batch::BatchState s = folderState(batch::SaveAndClose);
        s.recorder = c.recorderNumber;
        EXPECT_EQ(BatchRunner(*main, *app, book, s).Run(), c.result);
        BatchRunner::seams().shiftHeld = [] { return false; };
        ASSERT_GE(checks, 2);
        if (c.result == BatchRunner::Result::Stopped) {
            ASSERT_EQ(fw::test::Boxes().size(), 1u);
            EXPECT_NE(fw::test::Boxes()[0].text.find(BatchRunner::kSaveFailed), std::string::npos);
        } else {
            EXPECT_EQ(boxTexts(), std::vector<std::string>{BatchRunner::kFinished});
        }
        EXPECT_EQ(main->HandedOverPending(), 1u) << "the handed-over file was opened during the batch";
        filter_test::pumpQueued();
        std::vector<CTarvDoc*> holding;
        for (CTarvDoc* d : openDocuments())
            if (d->GetPathName().str() == c.handed)
                holding.push_back(d);
        ASSERT_EQ(holding.size(), 1u) << "the handed-over file is not in one document";
        EXPECT_EQ(getActiveDoc(), holding[0]) << "the handed-over file's document did not come forward";
        expectUserDocumentsAsTheyWere();
        if (holding[0] != user[1].doc) {
            EXPECT_FALSE(holding[0]->IsModified());
        }
        for (const char* t : kTitles)
            if (c.result == BatchRunner::Result::Done)
                EXPECT_EQ(filePixels(target + t + ".png"), filePixels(expected + t + ".png")) << t;
            else
                EXPECT_TRUE(filePixels(target + t + ".png").empty()) << t;
        EXPECT_TRUE(main->IsWindowEnabled());
        closeAll();
    }
}

} // namespace batch_over_open_files_test

// A figure, not a check (disabled by default; run it by name with
// --gtest_also_run_disabled_tests): the batch over a folder of JPEG files
// with a recorder of one blur with its block, saving PNG, beside a bare loop
// that does the same loads, blurs and saves through the image library and
// the filter engine. Also the user-interface thread's CPU time between
// the open and the save of each image, where the batch plays the recorder
// and waits for the blur on the worker, and of that the CPU time while the
// document's filter was running (sampled from another thread).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "document/imageio/ImageFileOps.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/tests/ShellFixtures.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "filters/dialogs/commands/ToneCommands.h"
#include "filters/dialogs/model/BlurEngineFactory.h"
#include "filters/dialogs/model/RadiusRecords.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "app/shell/batch/BatchRunner.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/RecorderBook.h"

namespace batch_figure_test {

// Builds a folder of JPEG copies, then times two routes over it in pairs: the batch runner playing
// a one-step recorder, and a plain load, blur and save loop. Both take their blur settings from
// the same block and write to the same output folder, so the wall times compare like with like.
// The batch run hooks the runner's shift-key check to mark each image's span, while a second
// thread samples whether that image's document is busy. The figures are printed and recorded as
// test properties; no time is checked against a limit.
constexpr int kFiles = 100;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kGaussKind = 512;

// A FILETIME counts units of 100 ns in two 32-bit halves; the high half is widened before the
// shift, as a 32-bit value cannot be shifted by 32. A low half of 25,000,000 with a zero high half
// gives 2.5 s.
double seconds(const FILETIME& f) { return double((uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e7; }

// The default is a pseudo-handle that means whichever thread uses it, so measuring another thread
// takes a real handle.
double threadCpu(HANDLE thread = ::GetCurrentThread())
{
    FILETIME created, ended, kernel, user;
    ::GetThreadTimes(thread, &created, &ended, &kernel, &user);
    return seconds(kernel) + seconds(user);
}

// Wall time from an arbitrary start; only the difference of two calls means anything.
double now()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return double(c.QuadPart) / double(f.QuadPart);
}

// Keeps the undo record of the blur, as a document's list would.
class KeepUndo : public QV::Pinsel {
public:
    explicit KeepUndo(QV::FBitmap* target) : QV::Pinsel(target, nullptr) {}
    // Takes ownership of the record; a later one replaces and frees it.
    void pushUndo(void*, QV::Pinsel*, QV::FBitmap::UndoAry* list) override { last.reset(list); }
    std::unique_ptr<QV::FBitmap::UndoAry> last;
};

class BatchFigure : public filter_test::FilterProgramTest {
protected:
    void registerCommands() override { registerToneBlurCommands(); }

    // One photograph-like picture saved as JPEG, copied kFiles times.
    void makeSources()
    {
        std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(kWidth, kHeight, false, 8));
        ASSERT_TRUE(root);
        QV::FBitmap* layer = (*(*root)[0])[0];
        // A fixed seed gives the same picture on every run.
        uint32_t noise = 12345;
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    noise = noise * 1103515245u + 12345u;
                    // The ramp gives 0 to 199, the noise 0 to 47 and the blocks 0, 4 or 8, so the
                    // sum reaches 254 at most. Multiplying by 257 spreads 8 bits over 16: 254
                    // becomes 65278.
                    const int v = (x * (2 + c) + y * 3) % 200 + int((noise >> 16) % 48) + ((x / 97 + y / 61) % 3) * 4;
                    layer->channel(c)->setValueAt(QV::Point(x, y), uint16_t((v > 255 ? 255 : v) * 257), false);
                }
        const std::string first = source + "f000.jpg";
        ASSERT_TRUE(saveImageFile(root.get(), first.c_str(), false));
        // Starts at 1 because f000.jpg is the file being copied.
        for (int i = 1; i < kFiles; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%03d.jpg", i);
            ASSERT_TRUE(::CopyFileA(first.c_str(), (source + name).c_str(), FALSE));
        }
    }

    std::vector<std::string> sourceNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < kFiles; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%03d", i);
            names.emplace_back(name);
        }
        return names;
    }

    static std::vector<uint8_t> gaussBlock()
    {
        // The record's raw bytes serve as the block; runBare copies them back into a record, so a
        // change here reaches both sides.
        QV::FilterShadingParam p = QV::FilterShadingParam::defaults(QV::FilterShadingParam::kGaussTag);
        p.radius = 5.0f;
        const auto* b = reinterpret_cast<const uint8_t*>(&p);
        return std::vector<uint8_t>(b, b + sizeof p);
    }

    // wall and uiCpu cover the whole run, the filter pair sums the spans between open and save,
    // and the busy pair is written by the sampler thread, so it may be read only after the join.
    struct BatchRun {
        double wall = 0, uiCpu = 0, filterWall = 0, filterUiCpu = 0, busyWall = 0, busyUiCpu = 0;
    };

    BatchRun runBatch(RecorderBook* book, int recorder)
    {
        shell_test::freshFolder("tv_batch_figure_out");
        batch::BatchState s;
        s.sourceMode = batch::SourceFolder;
        s.sourceType = 4;   // JPG
        s.saveMode = batch::SaveAndClose;
        s.saveType = 8;     // PNG
        s.recorder = recorder;
        s.setSourceFolder(source);
        s.setSaveFolder(target);
        BatchRun r;
        int checks = 0;
        double wallMark = 0, cpuMark = 0;
        // The document between its open and its save, for the sampler.
        std::mutex guard;
        CTarvDoc* processed = nullptr;
        // The second check of an image follows its open, the third its play
        // and wait.
        BatchRunner::seams().shiftHeld = [&] {
            // Counts from 0, three checks to an image: checks 3, 4 and 5 belong to the second
            // image, where 4 sets the marks and 5 adds the span.
            const int at = checks++ % 3;
            if (at == 1) {
                std::lock_guard<std::mutex> lock(guard);
                processed = getActiveDoc();
                wallMark = now();
                cpuMark = threadCpu();
            } else if (at == 2) {
                // Clearing the pointer under the lock, before the runner goes on to save and
                // close, keeps the sampler from reading a document that is gone.
                std::lock_guard<std::mutex> lock(guard);
                processed = nullptr;
                r.filterWall += now() - wallMark;
                r.filterUiCpu += threadCpu() - cpuMark;
            }
            return false;
        };
        // A real handle to this thread, since the pseudo-handle would make the sampler measure
        // itself.
        HANDLE ui = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, ::GetCurrentThreadId());
        std::atomic<bool> sampling{true};
        std::thread sampler([&] {
            bool wasBusy = false;
            double lastWall = 0, lastCpu = 0;
            while (sampling.load()) {
                bool busy = false;
                {
                    // Held while the flag is read, so the shift check cannot return and let the
                    // document close in the middle.
                    std::lock_guard<std::mutex> lock(guard);
                    busy = processed && std::atomic_ref<bool>(processed->busy).load(std::memory_order_relaxed);
                }
                const double w = now(), c = threadCpu(ui);
                // An interval counts only when both its ends were busy. Samples idle, busy, busy,
                // busy, idle add two intervals; the partial ones at either end are dropped.
                if (busy && wasBusy) {
                    r.busyWall += w - lastWall;
                    r.busyUiCpu += c - lastCpu;
                }
                wasBusy = busy;
                lastWall = w;
                lastCpu = c;
                ::Sleep(1);
            }
        });
        const double w0 = now(), c0 = threadCpu();
        const BatchRunner::Result result = BatchRunner(*main, *app, book, s).Run();
        r.wall = now() - w0;
        r.uiCpu = threadCpu() - c0;
        sampling = false;
        // The sampler uses the handle, the lock and the result by reference, so it must end before
        // the handle is closed and the function returns.
        sampler.join();
        ::CloseHandle(ui);
        // The hook refers to this function's locals and must not outlive them.
        BatchRunner::seams() = {};
        EXPECT_EQ(result, BatchRunner::Result::Done);
        // Confirms the three-checks-per-image pattern that the marks rely on.
        EXPECT_EQ(checks, 3 * kFiles);
        return r;
    }

    double runBare()
    {
        shell_test::freshFolder("tv_batch_figure_out");
        const std::vector<uint8_t> block = gaussBlock();
        QV::FilterShadingParam p;
        std::memcpy(&p, block.data(), sizeof p);
        // The clock starts after the folder and the block are ready, so only loads, blurs and
        // saves are timed.
        const double w0 = now();
        for (const std::string& name : sourceNames()) {
            QV::FBitmapRoot* loaded = nullptr;
            if (!loadImageFile(loaded, (source + name + ".jpg").c_str(), false)) {
                ADD_FAILURE() << name;
                return 0;
            }
            std::unique_ptr<QV::FBitmapRoot> root(loaded);
            QV::FBitmap* layer = (*(*root)[0])[0];
            // Declared after the tree, so the engine and its undo record are destroyed before the
            // layer they work on.
            KeepUndo engine(layer);
            QV::Pinsel::ComposeFilter compose(QV::BlurEngineFactory::engineFor(QV::BlurEngineFactory::Blur::Gauss, &p));
            engine.applyCompose(nullptr, &compose, nullptr);
            if (!saveImageFile(root.get(), (target + name + ".png").c_str(), false)) {
                ADD_FAILURE() << name;
                return 0;
            }
        }
        return now() - w0;
    }

    std::string source, target;
};

TEST_F(BatchFigure, DISABLED_HundredJpegsBesideTheBareLoop)
{
    fw::test::InstallSeams();
    source = shell_test::freshFolder("tv_batch_figure_src");
    target = shell_test::freshFolder("tv_batch_figure_out");
    makeSources();
    // A fatal failure inside makeSources leaves only that function, so the test has to stop here
    // itself.
    ASSERT_FALSE(HasFatalFailure());
    RecorderBook* book = main->RecorderBookOrNull();
    ASSERT_NE(book, nullptr);
    book->NewRecorder();
    book->stopRecording();
    // Recorder numbers start at 1: the count is the new recorder's number, and its index is one
    // less.
    const int recorder = book->recorderCount();
    auto* track = new CMacroCmd(kGaussKind, false, true, false);
    const std::vector<uint8_t> block = gaussBlock();
    ASSERT_TRUE(track->step()->SetParam(block.data(), uint32_t(block.size())));
    book->recorder(recorder - 1)->tracks.emplace_back(track);

    // Interleaved, so both see the same machine; TV_BATCH_FIGURE_RUNS pairs.
    const char* runs = std::getenv("TV_BATCH_FIGURE_RUNS");
    // Unset, non-numeric, zero or negative values fall back to two pairs; "3" gives three.
    const int reps = runs && std::atoi(runs) > 0 ? std::atoi(runs) : 2;
    for (int rep = 0; rep < reps; ++rep) {
        const BatchRun b = runBatch(book, recorder);
        const double bare = runBare();
        std::printf("batch %d files: %.2f s (UI thread CPU %.2f s); open to save %.2f s with UI thread CPU %.3f s\n",
                    kFiles, b.wall, b.uiCpu, b.filterWall, b.filterUiCpu);
        std::printf("while the filter ran: %.2f s with UI thread CPU %.3f s\n", b.busyWall, b.busyUiCpu);
        // runBare returns 0 after a failed load or save, and the ratio is then printed as 0
        // instead of dividing by it.
        std::printf("bare loop: %.2f s; batch / bare %.3f\n", bare, bare > 0 ? b.wall / bare : 0.0);
        // The pair's number in the key keeps each pair's figures apart, as in batch_seconds_0 and
        // batch_seconds_1.
        RecordProperty("batch_seconds_" + std::to_string(rep), std::to_string(b.wall));
        RecordProperty("bare_seconds_" + std::to_string(rep), std::to_string(bare));
        RecordProperty("wait_ui_cpu_" + std::to_string(rep), std::to_string(b.filterUiCpu));
    }
    fw::test::Reset();
}

} // namespace batch_figure_test

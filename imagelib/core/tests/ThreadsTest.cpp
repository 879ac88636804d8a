// The dialog thread and the preview worker use the library at once: the
// dispatcher, the stream factory, the host and the built-in table are shared.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "imagelib/core/ImageFile.h"
#include "imagelib/core/tests/FakeFormat.h"
#include "imagelib/core/tests/TestParties.h"

using namespace tvtest;

TEST(Threads, ConcurrentLoadsAndSaves)
{
    MemWorld w;
    w.fs.put("C:\\a.raw", fakeFile(40, 30, RGB32_t{1, 2, 3, 255}));
    std::atomic<int> ok{0};
    auto worker = [&](int id) {
        FakeFormat raw;   // each thread its own handler, as the preview has
        iIMGIO* mine[] = {&raw};
        ImageLIB::FileIO io{1, mine};
        ImageLIB lib;
        for (int k = 0; k < 20; ++k) {
            MemSink sink;
            sink.wantSize = Rect{0, 0, 17 + id, 11};
            if (lib.load("C:\\a.raw", sink, io, 1) == 1 && sink.at(3, 3) == (RGB32_t{1, 2, 3, 255}))
                ++ok;
            MemPicture pic(5, 5, true);
            std::string out = "C:\\out" + std::to_string(id) + ".raw";
            if (lib.save(out.c_str(), pic, io, 1) == 1)
                ++ok;
            ImgFileInfo_t info;
            lib.load(out.c_str(), info, io, 1);
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    EXPECT_EQ(ok.load(), 80);
}

// Opening and closing large documents gives their memory back: ten images
// opened and closed five times, as the program opens a file and closes its
// document; the resident memory after the fifth round is within a tenth of
// that after the first. A run of its own (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "document/imageio/ImageFileOps.h"
#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/PathArchive.h"
#include "imagelib/formats/testing/CodecTestKit.h"

namespace openclose_memory_test {

// Resident bytes of this process.
int64_t residentBytes()
{
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? int64_t(resident) * sysconf(_SC_PAGESIZE) : -1;
}

// The program's open: the file read into a new tree bound to a document.
std::unique_ptr<DocImage> openDocument(const std::string& path)
{
    QV::FBitmapRoot* root = nullptr;
    if (!loadImageFile(root, path.c_str(), false))
        return nullptr;
    auto doc = std::make_unique<DocImage>();
    if (!doc->BindTree(root)) {
        delete root;
        return nullptr;
    }
    doc->Activate();
    return doc;
}

// The program's close: undo first (it points into the tree), then the tree,
// then the document.
void closeDocument(std::unique_ptr<DocImage> doc)
{
    doc->undo.clear();
    delete doc->SwapTree(nullptr);
}

TEST(OpenCloseMemory, TenLargeDocumentsOpenedAndClosedFiveTimesKeepTheirMemory)
{
    QV::FStroke::installDocumentPaths();
    codectest::TempDir dir;
    const std::string path = dir.path("large.jpg");
    {
        const codectest::Picture pic =
            codectest::fillPicture(codectest::Fill::Noise, 2400, 1800, false, false, 11);
        ImageLIB lib;
        codectest::PictureSource src(pic);
        ImageLIB::FileIO none;
        ASSERT_EQ(lib.save(path.c_str(), src, none, 1), 1);
    }
    int64_t resident[5] = {};
    for (int round = 0; round < 5; ++round) {
        std::unique_ptr<DocImage> docs[10];
        for (auto& d : docs) {
            d = openDocument(path);
            ASSERT_NE(d, nullptr) << "round " << round;
        }
        for (auto& d : docs)
            closeDocument(std::move(d));
        resident[round] = residentBytes();
        ASSERT_GT(resident[round], 0);
        std::printf("round %d: %lld MB resident\n", round + 1, static_cast<long long>(resident[round] >> 20));
    }
    EXPECT_LE(resident[4], resident[0] + resident[0] / 10)
        << "after the first round " << (resident[0] >> 20) << " MB, after the fifth " << (resident[4] >> 20) << " MB";
    appHooks() = AppHooks();
}

} // namespace openclose_memory_test

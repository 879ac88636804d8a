#include "imagelib/formats/common/CodecBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "imagelib/formats/Formats.h"
#include "imagelib/formats/testing/CodecTestKit.h"

using namespace codectest;

namespace {

struct Handler {
    const char* name;
    iIMGIO* (*factory)();
    const char* ext;
    // Whether readHeader of a file that is not the format drops the record
    // of the last good one.
    bool forgetsOnJunk;
    // The error of opening such a file for load.
    int junkOpenError;
};

const Handler kHandlers[] = {
    {"gif", tarv::gifFormat, "gif", false, kErrNoFormat},
    {"png", tarv::pngFormat, "png", false, kErrNoFormat},
    {"jpeg", tarv::jpegFormat, "jpg", true, kErrNoFormat},
    // The TIFF library refuses the file before any record is read.
    {"tiff", tarv::tiffFormat, "tif", false, kErrOpen},
};

class CodecBaseTest : public ::testing::TestWithParam<Handler> {
protected:
    iIMGIO* h = GetParam().factory();
    TempDir tmp;

    std::string saved(int w, int hgt)
    {
        std::string p = tmp.path(std::string("pic.") + GetParam().ext);
        EXPECT_EQ(1, saveWith(h, p, makePicture(w, hgt, false, false, 7)));
        return p;
    }
    std::string junk()
    {
        std::string p = tmp.path(std::string("junk.") + GetParam().ext);
        writeBytes(p, std::vector<uint8_t>(200, 'x'));
        return p;
    }
    static ImgFileInfo_t infoFor(const std::string& p)
    {
        ImgFileInfo_t info;
        std::snprintf(info.file.name, sizeof info.file.name, "%s", p.c_str());
        info.file.size = int64_t(readBytes(p).size());
        return info;
    }
    bool lockFreeElsewhere()
    {
        bool got = false;
        std::thread t([&] {
            got = h->handlerLock()->try_lock();
            if (got)
                h->handlerLock()->unlock();
        });
        t.join();
        return got;
    }
};

// The record of readHeader answers getFormat and getImage; a file that is
// not the format keeps it, or drops it where the handler says so.
TEST_P(CodecBaseTest, HeaderRecordAnswersAndFailedHeaderKeepsOrDropsIt)
{
    std::string p = saved(12, 9);
    ImgFileInfo_t info = infoFor(p);
    ASSERT_EQ(1, h->readHeader(p.c_str(), info, 0));
    EXPECT_EQ(12, info.pix.width);
    PixInfo_t pix;
    ASSERT_EQ(1, h->pixio()->getFormat(0, 0, pix));
    EXPECT_EQ(12, pix.width);
    EXPECT_EQ(9, pix.height);
    ImgInfo_t img;
    ASSERT_EQ(1, h->pixio()->getImage(0, img));
    EXPECT_EQ(1, img.imageCount);
    EXPECT_EQ(1, img.subImages);
    EXPECT_EQ(9, img.totalRows);

    std::string j = junk();
    ImgFileInfo_t bad = infoFor(j);
    EXPECT_EQ(0, h->readHeader(j.c_str(), bad, 0));
    ASSERT_EQ(1, h->pixio()->getFormat(0, 0, pix));
    EXPECT_EQ(GetParam().forgetsOnJunk ? 0 : 12, pix.width);
    // A missing file is no header and no error.
    EXPECT_EQ(0, h->readHeader(tmp.path("missing.bin").c_str(), bad, 0));
}

// Opening for load rescans a file the header record is not of; one that is
// not the format is refused, and close resets the record.
TEST_P(CodecBaseTest, OpenRescansAnotherFileAndRefusesJunk)
{
    std::string p = saved(5, 4);
    std::string j = junk();
    ImgFileInfo_t info = infoFor(p);
    ASSERT_EQ(1, h->readHeader(p.c_str(), info, 0));
    ImgFileInfo_t bad = infoFor(j);
    PixCaps_t caps;
    EXPECT_EQ(GetParam().junkOpenError, errorOf([&] { h->open(bad, caps, nullptr, 0, nullptr); }));
    EXPECT_EQ(1, h->close());

    // Not the record of the last readHeader: the open reads the file itself.
    ImgFileInfo_t fresh = infoFor(p);
    ASSERT_EQ(1, h->open(fresh, caps, nullptr, 0, nullptr));
    PixInfo_t pix;
    h->pixio()->getFormat(0, 0, pix);
    EXPECT_EQ(5, pix.width);
    EXPECT_EQ(1, h->close());
    h->pixio()->getFormat(0, 0, pix);
    EXPECT_EQ(0, pix.width);

    EXPECT_EQ(kErrOpen, errorOf([&] {
                  ImgFileInfo_t none = infoFor(tmp.path("missing.bin"));
                  h->open(none, caps, nullptr, 0, nullptr);
              }));
    EXPECT_EQ(1, h->close());
}

// The lock is held from open to close, also when the open refuses its mode.
TEST_P(CodecBaseTest, LockHeldFromOpenToCloseEvenForAnUnknownMode)
{
    std::string p = saved(3, 3);
    ImgFileInfo_t info = infoFor(p);
    PixCaps_t caps;
    EXPECT_EQ(0, h->open(info, caps, nullptr, 2, nullptr));
    EXPECT_FALSE(lockFreeElsewhere());
    EXPECT_EQ(1, h->close());
    EXPECT_TRUE(lockFreeElsewhere());
}

INSTANTIATE_TEST_SUITE_P(Handlers, CodecBaseTest, ::testing::ValuesIn(kHandlers),
                         [](const ::testing::TestParamInfo<Handler>& i) { return std::string(i.param.name); });

} // namespace

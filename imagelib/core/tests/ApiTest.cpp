// The exported interface as another module sees it: on Windows this test
// links Tarvlib.dll and catches the library's errors across the boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Records.h"
#include "imagelib/core/host.h"

namespace {
struct BoxHost : tarv::Host {
    std::vector<std::string> boxes;
    std::string path = tarv::host().modulePath();
    const char* modulePath() override { return path.c_str(); }
    void messageBox(const char* text, const char* caption, int icon) override
    {
        boxes.push_back(text);
        EXPECT_STREQ(caption, "Tarve-lin");
        EXPECT_EQ(icon, tarv::kIconStop);
    }
};

struct HostScope {
    tarv::Host* old;
    explicit HostScope(tarv::Host* h) : old(tarv::setHost(h)) {}
    ~HostScope() { tarv::setHost(old); }
};
} // namespace

TEST(Api, VersionHandshake)
{
    BoxHost h;
    HostScope scope(&h);
    EXPECT_TRUE(VUZ32EDA::Init(53));
    EXPECT_TRUE(h.boxes.empty());
    EXPECT_FALSE(VUZ32EDA::Init(52));
    EXPECT_FALSE(VUZ32EDA::Init(54));
    ASSERT_EQ(h.boxes.size(), 2u);
    EXPECT_NE(h.boxes[0].find("バージョンが一致していません"), std::string::npos);
    EXPECT_NE(h.boxes[0].find("Tarve-lin の起動を中止します"), std::string::npos);
#if defined(_WIN32)
    EXPECT_NE(h.boxes[0].find("Tarvlib.dll"), std::string::npos);
#endif
    EXPECT_TRUE(VUZ32EDA::Exit());
}

TEST(Api, ErrorsCrossTheBoundary)
{
    ImageLIB lib;
    ImageLIB::FileIO none;
    iPIXIO sink;
    try {
        lib.load("nothing.xyz", sink, none, 0);
        FAIL() << "no error";
    } catch (const iXERR& e) {
        EXPECT_EQ(e.xerr(), 4001);
        EXPECT_STREQ(e.xmsg(), "このファイルは読み込めません。");
    }
    try {
        lib.save("nothing.xyz", sink, none, 1);
        FAIL() << "no error";
    } catch (const ImageLIB::Err& e) {
        EXPECT_EQ(e.xerr(), 4001);
    }
}

TEST(Api, RecordsAndReservedOperations)
{
    PixCaps_t a, b;
    EXPECT_EQ((a & b).maxWidth, 30000);
    ImgFileInfo_t info;
    ImageLIB lib;
    ImageLIB::FileIO none;
    EXPECT_EQ(lib.load("missing.bmp", info, none, 1), 0);
    EXPECT_EQ(lib.rotate(0, 0, 1.0, Rect{}, Rect{}), 0);
    EXPECT_EQ(ImageLIB::MaxRect.right, 2147483647);
    ImageLIB::FileBuf buf;
    EXPECT_EQ(buf.capacity(), 260);
}

// Parties and handlers of the calling module driven by the library's
// dispatcher: virtual calls and errors cross the boundary both ways.
#include "imagelib/core/tests/FakeFormat.h"
#include "imagelib/core/tests/TestParties.h"

TEST(Api, CallerFormatsAndPartiesAcrossTheBoundary)
{
    tvtest::MemWorld w;
    tvtest::FakeFormat raw;
    iIMGIO* mine[] = {&raw};
    ImageLIB::FileIO io{1, mine};
    ImageLIB lib;
    tvtest::MemPicture pic(3, 2);
    pic.at(2, 1) = RGB32_t{4, 5, 6, 255};
    EXPECT_EQ(lib.save("C:\\x.raw", pic, io, 0), 1);
    tvtest::MemSink sink;
    EXPECT_EQ(lib.load("C:\\x.raw", sink, io, 0), 1);
    EXPECT_EQ(sink.at(2, 1), (RGB32_t{4, 5, 6, 255}));

    // An error raised in this module inside the library's flow comes back
    // as the library's error with the standard text.
    struct Failing : tvtest::FakeFormat {
        int open(ImgFileInfo_t&, const PixCaps_t&, DLGINFO*, int, iUI*) override { throw iIMGIO::Err(4003); }
    } failing;
    iIMGIO* bad[] = {&failing};
    ImageLIB::FileIO badIo{1, bad};
    try {
        lib.load("C:\\x.raw", sink, badIo, 0);
        FAIL();
    } catch (const ImageLIB::Err& e) {
        EXPECT_EQ(e.xerr(), 4003);
        EXPECT_STREQ(e.xmsg(), "このファイルは壊れている可能性があります。");
    }
}

// The tablet against the stand-in library beside this program (the test
// runner makes Wine prefer it to its own).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "engine/host/Tablet.h"
#include "engine/host/WGlobalEnv.h"
#include "engine/host/WintabRecords.h"
#include "engine/tiles/QVGlobal.h"

namespace QV {
namespace {

// The stand-in's script; the layout is the stand-in's own.
struct Script {
    // The test reaches the library's object through an untyped pointer, so the fields, their types
    // and their order must match the struct in TestWintab.cpp; a change on one side alone shifts
    // the later fields without a build error.
    UINT serviceAnswer;
    bool openFails;
    wintab::Axis pressure, x, y;
    wintab::ContextA defaults;
    std::deque<wintab::Packet> queue;
    wintab::ContextA opened;
    HWND openedFor;
    BOOL openedEnabled;
    int opens;
    int closes;
    HANDLE lastContext;
};

// Runs on from test to test and is never set back, so tests may rely only on differences.
uint32_t fakeTicks = 1000;
uint32_t fakeTickFunction() { return fakeTicks; }

class TabletTest : public ::testing::Test {
protected:
    HMODULE library = nullptr;
    Script* script = nullptr;
    WGlobalEnv host;
    WGlobalEnv::TickFunction oldTicks = nullptr;

    void SetUp() override
    {
        library = ::LoadLibraryA("WINTAB32.DLL");
        ASSERT_TRUE(library);
        auto get = reinterpret_cast<void* (*)()>(reinterpret_cast<void*>(::GetProcAddress(library, "TvTabletScript")));
        ASSERT_TRUE(get) << "Wine's own tablet library was loaded";
        script = static_cast<Script*>(get());
        script->serviceAnswer = 1;
        script->openFails = false;
        script->pressure = {0, 1023, 0, 0};
        script->queue.clear();
        script->opens = script->closes = 0;
        // The defaults are zero but for two marks; the opening test finds both again in the opened
        // context, 0x1F as the button-up mask.
        std::memset(&script->defaults, 0, sizeof script->defaults);
        script->defaults.buttonDownMask = 0x1F;
        script->defaults.packetRate = 123;
        QVGlobal::install(&host);
        oldTicks = WGlobalEnv::setTickFunction(fakeTickFunction);
        // Static, so a pressure left by the test before would otherwise carry over.
        TabletPressure::sharedPressure = TabletPressure::kFull;
    }
    void TearDown() override
    {
        WGlobalEnv::setTickFunction(oldTicks);
        // Undoes the install while the host member still exists.
        QVGlobal::install(nullptr);
        if (library)
            ::FreeLibrary(library);
    }
    void queue(uint32_t cursor, uint32_t pressure)
    {
        wintab::Packet p{};
        p.cursor = cursor;
        p.normalPressure = pressure;
        script->queue.push_back(p);
    }
};

TEST_F(TabletTest, OpeningAsksForTheContextTheProgramReads)
{
    Tablet t;
    t.open(reinterpret_cast<HWND>(0x1234));
    ASSERT_TRUE(t.isOpen());
    EXPECT_TRUE(t.hasContext());
    EXPECT_EQ(1, script->opens);
    EXPECT_EQ(reinterpret_cast<HWND>(0x1234), script->openedFor);
    EXPECT_TRUE(script->openedEnabled);
    EXPECT_EQ(0x15E2u, script->opened.packetData);
    EXPECT_EQ(0x15E2u, script->opened.moveMask);
    EXPECT_EQ(0x40u, script->opened.packetMode);
    EXPECT_EQ(0x7FF0u, script->opened.messageBase);
    EXPECT_EQ(0x1Fu, script->opened.buttonUpMask);
    EXPECT_EQ(123u, script->opened.packetRate);   // the rest as the system has it
    EXPECT_EQ(20000, t.maximumX());
    EXPECT_EQ(1023, t.state().maximum);
}

TEST_F(TabletTest, PacketsGivePressureAndTheEraser)
{
    Tablet t;
    t.open(nullptr);
    // One read takes all three packets: cursor 2 on the first is enough to report the eraser,
    // while the pressure is the last packet's, 512 * 65535 / 1023 = 32799 after the cut.
    queue(2, 100);
    queue(1, 200);
    queue(1, 512);
    uint16_t pressure = 0;
    bool eraser = false;
    EXPECT_TRUE(t.readPressure(pressure, eraser));
    EXPECT_TRUE(eraser);
    EXPECT_EQ(static_cast<uint16_t>(512u * 65535u / 1023u), pressure);
    // Silence: the last pressure holds for 100 ms, then full.
    EXPECT_FALSE(t.readPressure(pressure, eraser));
    EXPECT_FALSE(eraser);
    EXPECT_EQ(static_cast<uint16_t>(512u * 65535u / 1023u), pressure);
    // The clock stood still until here, so the pressure above was 0 ms old; 101 is the first whole
    // value past the limit.
    fakeTicks += 101;
    EXPECT_FALSE(t.readPressure(pressure, eraser));
    EXPECT_EQ(0xFFFF, pressure);
}

TEST_F(TabletTest, NoServiceOrNoContextMeansFullPressure)
{
    {
        script->serviceAnswer = 0;
        Tablet t;
        t.open(nullptr);
        EXPECT_FALSE(t.isOpen());
        EXPECT_EQ(0, script->opens);
        // Without a context this packet must stay unread; it is still queued in the second half.
        // The outputs start at the opposite of what is expected, so a call that left them alone
        // would fail.
        queue(1, 3);
        uint16_t pressure = 0;
        bool eraser = true;
        EXPECT_FALSE(t.readPressure(pressure, eraser));
        EXPECT_EQ(0xFFFF, pressure);
        EXPECT_FALSE(eraser);
    }
    script->serviceAnswer = 1;
    script->openFails = true;
    Tablet t;
    t.open(nullptr);
    // The service answered, which is enough for isOpen; hasContext needs a handle from WTOpenA as
    // well.
    EXPECT_TRUE(t.isOpen());
    EXPECT_FALSE(t.hasContext());
    uint16_t pressure = 0;
    bool eraser = false;
    EXPECT_FALSE(t.readPressure(pressure, eraser));
    EXPECT_EQ(0xFFFF, pressure);
}

TEST_F(TabletTest, ReopeningClosesTheOldContextAndEqualEndsGiveFull)
{
    Tablet t;
    t.open(nullptr);
    HANDLE first = script->lastContext;
    // A range of no width leaves nothing to divide by. Under the first range 300 would give 300 *
    // 65535 / 1023 = 19218, so full pressure also shows that the second open read the axis again.
    script->pressure = {300, 300, 0, 0};
    t.open(nullptr);   // the view became active again
    EXPECT_EQ(1, script->closes);
    EXPECT_EQ(2, script->opens);
    EXPECT_NE(first, script->lastContext);
    queue(1, 300);
    uint16_t pressure = 0;
    bool eraser = false;
    EXPECT_TRUE(t.readPressure(pressure, eraser));
    EXPECT_EQ(0xFFFF, pressure);
    t.close();
    EXPECT_EQ(2, script->closes);
}

} // namespace
} // namespace QV

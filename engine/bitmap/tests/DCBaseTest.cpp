// The composed operations of the drawing surface call its own primitives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/DCBase.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/PixBlkRGB.h"

namespace QV {
namespace {

// Stands in for a real surface: the primitives log their calls as text, so a test can check which
// of them a composed DCBase operation reaches, in what order and with what numbers.
class RecordingDC : public DCBase {
public:
    void moveTo(int x, int y) override
    {
        calls.push_back("moveTo " + std::to_string(x) + " " + std::to_string(y));
        pos = Point(x, y);
    }
    void lineTo(int x, int y, uint32_t colour) override
    {
        calls.push_back("lineTo " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(colour));
        pos = Point(x, y);
    }
    void polyBezier(const TmpPolygon<float>&, uint32_t) override { calls.push_back("polyBezier"); }
    void drawShapes(const Array<GStroke*>&, const Point&, float, uint32_t) override { calls.push_back("shapes"); }
    void drawBitmap(const Point& p, FBitmap* n, const PixBlkRGB& bg, int w, int h, uint8_t tone, uint8_t reserved,
                    uint8_t fine) override
    {
        calls.push_back("drawBitmap " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                        std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(tone) + " " +
                        std::to_string(reserved) + " " + std::to_string(fine));
        node = n;
        // Only the address is kept, to show that the caller's object is passed on; it is valid as
        // long as that object lives.
        background = &bg;
    }

    std::vector<std::string> calls;
    Point pos;
    FBitmap* node = nullptr;
    const PixBlkRGB* background = nullptr;
};

TEST(DCBaseTest, LineMovesThenDraws)
{
    RecordingDC dc;
    dc.line(1, 2, -3, 40, 0x00FF00u);
    // The log prints the colour in decimal: 0x00FF00 is 65280.
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"moveTo 1 2", "lineTo -3 40 65280"}));
    EXPECT_EQ(dc.pos, Point(-3, 40));
}

TEST(DCBaseTest, ZoomedBitmapAsksForTheScaledSize)
{
    std::unique_ptr<FBitmap> node(FBitmap::createNBit(101, 50, 1, 8, nullptr));
    ASSERT_NE(node, nullptr);
    PixBlkRGB bg;
    struct Case {
        float factor;
        const char* call;
    };
    // The odd width shows that a half is dropped: 101 * 0.5 = 50.5 gives 50 and 101 * 2.5 = 252.5
    // gives 252. A factor of 0 still makes the call, with a 0 by 0 size.
    const Case cases[] = {
        {0.5f, "drawBitmap 7 -8 50 25 1 0 1"},
        {1.0f, "drawBitmap 7 -8 101 50 1 0 1"},
        {2.5f, "drawBitmap 7 -8 252 125 1 0 1"},
        {0.0f, "drawBitmap 7 -8 0 0 1 0 1"},
    };
    for (const Case& c : cases) {
        // A fresh recorder per case keeps each log to the one expected call.
        RecordingDC dc;
        dc.drawBitmapZoomed(Point(7, -8), node.get(), bg, c.factor, 1, 0, 1);
        EXPECT_EQ(dc.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(dc.node, node.get());
        EXPECT_EQ(dc.background, &bg);
    }
}

} // namespace
} // namespace QV

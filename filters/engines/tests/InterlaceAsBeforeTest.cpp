// Interlace against a copy of its earlier form, whose row calls ran one
// after another: the layer and its mask must come out byte for byte the
// same over sizes, selections, fields, methods and worker counts.
#include <algorithm>
#include <string>

#include "EngineFixtures.h"
#include "filters/engines/other/FilterInterlace.h"

namespace QV::filtertest {
namespace {

// Each call handles one row in place: Copy and Average both read neighbouring rows through the
// stride and write into destination and destinationMask, while the source pointers are left
// unnamed and unused.
class InterlaceBefore : public FilterInterlaceWithData {
public:
    using FilterInterlaceWithData::FilterInterlaceWithData;
    // Average writes outside its own row at the top and bottom of the image, so the rows are
    // reported as dependent on each other.
    bool rowsIndependent() const override { return false; }

    bool processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position, uint16_t*,
                       int channels, uint16_t* const*, uint16_t*, uint16_t* const* destination,
                       uint16_t* destinationMask, const uint8_t*) override
    {
        // rect.bottom is inclusive: a row equal to it is still processed, and is treated below as
        // the last one.
        if (count <= 0 || position.y > rect.bottom)
            return true;
        // A baseLine of 2, which the test also passes, matches no field and leaves every row as it
        // was.
        if ((baseLine != 0 && baseLine != 1) || (method != Copy && method != Average))
            return true;
        // The other field's rows are the ones replaced.
        if ((position.y & 1) != baseLine)
            return true;
        // The offsets count 16-bit values, not bytes, because they are added to uint16_t pointers.
        const long up = -static_cast<long>(strideArg), down = strideArg;
        if (method == Copy) {
            // Field 0 takes the row below and field 1 the row above, so row 3 receives row 2. The
            // row read has the other parity, which Copy does not rewrite.
            const long from = baseLine == 0 ? down : up;
            for (int c = 0; c < channels; ++c)
                std::copy(destination[c] + from, destination[c] + from + count, destination[c]);
            std::copy(destinationMask + from, destinationMask + from + count, destinationMask);
            return true;
        }
        if (position.y == 0) {
            // The first row stands in for the missing row above.
            for (int c = 0; c < channels; ++c)
                std::copy(destination[c], destination[c] + count, destination[c] + up);
            // The mask needs this row too, because the mask copy at the end reads the row above
            // even for row 0, which so keeps its own mask.
            std::copy(destinationMask, destinationMask + count, destinationMask + up);
        }
        // Only the channels are repeated below the last row; the mask is taken from above and
        // never looks down.
        if (position.y == rect.bottom)
            for (int c = 0; c < channels; ++c)
                std::copy(destination[c], destination[c] + count, destination[c] + down);
        for (int c = 0; c < channels; ++c)
            averageRow(destination[c] + up, destination[c] + down, destination[c], count);
        std::copy(destinationMask + up, destinationMask + up + count, destinationMask);
        return true;
    }
};

class InterlaceAsBefore : public FrameworkTest {
protected:
    void TearDown() override
    {
        // Runs even after a failed ASSERT has left the test body, so a count set in the loops does
        // not carry over.
        setWorkerCount(0);
        FrameworkTest::TearDown();
    }
};

TEST_F(InterlaceAsBefore, EverySelectionFieldMethodAndWorkerCount)
{
    struct Size {
        int w, h;
    };
    // With 65 rows the last row, 64, is even, so field 0 also has to replace a row with none below
    // it.
    for (const Size s : {Size{1, 9}, Size{70, 65}, Size{130, 200}})
        for (int sel = 0; sel < 3; ++sel)
            for (int baseLine : {0, 1, 2})
                for (int method : {0, 1})
                    for (int workers : {1, 4}) {
                        const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) + " selection " +
                                                 std::to_string(sel) + " base " + std::to_string(baseLine) +
                                                 " method " + std::to_string(method) + " workers " +
                                                 std::to_string(workers);
                        setWorkerCount(workers);
                        Snapshot want, got;
                        // Pass 0 runs the earlier form and pass 1 the current one. The document,
                        // pixels, mask and selection are rebuilt from the same numbers, so only
                        // the engine differs.
                        for (int pass = 0; pass < 2; ++pass) {
                            makeDocument(s.w, s.h);
                            fillRandom(layer, static_cast<uint32_t>(s.w + s.h + method));
                            // The | 1 survives the cast to 16 bits, so no mask pixel is 0.
                            for (int y = 0; y < s.h; ++y)
                                for (int x = 0; x < s.w; ++x)
                                    layer->mask->setValueAt(Point(x, y), static_cast<uint16_t>((x * 4099 + y * 313) | 1),
                                                            false);
                            if (sel == 1)
                                softSelection(root.get());
                            else if (sel == 2)
                                selectRect(s.w / 5, s.h / 4, s.w * 3 / 4, s.h * 2 / 3);
                            if (pass == 0)
                                run(new InterlaceBefore(baseLine, method));
                            else
                                run(new FilterInterlaceWithData(baseLine, method));
                            (pass == 0 ? want : got) = snapshot(layer);
                        }
                        // Comparing inside ASSERT_TRUE makes a failure print the label instead of
                        // two whole snapshots.
                        ASSERT_TRUE(got == want) << what;
                    }
}

} // namespace
} // namespace QV::filtertest

// Scroll against a copy of its earlier whole-image form, which went row by
// row through the frame's row reads and writes: the layer and its mask must
// come out byte for byte the same over sizes, selections, shifts, every
// background and worker counts.
#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "filters/engines/other/FilterScroll.h"

namespace QV::filtertest {
namespace {

// Builds each destination row by looking back to the source row and column that land there, then
// mixes by the coverage that moved along with the pixel.
class ScrollBefore : public FilterScrollWithData {
public:
    // The frame copied the source under the whole run first.
    bool writesEveryDestination() const override { return false; }

    void processWhole(Pinsel*, const Rect&, const Rect& v) override
    {
        const int sx = std::clamp(dx, -MaxShift, MaxShift), sy = std::clamp(dy, -MaxShift, MaxShift);
        if ((sx == 0 && sy == 0) || !v.isSet())
            return;
        const int channels = channelCount;
        if (channels != 1 && channels != 3)
            return;
        const int mode = background;
        if (mode < None || mode > BackgroundColour)
            return;
        const int W = v.right - v.left + 1, H = v.bottom - v.top + 1;
        // The first values of the fill are indexed by channel and the fourth goes to the mask, so
        // index 3 is used even with a single channel.
        const uint16_t* fill = mode == BackgroundColour ? backColour : drawing;
        const bool painted = mode == DrawingColour || mode == BackgroundColour;
        // Only wrapping takes the shift modulo the width: 7999 over 70 columns becomes 19. The
        // other modes keep it whole, so that a shift of a full width or more is seen as leaving
        // the row empty.
        const int shiftX = mode == Wrap ? sx % W : sx;

        // Per run: the source row, then the moved row, per plane.
        std::vector<uint16_t> in(static_cast<size_t>(W) * (channels + 2)), out(static_cast<size_t>(W) * (channels + 2));
        // Each buffer is cut into rows of W values: channels first, then the mask, then the
        // coverage. With three channels the mask starts at 3W and the coverage at 4W.
        std::vector<uint16_t*> inRows(static_cast<size_t>(channels)), outRows(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            inRows[c] = in.data() + static_cast<size_t>(c) * W;
            outRows[c] = out.data() + static_cast<size_t>(c) * W;
        }
        uint16_t* inMask = in.data() + static_cast<size_t>(channels) * W;
        uint16_t* inCov = inMask + W;
        uint16_t* outMask = out.data() + static_cast<size_t>(channels) * W;
        uint16_t* outCov = outMask + W;

        for (int i = 0; i < H; ++i) {
            const Point at(v.left, v.top + i);
            int from = i - sy;
            // The remainder of a negative number is negative in C++, so H is added and the
            // remainder taken again: with H 50 and a shift of 11, row 0 gives -11 and then 39.
            if (mode == Wrap)
                from = ((from % H) + H) % H;
            // Without wrapping, a row has something to take if its source row exists and at least
            // one column stays in: at W 70 a shift of 69 keeps one column and 70 none.
            const bool moved = mode == Wrap || (from >= 0 && from < H && shiftX > -W && shiftX < W);
            if (!moved) {
                if (painted) {
                    for (int c = 0; c < channels; ++c)
                        std::fill(outRows[c], outRows[c] + W, fill[c]);
                    std::fill(outMask, outMask + W, fill[3]);
                    writeFinishedRow(at, W, outRows.data(), outMask);
                } else {
                    // Transparent: the channels stay as they were.
                    getRow(at, W, outRows.data(), sourcePlanes.data());
                    std::fill(outMask, outMask + W, static_cast<uint16_t>(0));
                    writeFinishedRow(at, W, outRows.data(), outMask);
                }
                continue;
            }
            const Point src(v.left, v.top + from);
            getRow(src, W, inRows.data(), sourcePlanes.data());
            getPlaneRow(src, W, inMask, sourceMaskPlane);
            getPlaneRow(src, W, inCov, coveragePlane);
            for (int x = 0; x < W; ++x) {
                // The source column for x: with a shift of 5, column 5 reads column 0, and columns
                // 0 to 4 are vacated, or read W - 5 to W - 1 when wrapping.
                int u = x - shiftX;
                if (mode == Wrap)
                    u = ((u % W) + W) % W;
                if (u >= 0 && u < W) {
                    for (int c = 0; c < channels; ++c)
                        outRows[c][x] = inRows[c][u];
                    outMask[x] = inMask[u];
                    outCov[x] = inCov[u];
                } else {
                    for (int c = 0; c < channels; ++c)
                        outRows[c][x] = painted ? fill[c] : 0;
                    outMask[x] = painted ? fill[3] : 0;
                    // Full coverage leaves the AND below without effect, and in the painted modes
                    // both sides of the blend are the fill already.
                    outCov[x] = 65535;
                }
            }
            // The moved coverage decides how much of the moved pixel arrives.
            for (int x = 0; x < W; ++x) {
                const uint16_t m = outCov[x];
                if (!painted) {
                    // Without a fill the channels go out as moved and the coverage acts on the
                    // mask alone, bit by bit: 0 clears it and 65535 keeps it.
                    outMask[x] = static_cast<uint16_t>(outMask[x] & m);
                    continue;
                }
                for (int c = 0; c < channels; ++c)
                    outRows[c][x] = m == 0 ? fill[c] : blend(fill[c], outRows[c][x], m);
                outMask[x] = m == 0 ? fill[3] : blend(fill[3], outMask[x], m);
            }
            writeFinishedRow(at, W, outRows.data(), outMask);
        }
    }
};

// Builds a layer and a selection, runs both forms on them one after the other and compares the
// snapshots.
class ScrollAsBefore : public FrameworkTest {
protected:
    void TearDown() override
    {
        setWorkerCount(0);
        FrameworkTest::TearDown();
    }

    enum Selection { Everything, Soft, Part, SoftPart };

    void makeCase(int w, int h, Selection sel, bool holes)
    {
        makeDocument(w, h);
        fillRandom(layer, static_cast<uint32_t>(w * 31 + h));
        // Mask holes come in blocks three wide and two high; the | 1 keeps every other mask value
        // above 0, so no further hole arises by chance.
        if (holes)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    layer->mask->setValueAt(Point(x, y),
                        (x / 3 + y / 2) % 5 == 0 ? 0 : static_cast<uint16_t>((x * 4099 + y * 313) | 1), false);
        switch (sel) {
        case Everything: break;
        case Soft: softSelection(root.get()); break;
        case Part: selectRect(w / 5, h / 4, w * 3 / 4, h - 2); break;
        case SoftPart: {
            auto* c = new FBitmap16Bit(root->width, root->height, 1);
            // Coverage is written from row 1 down to the last third, and from a third of the width
            // rightwards. Every fourth column is full and the rest partial; at 1 x 1 the loop
            // writes no pixel.
            for (int y = 1; y < h - h / 3; ++y)
                for (int x = w / 3; x < w; ++x)
                    c->setValueAt(
                        Point(x, y), static_cast<uint16_t>((x * 499 + y * 3) | (x % 4 == 0 ? 0xFFFF : 0)), false);
            while (root->channelCount() < 1)
                root->appendChannelSlot();
            root->setChannelSlot(0, c);
            break;
        }
        }
    }

    void check(int w, int h, Selection sel, int mode, int dx, int dy, int workers)
    {
        const std::string what = std::to_string(w) + "x" + std::to_string(h) + " selection " + std::to_string(sel) +
            " mode " + std::to_string(mode) + " shift " + std::to_string(dx) + "," + std::to_string(dy) + " workers " +
            std::to_string(workers);
        setWorkerCount(workers);
        makeCase(w, h, sel, (mode + dx) % 2 == 0);
        // The second run relies on the undo in the first: it gets whatever layer runOnce leaves.
        const Snapshot want = runOnce(new ScrollBefore(), dx, dy, mode, what);
        const Snapshot got = runOnce(new FilterScrollWithData(), dx, dy, mode, what);
        ASSERT_TRUE(got == want) << what;
    }

    // The layer after one run of the engine, and a check that its undo
    // gives the layer back.
    Snapshot runOnce(FilterScroll* f, int dx, int dy, int mode, const std::string& what)
    {
        static const uint16_t drawing[4] = {0x1111, 0x2222, 0x3333, 0xFFFF};
        static const uint16_t back[4] = {0xAAAA, 0xBBBB, 0xCCCC, 0x8000};
        f->dx = dx;
        f->dy = dy;
        f->background = mode;
        std::copy(drawing, drawing + 4, f->drawing);
        std::copy(back, back + 4, f->backColour);
        const Snapshot before = snapshot(layer);
        run(f);
        const Snapshot after = snapshot(layer);
        // A run is expected to push one undo record, which must restore the layer, or none, and
        // then nothing may have changed. The list is emptied so that the next run is counted
        // afresh.
        if (engine->pushed.size() == 1) {
            engine->pushed[0]->apply(true);
            EXPECT_TRUE(snapshot(layer) == before) << what << " undo";
            engine->pushed.clear();
        } else {
            EXPECT_TRUE(after == before) << what << ": no undo record, yet changed";
        }
        return after;
    }
};

TEST_F(ScrollAsBefore, EverySelectionShiftBackgroundAndWorkerCount)
{
    struct Size {
        int w, h;
    };
    struct Shift {
        int dx, dy;
    };
    for (const Size s : {Size {1, 1}, Size {70, 50}, Size {130, 70}})
        for (Selection sel : {Everything, Soft, Part, SoftPart}) {
            // The shifts include exactly one width and one height, where only wrapping leaves a
            // moved pixel, and one column short of a width, where one column stays. At 1 x 1 the
            // latter is 0, 0 and moves nothing.
            const Shift shifts[] = {
                {5, 3}, {-7, 11}, {s.w, 0}, {-s.w + 1, 0}, {0, -s.h}, {s.w + 3, s.h * 2 + 1}, {7999, -8000}};
            // There are seven shifts to a mode, an odd number, so a shift that ran with one worker
            // in one mode gets three in the next.
            int k = 0;
            for (int mode = 0; mode <= 3; ++mode)
                for (const Shift sh : shifts) {
                    // One worker and three in turn.
                    const int workers = ++k % 2 ? 1 : 3;
                    check(s.w, s.h, sel, mode, sh.dx, sh.dy, workers);
                }
            // Nothing moves, or a background it does not know.
            check(s.w, s.h, sel, 1, 0, 0, 3);
            check(s.w, s.h, sel, -1, 4, 4, 1);
            check(s.w, s.h, sel, 4, -4, 2, 3);
        }
}

// One channel chosen as the target, and a layer of four channels, which
// scroll leaves as it was.
TEST_F(ScrollAsBefore, OneChannelPlaneAndFourChannelLayers)
{
    for (int workers : {1, 3})
        for (int kind = 0; kind < 2; ++kind)
            for (int mode = 0; mode <= 3; ++mode) {
                const std::string what = "kind " + std::to_string(kind) + " mode " + std::to_string(mode) +
                    " workers " + std::to_string(workers);
                setWorkerCount(workers);
                Snapshot want, got;
                for (int pass = 0; pass < 2; ++pass) {
                    makeCase(100, 70, Soft, true);
                    if (kind == 0) {
                        engine = std::make_unique<StepEngine>(layer->channel(1));
                        engine->display = data;
                    } else {
                        const int slot = layer->appendChannelSlot();
                        layer->setChannelSlot(slot, new FBitmap16Bit(100, 70, 1));
                        fillRandom(layer, 5);
                    }
                    // That four channels stay untouched is checked in runOnce, where a run without
                    // an undo record must leave the snapshot equal.
                    FilterScroll* f =
                        pass == 0 ? static_cast<FilterScroll*>(new ScrollBefore()) : new FilterScrollWithData();
                    (pass == 0 ? want : got) = runOnce(f, -9, 4, mode, what);
                }
                ASSERT_TRUE(got == want) << what;
            }
}

}   // namespace
}   // namespace QV::filtertest

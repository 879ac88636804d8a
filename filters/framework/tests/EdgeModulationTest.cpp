// Coverage modulation: every edge mode against the plain formulas on a
// whole target, and the band driver against the whole-image frame at the
// bands' seams.
#include <algorithm>
#include <cmath>

#include "FrameworkFixtures.h"
#include "engine/tiles/Arith16.h"
#include "filters/framework/FilterBuff.h"

namespace QV::filtertest {
namespace {

// Inverts every sample; with probe on, also mixes in the coverage two rows
// below, so the rows of the bottom margin must be modulated too.
class Inverter : public Pinsel::FilterBuff {
public:
    Inverter(int orientation, bool probe) : FilterBuff(orientation, 0), probe_(probe) {}
    // With the probe the bands are three rows high and ask for two extra rows below, the distance
    // at which processBuffer reads coverage. Without it one row at a time is enough.
    void margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind) override
    {
        top = left = right = probe_ ? 1 : 0;
        bottom = probe_ ? 2 : 0;
        lines = probe_ ? 3 : 1;
        kind = 2;
    }
    bool processBuffer(Pinsel*, const Rect& rect, int stride, int count, const Point& position, uint16_t* coverage,
                       int channels, uint16_t* const* source, uint16_t*, uint16_t* const* destination, uint16_t*,
                       const uint8_t*) override
    {
        int lines, unused;
        // One variable takes the outputs not needed here, which works because margins only writes
        // to them.
        margins(unused, unused, unused, unused, lines, unused);
        // rect.bottom is inclusive, hence the + 1. A band is limited to its own lines, and the
        // loop condition also stops a last band that would run past the bottom.
        const int rows = wholeImage ? rect.bottom - position.y + 1 : lines;
        for (int k = 0; k < rows && position.y + k <= rect.bottom; ++k)
            for (int c = 0; c < channels; ++c)
                for (int x = 0; x < count; ++x) {
                    const long at = static_cast<long>(k) * stride + x;
                    uint16_t v = static_cast<uint16_t>(0xFFFF - source[c][at]);
                    // Exclusive or lets a difference of a single bit in the coverage two rows down
                    // reach the output, so an unmodulated margin row shows up.
                    if (probe_)
                        v = static_cast<uint16_t>(v ^ coverage[at + 2L * stride]);
                    destination[c][at] = v;
                }
        return true;
    }

private:
    bool probe_;
};

// One set of edge settings: the mode from 1 to 5, whether the factor is inverted, and the
// threshold, where -1 turns thresholding off.
struct Edge {
    int mode;
    bool invert;
    int16_t threshold;
};

// Five modes, two directions and three thresholds make 30 cases; -1 and 0 are the special
// thresholds and 20000 an ordinary one.
std::vector<Edge> edgeCases()
{
    std::vector<Edge> v;
    for (int mode = 1; mode <= 5; ++mode)
        for (bool invert : {false, true})
            for (int16_t threshold : {int16_t(-1), int16_t(0), int16_t(20000)})
                v.push_back({mode, invert, threshold});
    return v;
}

// The reference colour added here must stay equal to the constants in the mode 5 branch of
// factorReference, including the 9000 and 52000 used there as its minimum and maximum.
void setEdge(Pinsel::FilterBuff* f, const Edge& e)
{
    f->edgeMode = e.mode;
    f->edgeInvert = e.invert ? 1 : 0;
    f->edgeThreshold = e.threshold;
    f->referenceColour.clear();
    f->referenceColour.add(30000);
    f->referenceColour.add(9000);
    f->referenceColour.add(52000);
}

// Steep 16-bit gradients: ramps that wrap, with flat runs between them.
void fillGradients(FBitmap* node)
{
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < node->height; ++y)
            for (int x = 0; x < node->width; ++x) {
                // Flat tiles are 9 wide and 7 high. Inside them neighbours are equal and the
                // gradients vanish, while the wrapping ramps beside them give large jumps.
                const int flat = (x / 9 + y / 7) % 3 == 0;
                const uint16_t v = flat ? static_cast<uint16_t>(20000 * c + 1000)
                                        : static_cast<uint16_t>((x * 3001 + y * 7919 * (c + 1)) & 0xFFFF);
                node->channel(c)->setValueAt(Point(x, y), v, false);
            }
}

// Takes the largest response over eight directions: five consecutive neighbours minus the other
// three, minus twice the centre. The weights cancel, so a flat area gives 0, and five neighbours
// of 100 with all else 0 give 500. Starting best at 0 drops negative responses.
int64_t compassReference(const int64_t n[8], int64_t c)
{
    int64_t best = 0, total = 0;
    for (int i = 0; i < 8; ++i)
        total += n[i];
    for (int d = 0; d < 8; ++d) {
        int64_t five = 0;
        for (int k = 0; k < 5; ++k)
            five += n[(d + k) % 8];
        best = std::max(best, five - (total - five) - 2 * c);
    }
    return best;
}

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

uint16_t clampReference(int64_t v) { return static_cast<uint16_t>(std::min<int64_t>(std::max<int64_t>(v, 0), 0xFFFF)); }

// The root is truncated, not rounded, before clamping; the expected values must match to the last
// bit.
uint16_t rootReference(int64_t s) { return clampReference(static_cast<int64_t>(std::sqrt(static_cast<double>(s)))); }

// Cuts off low factors and stretches the rest to the full range. For a threshold of 20000, factors
// up to 45535 become 0, 55535 becomes 32767 and 0xFFFF stays full.
uint32_t thresholdReference(uint32_t F, int16_t threshold)
{
    if (threshold == -1)
        return F;
    const uint32_t T = static_cast<uint16_t>(threshold);
    // A threshold of 0 always returns here, so the division by T below never sees 0.
    if (F <= 0xFFFF - T)
        return 0;
    const uint32_t d = F + T - 0xFFFF;
    return d < T ? d * 0xFFFF / T : 0xFFFF;
}

// The factor of one pixel of a fully covered, opaque target.
uint32_t factorReference(FBitmap* T, const Edge& e, int x, int y)
{
    auto at = [&](int c, int xx, int yy) -> int64_t { return T->channel(c)->valueAt(Point(xx, yy)); };
    uint32_t F = 0;
    // Compares the pixel with the reference colour in three steps: how far each channel stands
    // above the pixel's minimum, then the maximum, then the minimum. Each division by 0x10000
    // truncates, so even an exact match reaches 65533 rather than 65535.
    if (e.mode == 5) {
        const int64_t r[3] = {30000, 9000, 52000};
        int64_t pmin = 0xFFFF, pmax = 0;
        for (int c = 0; c < 3; ++c) {
            pmin = std::min(pmin, at(c, x, y));
            pmax = std::max(pmax, at(c, x, y));
        }
        const int64_t rmin = 9000, rmax = 52000;
        int64_t S = 0xFFFF;
        for (int c = 0; c < 3; ++c)
            S = std::min(S, 0xFFFF - abs64((at(c, x, y) - pmin) - (r[c] - rmin)));
        S = std::max<int64_t>(S, 0);
        int64_t v = S * (0xFFFF - abs64(pmax - rmax)) / 0x10000;
        v = v * (0xFFFF - abs64(pmin - rmin)) / 0x10000;
        // This mode applies the threshold before the inversion; the other modes invert first.
        // Swapping the order would change the results at thresholds other than -1.
        F = thresholdReference(clampReference(v), e.threshold);
        return e.invert ? 0xFFFF - F : F;
    }
    for (int c = 0; c < 3; ++c) {
        const int64_t C = at(c, x, y);
        // UL, U, UR, R, DR, D, DL, L; outside the target: the centre.
        const int dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
        int64_t n[8];
        for (int k = 0; k < 8; ++k) {
            const int xx = x + dx[k], yy = y + dy[k];
            n[k] = xx >= 0 && yy >= 0 && xx < T->width && yy < T->height ? at(c, xx, yy) : C;
        }
        const int64_t UL = n[0], U = n[1], UR = n[2], R = n[3], DR = n[4], D = n[5], DL = n[6], L = n[7];
        int64_t v;
        switch (e.mode) {
        case 1:
            v = compassReference(n, C);
            break;
        case 2:
            // The two diagonal differences of the 2x2 square whose upper left corner is the pixel.
            v = rootReference((C - DR) * (C - DR) + (R - D) * (R - D));
            break;
        case 3: {
            // Right column minus left and bottom row minus top, with the middle neighbour counted
            // twice. The squares exceed 32 bits, hence the 64-bit values.
            const int64_t gx = DR + 2 * (R - L) + UR - UL - DL, gy = DR + 2 * (D - U) + DL - UL - UR;
            v = rootReference(gx * gx + gy * gy);
            break;
        }
        default:
            // Mode 4: differences to the right and lower neighbours only.
            v = rootReference((C - R) * (C - R) + (C - D) * (C - D));
        }
        // The channel with the strongest edge decides the factor for the whole pixel.
        F = std::max<uint32_t>(F, clampReference(v));
    }
    if (e.invert)
        F = 0xFFFF - F;
    return thresholdReference(F, e.threshold);
}

class EdgeModulation : public FrameworkTest, public ::testing::WithParamInterface<Edge> {};

// Filters a whole target whose sides are not multiples of 64 and compares each sample with a blend
// of the old value and its inverse, weighted by the reference factor. It then checks that undoing
// gives the first state back.
TEST_P(EdgeModulation, WeighsEachPixelByThePlainFormulas)
{
    const Edge e = GetParam();
    makeDocument(70, 131);
    fillGradients(layer);
    const Snapshot before = snapshot(layer);
    // The filter overwrites the layer, and the reference needs the old values of a pixel's
    // neighbours, so they are copied first.
    std::unique_ptr<FBitmap> copy(FBitmapRGB::create(70, 131, false, false, 16));
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 131; ++y)
            for (int x = 0; x < 70; ++x)
                copy->channel(c)->setValueAt(Point(x, y), layer->channel(c)->valueAt(Point(x, y)), false);
    auto* f = new Inverter(0, false);
    setEdge(f, e);
    run(f);
    int filtered = 0;
    for (int y = 0; y < 131; ++y)
        for (int x = 0; x < 70; ++x) {
            const uint32_t F = factorReference(copy.get(), e, x, y);
            // The product with 0xFFFF loses one step to the shift, 0x8000 becoming 0x7FFF, so a
            // full factor is handled apart to keep full coverage.
            const uint16_t cov = F == 0xFFFF ? 0xFFFF : static_cast<uint16_t>((0xFFFFu * F) >> 16);
            for (int c = 0; c < 3; ++c) {
                const uint16_t old = copy->channel(c)->valueAt(Point(x, y));
                const uint16_t want = lerp16(old, static_cast<uint16_t>(0xFFFF - old), cov);
                ASSERT_EQ(layer->channel(c)->valueAt(Point(x, y)), want)
                    << "mode " << e.mode << " invert " << e.invert << " threshold " << e.threshold << " at " << x
                    << "," << y << " channel " << c;
                // Counts samples that should change, which decides below whether an undo step is
                // expected.
                filtered += want != old;
            }
        }
    // A threshold of 0 makes every factor 0 (mode 5 inverts after it).
    if (e.threshold == 0) {
        // In mode 5 the inversion turns the zero factors into 0xFFFF, so there the whole target is
        // filtered; in the other cases nothing is.
        EXPECT_EQ(filtered == 0, !(e.invert && e.mode == 5));
    }
    if (e.threshold == -1) {
        EXPECT_GT(filtered, 0);
    }
    // With no expected change the undo list is not examined.
    if (filtered) {
        ASSERT_EQ(engine->pushed.size(), 1u);
        engine->pushed[0]->apply(true);
        EXPECT_EQ(snapshot(layer), before);
    }
}

// Runs the same edge settings on equal documents, once as a whole image and once in bands, and
// requires identical layers. The probe makes each row depend on coverage two rows below, which at
// a seam lies in the next band's rows.
TEST_P(EdgeModulation, BandsGiveTheWholeImageFramesBytesAtTheirSeams)
{
    const Edge e = GetParam();
    Snapshot whole;
    // The whole-image run must come first, since its snapshot is the reference for the banded run.
    for (int wholeImage : {1, 0}) {
        makeDocument(150, 200);
        // The offset sets layer and document coordinates apart, so mixing them up would change the
        // result.
        layer->setOffset(Point(3, -2));
        fillGradients(layer);
        // A soft selection with coverage of 1 and 2 in places: modulated, it
        // falls to 0 while the filled coverage does not.
        auto* sel = new FBitmap16Bit(root->width, root->height, 1);
        // A third of the pixels get 1 or 2; the others have bit 0x100 set and so are at least 256.
        for (int y = 0; y < root->height; ++y)
            for (int x = 0; x < root->width; ++x)
                sel->setValueAt(Point(x, y),
                                (x + y) % 3 == 0 ? static_cast<uint16_t>(1 + (x & 1))
                                                 : static_cast<uint16_t>(((x * 2654435761u) ^ (y * 40503u)) | 0x100),
                                false);
        root->appendChannelSlot();
        root->setChannelSlot(0, sel);
        // The remainder spreads the orientations over the modes: modes 1 to 5 use 1, 2, 3, 0 and
        // 1.
        auto* f = new Inverter(e.mode % 4, true);
        setEdge(f, e);
        f->wholeImage = static_cast<uint8_t>(wholeImage);
        run(f);
        if (wholeImage)
            whole = snapshot(layer);
        else
            EXPECT_EQ(snapshot(layer), whole) << "mode " << e.mode << " invert " << e.invert << " threshold "
                                              << e.threshold;
    }
}

// Both tests above run for each entry of edgeCases.
INSTANTIATE_TEST_SUITE_P(Table, EdgeModulation, ::testing::ValuesIn(edgeCases()));

} // namespace
} // namespace QV::filtertest

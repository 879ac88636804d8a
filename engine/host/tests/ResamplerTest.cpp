#include "engine/host/Resampler.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/bitmap/tests/NodeFakes.h"
#include "engine/host/tests/ResamplerReference.h"

namespace QV {
namespace {

using testing::MaskKind;
using testing::RefAxis;
using testing::RefPixel;
using testing::SyntheticSource;

struct Settings {
    bool smooth, averageReduce, averageIntegerReduce;
};

uint16_t sampleOf(const PixBlk16& b, int x, int y) { return b.hasBlock() ? b.data()[y * 64 + x] : b.fill; }

// The expected target tile at (ox, oy), pixels inside the target only.
class Reference {
public:
    Reference(const SyntheticSource& src, int w, int h, double sx, double sy, Settings s)
        : src_(src), x_(w, sx, s.smooth), y_(h, sy, s.smooth), s_(s), w_(w), h_(h), sx_(sx), sy_(sy)
    {
    }

    int64_t targetWidth() const { return x_.target; }
    int64_t targetHeight() const { return y_.target; }

    int mode() const
    {
        if (sx_ != sy_)
            return 3;
        if (sx_ == 1.0)
            return 0;
        if (sx_ < 1) {
            const double r = 1 / sx_, n = std::trunc(r + 0.000001);
            return std::fabs(r - n) < 0.000001 && n < 16 ? 1 : 3;
        }
        return std::fabs(sx_ - std::trunc(sx_)) < 0.000001 ? 2 : 3;
    }

    RefPixel raw(int x, int y) const
    {
        RefPixel p;
        for (int c = 0; c < 4; ++c)
            p.s[c] = src_.sample(c, x, y);
        return p;
    }

    // The source range of a target tile and whether every source tile of
    // it has a uniform 0 mask.
    bool windowTransparent(int ox, int oy) const
    {
        auto range = [](const RefAxis& a, int o, int& first, int& last) {
            first = a.map(o).first;
            if (!a.reduces()) {
                auto e = a.map(o + 63);
                last = e.first + (e.second ? 1 : 0);
            } else {
                auto e = a.map(o + 64);
                last = e.first - (e.second == 0 ? 1 : 0);
            }
        };
        int fx, lx, fy, ly;
        range(x_, ox, fx, lx);
        range(y_, oy, fy, ly);
        for (int ty = testing::floorDiv64(fy); ty <= testing::floorDiv64(ly); ++ty)
            for (int tx = testing::floorDiv64(fx); tx <= testing::floorDiv64(lx); ++tx) {
                uint16_t v;
                if (!src_.maskTileUniform(tx, ty, v) || v != 0)
                    return false;
            }
        return true;
    }

    // Vertical stage at source column sx for target row Y.
    RefPixel column(int sx, int Y) const
    {
        auto [s0, p0] = y_.map(Y);
        if (y_.reduces()) {
            auto [s1, p1] = y_.map(Y + 1);
            std::vector<RefPixel> px;
            for (int r = s0; r <= s1; ++r)
                px.push_back(raw(sx, r));
            return testing::refBox(px, p0, p1);
        }
        if (s_.smooth)
            return testing::refKernel(raw(sx, s0), raw(sx, s0 + 1), p0);
        RefPixel p = raw(sx, s0);
        if (p.s[0] == 0)
            p.s[1] = p.s[2] = p.s[3] = 0;
        return p;
    }

    RefPixel pixel(int X, int Y) const
    {
        auto [s0, p0] = x_.map(X);
        if (x_.reduces()) {
            if (y_.reduces() && !s_.averageReduce)
                return raw(s0, y_.map(Y).first);
            auto [s1, p1] = x_.map(X + 1);
            std::vector<RefPixel> px;
            for (int c = s0; c <= s1; ++c)
                px.push_back(column(c, Y));
            return testing::refBox(px, p0, p1);
        }
        if (!y_.reduces() && !s_.smooth)
            return raw(s0, y_.map(Y).first);
        if (s_.smooth)
            return testing::refKernel(column(s0, Y), column(s0 + 1, Y), p0);
        return column(s0, Y);
    }

    // Integer reduction: whole tiles through the exact truncated mean.
    void reduceTile(int n, int ox, int oy, std::vector<RefPixel>& out) const
    {
        out.assign(4096, RefPixel());
        bool maskUniform = true;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int X0 = (ox + x) * n, Y0 = (oy + y) * n;
                uint64_t a = 0;
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i)
                        a += src_.alpha(X0 + i, Y0 + j);
                out[y * 64 + x].s[0] = s_.averageIntegerReduce ? static_cast<uint32_t>(a / (n * n)) : src_.alpha(X0, Y0);
                maskUniform = maskUniform && out[y * 64 + x].s[0] == out[0].s[0];
            }
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int X0 = (ox + x) * n, Y0 = (oy + y) * n;
                for (int c = 1; c < 4; ++c) {
                    uint32_t v;
                    if (maskUniform && out[0].s[0] == 0) {
                        v = 0;
                    } else if (!s_.averageIntegerReduce) {
                        v = src_.colour(c, X0, Y0);
                    } else {
                        uint64_t sum = 0, count = 0;
                        for (int j = 0; j < n; ++j)
                            for (int i = 0; i < n; ++i)
                                if (maskUniform || src_.alpha(X0 + i, Y0 + j) != 0) {
                                    sum += src_.colour(c, X0 + i, Y0 + j);
                                    ++count;
                                }
                        v = count ? static_cast<uint32_t>(sum / count) : 0;
                    }
                    out[y * 64 + x].s[c] = v;
                }
            }
    }

    void tile(int ox, int oy, std::vector<RefPixel>& out) const
    {
        out.assign(4096, RefPixel());
        const int m = mode();
        if (m == 1) {
            reduceTile(static_cast<int>(std::trunc(1 / sx_ + 0.000001)), ox / 64 * 64, oy / 64 * 64, out);
            return;
        }
        const bool transparent = m != 0 && windowTransparent(ox, oy);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (ox + x >= x_.target || oy + y >= y_.target || transparent)
                    continue;
                out[y * 64 + x] = m == 0 ? raw(ox + x, oy + y) : pixel(ox + x, oy + y);
            }
    }

private:
    const SyntheticSource& src_;
    RefAxis x_, y_;
    Settings s_;
    int w_, h_;
    double sx_, sy_;
};

struct Scale {
    double x, y;
};

const char* kindName(MaskKind k)
{
    switch (k) {
    case MaskKind::Zero: return "zero";
    case MaskKind::Full: return "full";
    case MaskKind::Partial: return "partial";
    case MaskKind::Data: return "data";
    case MaskKind::Islands: return "islands";
    }
    return "?";
}

// Renders runs of target tiles left to right (so the window slides) and
// compares every pixel inside the target with the reference.
void compareTiles(int w, int h, Scale sc, Settings st, MaskKind kind)
{
    SyntheticSource src;
    src.kind = kind;
    src.seed = static_cast<uint32_t>(w * 131 + h);
    QV::testing::FakeNode node(w, h);
    Resampler r(&node, sc.x, sc.y, st.smooth, st.averageReduce, st.averageIntegerReduce);
    Reference ref(src, w, h, sc.x, sc.y, st);
    ASSERT_EQ(r.targetWidth(), ref.targetWidth());
    ASSERT_EQ(r.targetHeight(), ref.targetHeight());
    ASSERT_EQ(r.mode(), ref.mode());
    auto fetch = [&src](PixBlkRGB& c, PixBlk16& m, const Point& o) { src.tile(c, m, o); };
    const int cols = r.tileCols(), rows = r.tileRows();
    std::set<int> rowSet = {0, rows / 2, rows - 1};
    std::vector<RefPixel> want;
    PixBlkRGB colour;
    PixBlk16 mask;
    for (int ty : rowSet) {
        const int starts[3] = {0, std::max(0, cols / 2 - 1), std::max(0, cols - 3)};
        std::set<int> done;
        for (int c0 : starts)
            for (int tx = c0; tx < std::min(cols, c0 + 3); ++tx) {
                if (!done.insert(tx).second)
                    continue;
                const Point o(tx * 64, ty * 64);
                r.resampleTileFrom(o, colour, mask, fetch);
                ref.tile(o.x, o.y, want);
                const PixBlk16* planes[4] = {&mask, &colour.red, &colour.green, &colour.blue};
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        if (o.x + x >= r.targetWidth() || o.y + y >= r.targetHeight())
                            continue;
                        for (int p = 0; p < 4; ++p)
                            ASSERT_EQ(sampleOf(*planes[p], x, y), want[static_cast<size_t>(y * 64 + x)].s[p])
                                << "size " << w << "x" << h << " scale " << sc.x << "," << sc.y << " smooth "
                                << st.smooth << " avg " << st.averageReduce << st.averageIntegerReduce << " mask "
                                << kindName(kind) << " tile " << tx << "," << ty << " pixel " << x << "," << y
                                << " plane " << p;
                    }
            }
    }
}

const Scale kScales[] = {{1, 1},     {0.5, 0.5}, {1.0 / 3, 1.0 / 3}, {1.0 / 15, 1.0 / 15}, {1.0 / 16, 1.0 / 16},
                         {2, 2},     {3, 3},     {16, 16},           {2, 1},               {1.0 / 3, 2},
                         {0.75, 0.75}, {1.5, 1.5}, {0.3333333, 0.3333333}, {0.3, 0.3}, {1.25, 0.6}};
const Settings kSettings[] = {{false, false, true}, {true, true, true}, {false, true, false}, {true, false, false}};
const MaskKind kKinds[] = {MaskKind::Zero, MaskKind::Full, MaskKind::Partial, MaskKind::Data, MaskKind::Islands};

struct Size {
    int w, h;
};

class ResamplerDifferential : public ::testing::TestWithParam<Size> {};

TEST_P(ResamplerDifferential, TilesMatchTheScalarReference)
{
    const Size s = GetParam();
    for (const Scale& sc : kScales)
        for (const Settings& st : kSettings)
            for (MaskKind k : kKinds) {
                compareTiles(s.w, s.h, sc, st, k);
                if (HasFatalFailure())
                    return;
            }
}

INSTANTIATE_TEST_SUITE_P(Sides, ResamplerDifferential,
                         ::testing::Values(Size{1, 1}, Size{1, 70}, Size{63, 65}, Size{64, 64}, Size{65, 200},
                                           Size{200, 63}, Size{1000, 65}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

} // namespace
} // namespace QV

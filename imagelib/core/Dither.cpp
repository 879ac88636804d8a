/*
 * Reduces true-colour pixels to a palette of at most 256 entries and builds such palettes.
 * QViFltQuantize::run reads its whole source and fills the caller's PalInfo_t, for adaptive
 * palettes through an octree of colours. QViFltDither::setup copies a palette into one of four
 * variants, so the palette must be complete by then. After that each getPix pulls a run from the
 * source into row_ and maps it through lookup tables. The diffusion variants also carry errors
 * from one call to the next, so they depend on the order of calls.
 */
#include "imagelib/core/Dither.h"

#include <algorithm>
#include <cstring>

#include "imagelib/core/ImageLIB.h"

// Makes the entries opaque white. The web palette in QViFltQuantize::run writes only r, g and b,
// so its alpha comes from this fill.
PalInfo_t::PalInfo_t() { std::memset(static_cast<void*>(entries), 0xFF, sizeof entries); }

// ---- QViDITHER ----------------------------------------------------------------

QViDITHER::QViDITHER(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress)
    : iFLT(caps, target, source, progress)
{
}

QViDITHER::~QViDITHER() = default;

// Nothing is converted up front: the work is done run by run in getPix.
int QViDITHER::run(PixPort&, int) { return 1; }

// Must run before getPix, which reads the tables built here. The palette is copied, so the
// caller's may go away afterwards. A transparent index outside the palette counts as none, and an
// empty palette gets one black entry so that lookups have something to find.
void QViDITHER::prepareTables(const PalInfo_t& pal, uint32_t background)
{
    background_ = RGB32_t::fromWord(background);
    int count = std::clamp(pal.count, 0, 256);
    transIndex_ = (pal.transIndex >= 0 && pal.transIndex < count) ? pal.transIndex : -1;
    opaque_ = srcInfo_.hasAlpha == 0;
    width_ = std::max(srcRect_.width(), 0);
    row_.assign(size_t(std::max(width_, 1)), RGB32_t{});
    pal_.assign(pal.entries, pal.entries + count);
    if (pal_.empty())
        pal_.push_back(RGB32_t{0, 0, 0, 255});
    // Nearest entry of every 15-bit colour: smallest squared distance over
    // all entries but the transparent one, ties to the lowest index.
    colourTable_.assign(32768, 0);
    for (int v = 0; v < 32768; ++v) {
        // Stretches 5 bits to 8 so that both ends are exact: 0 stays 0, 15 gives 120, 16 gives 135
        // and 31 gives 255.
        auto expand = [](int c) { return c * 8 + (c >= 16 ? 7 : 0); };
        int r = expand((v >> 10) & 31), g = expand((v >> 5) & 31), b = expand(v & 31);
        int best = -1;
        int64_t bestD = 0;
        for (int i = 0; i < static_cast<int>(pal_.size()); ++i) {
            if (i == transIndex_)
                continue;
            int dr = r - pal_[size_t(i)].r, dg = g - pal_[size_t(i)].g, db = b - pal_[size_t(i)].b;
            int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
            if (best < 0 || d < bestD) {
                best = i;
                bestD = d;
            }
        }
        colourTable_[size_t(v)] = static_cast<uint8_t>(best < 0 ? 0 : best);
    }
    // Grey ramp in index order over the entries that are not transparent.
    int n = static_cast<int>(pal_.size()) - (transIndex_ >= 0 ? 1 : 0);
    n = std::max(n, 1);
    // With 16 greys, 128 gives 128 * 15 / 255 = 7 and 255 gives 15. The ramp is taken to start at
    // index 0 with the transparent entry behind it, as QViFltQuantize::run lays it out.
    for (int i = 0; i < 256; ++i)
        greyTable_[i] = static_cast<uint8_t>(std::clamp(i * (n - 1) / 255, 0, n - 1));
}

// Leaves the run in row_, where callers read it until the next pull. The count must not be
// negative, or the size comparison would see a huge number; callers return early below 1. A source
// without alpha is marked opaque so that its alpha bytes are ignored.
int QViDITHER::pull(int x, int y, int count, int& flags)
{
    if (static_cast<size_t>(count) > row_.size())
        row_.resize(size_t(count));
    int n = source_->io->getPix(x, y, count, row_.data(), flags);
    if (opaque_)
        flags |= kRunOpaque;
    return n;
}

RGB32_t QViDITHER::effective(RGB32_t p) const
{
    if (p.a == 0)
        return background_;
    return composeOver(p, background_);
}

// The channels must lie in 0..255, since they form the index directly: (255, 128, 0) gives 31 *
// 1024 + 16 * 32 + 0 = 32256.
int QViDITHER::nearest(int r, int g, int b) const
{
    return colourTable_[size_t((r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3))];
}

int QViDITHER::nearestGrey(int y) const { return greyTable_[std::clamp(y, 0, 255)]; }

namespace {
// Whether a pixel is written as the transparent entry.
inline bool clearPixel(const RGB32_t& p, int flags) { return !(flags & kRunOpaque) && p.a == 0; }
} // namespace

int QViDITHER_NONE_RGB::getPix(int x, int y, int, int count, uint8_t* buf, int& flags)
{
    if (count < 1)
        return count;
    int n = pull(x, y, count, flags);
    // A source that answers a negative number skips the loop, and its answer is passed on.
    for (int i = 0; i < std::min(n, count); ++i) {
        const RGB32_t& p = row_[size_t(i)];
        if (clearPixel(p, flags) && transIndex_ >= 0) {
            buf[i] = static_cast<uint8_t>(transIndex_);
            continue;
        }
        RGB32_t e = (flags & kRunOpaque) ? p : effective(p);
        buf[i] = static_cast<uint8_t>(nearest(e.r, e.g, e.b));
    }
    return n;
}

int QViDITHER_NONE_RGB::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    int n = pull(x, y, count, flags);
    for (int i = 0; i < std::min(n, count); ++i) {
        const RGB32_t& p = row_[size_t(i)];
        // A clear pixel shows the exact background here, not its nearest palette entry.
        if (clearPixel(p, flags)) {
            buf[i] = background_;
            continue;
        }
        RGB32_t e = (flags & kRunOpaque) ? p : effective(p);
        buf[i] = pal_[size_t(nearest(e.r, e.g, e.b)) % pal_.size()];
    }
    return n;
}

int QViDITHER_NONE_GRAY::getPix(int x, int y, int, int count, uint8_t* buf, int& flags)
{
    if (count < 1)
        return count;
    int n = pull(x, y, count, flags);
    int yb = lumaOf(background_.r, background_.g, background_.b);
    for (int i = 0; i < std::min(n, count); ++i) {
        const RGB32_t& p = row_[size_t(i)];
        if (clearPixel(p, flags) && transIndex_ >= 0) {
            buf[i] = static_cast<uint8_t>(transIndex_);
            continue;
        }
        // Luma is taken before blending, so only one value per pixel is composed with the
        // background's luma.
        int l = lumaOf(p.r, p.g, p.b);
        if (!(flags & kRunOpaque))
            l = composeValue(l, yb, p.a);
        buf[i] = static_cast<uint8_t>(nearestGrey(l));
    }
    return n;
}

int QViDITHER_NONE_GRAY::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    std::vector<uint8_t> idx(static_cast<size_t>(count));
    int n = getPix(x, y, 0, count, idx.data(), flags);
    // The index overload has just pulled this run, so row_ still tells which pixels were clear.
    for (int i = 0; i < std::min(n, count); ++i)
        buf[i] = (clearPixel(row_[size_t(i)], flags)) ? background_ : pal_[idx[size_t(i)] % pal_.size()];
    return n;
}

// ---- diffusion --------------------------------------------------------------

QViDITHER_DIFFUSE::QViDITHER_DIFFUSE(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source,
                                     Progress& progress)
    : QViDITHER(caps, target, source, progress)
{
    // Three channels per pixel, with two spare pixels at each end. Pixel c uses cell c + 2, so the
    // shares for its neighbours stay inside the array at both edges.
    size_t n = size_t(std::max(srcRect_.width(), 0) + 4) * 3;
    cur_.assign(n, 0);
    next_.assign(n, 0);
}

QViDITHER_DIFFUSE::~QViDITHER_DIFFUSE() = default;

// Each call uses up the errors left by the call before and leaves new ones for the next. It
// therefore expects one call per row, from top to bottom; splitting a row would apply its errors
// to the wrong pixels.
void QViDITHER_DIFFUSE::diffuseRow(int x, int y, int count, bool grey, uint8_t* idx)
{
    int flags = 0;
    int n = std::min(pull(x, y, count, flags), count);
    size_t need = size_t(std::max(n, 0) + 4) * 3;
    if (cur_.size() < need) {
        cur_.resize(need, 0);
        next_.resize(need, 0);
    }
    const bool opaqueRun = (flags & kRunOpaque) != 0;
    const int yb = lumaOf(background_.r, background_.g, background_.b);
    // Even rows run left to right and odd rows back, so errors do not drift to one side.
    const bool ltr = (y & 1) == 0;
    for (int k = 0; k < n; ++k) {
        int c = ltr ? k : n - 1 - k;
        const RGB32_t& p = row_[size_t(c)];
        bool clear = !opaqueRun && p.a == 0;
        int32_t* e = &cur_[size_t(c + 2) * 3];
        int chosen;
        int err[3];
        if (clear) {
            // Nothing is drawn here: the pixel takes no error and passes
            // none on, so its background never shifts opaque colours.
            chosen = grey ? nearestGrey(yb) : nearest(background_.r, background_.g, background_.b);
            err[0] = err[1] = err[2] = 0;
        } else if (grey) {
            int l = lumaOf(p.r, p.g, p.b);
            if (!opaqueRun)
                l = composeValue(l, yb, p.a);
            int v = std::clamp(l + e[0], 0, 255);
            chosen = nearestGrey(v);
            // One channel is enough, because the entries of a grey palette have equal r, g and b.
            err[0] = v - pal_[size_t(chosen) % pal_.size()].b;
            err[1] = err[2] = 0;
        } else {
            RGB32_t q = opaqueRun ? p : effective(p);
            // The error is taken from the clamped value: what lies beyond
            // 0..255 no entry can give back, and carried on it grows along
            // a saturated run until it paints the next edge.
            int vr = std::clamp(q.r + e[0], 0, 255), vg = std::clamp(q.g + e[1], 0, 255),
                vb = std::clamp(q.b + e[2], 0, 255);
            chosen = nearest(vr, vg, vb);
            const RGB32_t& pe = pal_[size_t(chosen) % pal_.size()];
            err[0] = vr - pe.r;
            err[1] = vg - pe.g;
            err[2] = vb - pe.b;
        }
        idx[c] = static_cast<uint8_t>((clear && transIndex_ >= 0) ? transIndex_ : chosen);
        // Shares follow the direction of the row.
        int ahead = ltr ? 1 : -1;
        for (int ch = 0; ch < (grey ? 1 : 3); ++ch) {
            // The shares are a half, a quarter and two eighths. The shifts drop remainders: an
            // error of 100 passes on 50 + 25 + 12 + 12 = 99.
            int32_t v = err[ch];
            cur_[size_t(c + 2 + ahead) * 3 + size_t(ch)] += v >> 1;
            next_[size_t(c + 2 - ahead) * 3 + size_t(ch)] += v >> 2;
            next_[size_t(c + 2) * 3 + size_t(ch)] += v >> 3;
            next_[size_t(c + 2 + ahead) * 3 + size_t(ch)] += v >> 3;
        }
    }
    std::swap(cur_, next_);
    // After the swap next_ holds the errors just used, which would otherwise be added again two
    // rows further down.
    std::fill(next_.begin(), next_.end(), 0);
}

int QViDITHER_DIFFUSE::indexRun(int x, int y, int count, bool grey, uint8_t* buf, int& flags)
{
    if (count < 1)
        return count;
    diffuseRow(x, y, count, grey, buf);
    // The source's flags for this run stay inside diffuseRow; the answer depends only on whether
    // the source has alpha.
    flags = opaque_ ? kRunOpaque : 0;
    return count;
}

int QViDITHER_DIFFUSE::colourRun(int x, int y, int count, bool grey, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    std::vector<uint8_t> idx(static_cast<size_t>(count));
    diffuseRow(x, y, count, grey, idx.data());
    // A clear pixel's index may be the transparent entry, so its colour is taken from the
    // background instead.
    for (int i = 0; i < count; ++i)
        buf[i] = (!opaque_ && row_[size_t(i)].a == 0) ? background_ : pal_[idx[size_t(i)] % pal_.size()];
    flags = opaque_ ? kRunOpaque : 0;
    return count;
}

int QViDITHER_DIFFUSE_RGB::getPix(int x, int y, int, int count, uint8_t* buf, int& flags)
{
    return indexRun(x, y, count, false, buf, flags);
}

int QViDITHER_DIFFUSE_RGB::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    return colourRun(x, y, count, false, buf, flags);
}

int QViDITHER_DIFFUSE_GRAY::getPix(int x, int y, int, int count, uint8_t* buf, int& flags)
{
    return indexRun(x, y, count, true, buf, flags);
}

int QViDITHER_DIFFUSE_GRAY::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    return colourRun(x, y, count, true, buf, flags);
}

// ---- QViFltDither -----------------------------------------------------------

QViFltDither::QViFltDither(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress)
    : iFLT(caps, target, source, progress)
{
    // Set before setup() creates a variant, because the variants receive dstInfo_ as their target.
    dstInfo_.format = kPixIndexed;
    dstInfo_.pixBit = 8;
    dstInfo_.sampleBits = 8;
    dstInfo_.samples = 1;
    dstInfo_.pixPlane = 1;
}

QViFltDither::~QViFltDither() = default;

// Must precede getPix. A new call replaces the variant, and with it the tables and any carried
// errors. The local fallback may end with this function because prepareTables copies what it
// needs. A method other than kDiffuse selects plain nearest-colour mapping.
int QViFltDither::setup(int method, PalInfo_t* pal, uint32_t background)
{
    PalInfo_t fallback;
    const PalInfo_t& p = pal ? *pal : fallback;
    bool grey = p.grey != 0;
    bool diffuse = method == PalInfo_t::kDiffuse;
    if (grey)
        variant_ = diffuse ? std::unique_ptr<QViDITHER>(new QViDITHER_DIFFUSE_GRAY(caps_, dstInfo_, *source_, *progress_))
                           : std::unique_ptr<QViDITHER>(new QViDITHER_NONE_GRAY(caps_, dstInfo_, *source_, *progress_));
    else
        variant_ = diffuse ? std::unique_ptr<QViDITHER>(new QViDITHER_DIFFUSE_RGB(caps_, dstInfo_, *source_, *progress_))
                           : std::unique_ptr<QViDITHER>(new QViDITHER_NONE_RGB(caps_, dstInfo_, *source_, *progress_));
    variant_->prepareTables(p, background);
    return 1;
}

int QViFltDither::getPix(int x, int y, int plane, int count, uint8_t* buf, int& flags)
{
    if (count < 1 || !variant_)
        return count;
    return variant_->getPix(x, y, plane, count, buf, flags);
}

int QViFltDither::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1 || !variant_)
        return count;
    return variant_->getPix(x, y, count, buf, flags);
}

int QViFltDither::run(PixPort&, int) { return 1; }

// ---- QViFltQuantize ---------------------------------------------------------

namespace {

// Sums and count are filled in leaves only; an inner node gets its totals when reduce() turns it
// into a leaf.
struct Node {
    bool leaf = false;
    int64_t count = 0;
    int64_t r = 0, g = 0, b = 0;
    Node* child[8] = {};
    Node* nextReducible = nullptr;
};

// An octree with one bit of each channel per level. When add() returns there are at most
// maxLeaves_ leaves. Each inner node is linked in the reducible_ list of its level until it is
// merged.
class ColourTree {
public:
    explicit ColourTree(int maxLeaves) : maxLeaves_(std::max(maxLeaves, 1)) {}
    ~ColourTree() { destroy(root_); }

    void add(int r, int g, int b)
    {
        Node** slot = &root_;
        for (int level = 0;; ++level) {
            if (!*slot) {
                *slot = newNode();
                // Eight levels use up all eight bits, so a node at level 8 stands for one exact
                // colour.
                if (level == 8) {
                    (*slot)->leaf = true;
                    ++leaves_;
                } else {
                    (*slot)->nextReducible = reducible_[level];
                    reducible_[level] = *slot;
                }
            }
            Node* n = *slot;
            // May be reached above level 8, where an earlier merge has closed the branch; the
            // colour then joins that average.
            if (n->leaf) {
                n->count += 1;
                n->r += r;
                n->g += g;
                n->b += b;
                break;
            }
            int bit = 7 - level;
            // For (200, 100, 50) the top bits are 1, 0, 0, giving child 4; the next bits are 1, 1,
            // 0, giving child 6.
            int i = ((r >> bit) & 1) * 4 + ((g >> bit) & 1) * 2 + ((b >> bit) & 1);
            slot = &n->child[i];
        }
        // A loop, because merging a node with a single child does not lower the leaf count.
        while (leaves_ > maxLeaves_)
            reduce();
    }

    int write(RGB32_t* out, int max) const
    {
        int n = 0;
        walk(root_, out, n, max);
        return n;
    }

private:
    // Nodes are built in raw library memory, so destroy() has to call the destructor and tvFree
    // instead of delete. A throw leaves the slot null, and the tree's destructor frees the rest.
    Node* newNode()
    {
        void* p = tvTryAlloc(sizeof(Node));
        if (!p)
            throw ImageLIB::Err(kErrMemory);
        return new (p) Node();
    }

    static void destroy(Node* n)
    {
        if (!n)
            return;
        for (Node* c : n->child)
            destroy(c);
        n->~Node();
        tvFree(n);
    }

    // Merges a node of the deepest level that still has inner nodes, where the colours differ
    // least. Nothing below it is reducible, so its children are all leaves and their sums can be
    // added without descending further.
    void reduce()
    {
        int level = 7;
        while (level > 0 && !reducible_[level])
            --level;
        Node* n = reducible_[level];
        if (!n)
            return;
        reducible_[level] = n->nextReducible;
        int removed = 0;
        for (Node*& c : n->child) {
            if (!c)
                continue;
            n->count += c->count;
            n->r += c->r;
            n->g += c->g;
            n->b += c->b;
            destroy(c);
            c = nullptr;
            ++removed;
        }
        n->leaf = true;
        // The children go and their parent becomes a leaf: three children lower the count by two,
        // a single one by none.
        leaves_ -= removed - 1;
    }

    static void walk(const Node* n, RGB32_t* out, int& k, int max)
    {
        if (!n || k >= max)
            return;
        if (n->leaf) {
            // The average of the pixels that fell into this leaf, rounded down. RGB32_t is
            // initialised in the order b, g, r, a.
            if (n->count > 0)
                out[k++] = RGB32_t{uint8_t(n->b / n->count), uint8_t(n->g / n->count), uint8_t(n->r / n->count), 255};
            return;
        }
        for (const Node* c : n->child)
            walk(c, out, k, max);
    }

    Node* root_ = nullptr;
    Node* reducible_[9] = {};
    int leaves_ = 0;
    int maxLeaves_;
};

// Rows are red, green, blue, so run() reads them backwards to build an RGB32_t. The first ten go
// to the start of the palette and the last ten to its end.
const uint8_t kWindows20[20][3] = {
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
    {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128},
    {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

} // namespace

QViFltQuantize::QViFltQuantize(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress)
    : iFLT(caps, target, source, progress)
{
}

QViFltQuantize::~QViFltQuantize() = default;

// Keeps the pointer without owning it: the palette must live until run() has written the result
// there.
int QViFltQuantize::setup(int kind, uint32_t transColour, PalInfo_t* pal)
{
    kind_ = kind;
    transColour_ = transColour;
    pal_ = pal;
    return 1;
}

// Needs room for maxColours entries in out, and returns at least 1. Clear pixels are left out, so
// they take no palette entry from visible colours.
int QViFltQuantize::buildAdaptive(int maxColours, RGB32_t* out)
{
    const int W = std::max(srcRect_.width(), 0);
    const int H = std::max(srcRect_.height(), 0);
    const bool opaque = srcInfo_.hasAlpha == 0;
    const RGB32_t tc = RGB32_t::fromWord(transColour_);
    ColourTree tree(maxColours);
    std::vector<RGB32_t> row(size_t(std::max(W, 1)));
    progress_->report(0);
    for (int y = 0; y < H; ++y) {
        int flags = 0;
        source_->io->getPix(0, y, W, row.data(), flags);
        if (opaque)
            flags |= kRunOpaque;
        if (!(flags & kRunOpaque) && (flags & kRunTransparent)) {
            progress_->report(y);
            continue;
        }
        for (int x = 0; x < W; ++x) {
            RGB32_t p = row[size_t(x)];
            if (!(flags & kRunOpaque)) {
                if (p.a == 0)
                    continue;
                // Partly clear pixels count as they look over the transparent colour, unless that
                // colour has zero alpha; then their own colour is used.
                if (p.a < 255 && tc.a != 0)
                    p = composeOver(p, tc);
            }
            tree.add(p.r, p.g, p.b);
        }
        progress_->report(y);
    }
    progress_->report(H);
    int n = tree.write(out, maxColours);
    if (n == 0) {
        // Nothing opaque was seen: keep one real entry so indices stay valid.
        out[0] = RGB32_t{tc.b, tc.g, tc.r, 255};
        n = 1;
    }
    return n;
}

int QViFltQuantize::run(PixPort&, int)
{
    // No palette or an unknown kind counts as success and changes nothing.
    if (!pal_ || kind_ < 1 || kind_ > 4)
        return 1;
    PalInfo_t& p = *pal_;
    const bool trans = p.transparentCount > 0;
    const int requested = std::clamp(p.requested, 2, 256);
    const RGB32_t tc = RGB32_t::fromWord(transColour_);
    int count = 0;
    switch (kind_) {
    case PalInfo_t::kAdaptive:
        count = buildAdaptive(requested - (trans ? 1 : 0), p.entries);
        break;
    case PalInfo_t::kWeb:
        for (int b = 0; b < 6; ++b)
            for (int g = 0; g < 6; ++g)
                for (int r = 0; r < 6; ++r) {
                    // Red changes fastest: (1, 2, 3) lands at 3 * 36 + 2 * 6 + 1 = 121, and the
                    // last colour at 215.
                    RGB32_t& e = p.entries[b * 36 + g * 6 + r];
                    e.r = uint8_t(r * 0x33);
                    e.g = uint8_t(g * 0x33);
                    e.b = uint8_t(b * 0x33);
                }
        // With all 256 requested, a transparent entry still finds index 255 free.
        count = std::min(requested, trans ? 255 : 256);
        break;
    case PalInfo_t::kWindows: {
        RGB32_t tmp[256];
        // The fixed colours take 20 of the 256 places. With transparency at most 235 colours are
        // built, so the transparent entry lands at 10 + 235 = 245 at the latest, just before the
        // fixed ones at 246.
        int n = buildAdaptive(236 - (trans ? 1 : 0), tmp);
        for (int i = 0; i < n; ++i)
            p.entries[10 + i] = tmp[i];
        for (int i = 0; i < 10; ++i) {
            p.entries[i] = RGB32_t{kWindows20[i][2], kWindows20[i][1], kWindows20[i][0], 255};
            p.entries[246 + i] = RGB32_t{kWindows20[10 + i][2], kWindows20[10 + i][1], kWindows20[10 + i][0], 255};
        }
        if (trans) {
            p.entries[10 + n] = tc;
            p.transIndex = 10 + n;
        }
        p.count = 256;
        // Returns here because the transparent entry is already placed; the common code below
        // would add a second one.
        return 1;
    }
    case PalInfo_t::kGrey: {
        int n = requested - (trans ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            // requested is at least 2, so the divisor is never zero. Sixteen greys without
            // transparency step by 17 from 0 to 255.
            uint8_t v = static_cast<uint8_t>(i * 255 / (requested - 1));
            p.entries[i] = RGB32_t{v, v, v, 255};
        }
        count = n;
        break;
    }
    }
    // The cases that reach this point hold count to 255 when there is transparency, so the added
    // entry stays within the palette.
    if (trans) {
        p.entries[count] = tc;
        p.transIndex = count;
        ++count;
    }
    p.count = count;
    return 1;
}

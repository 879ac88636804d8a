/*
 * Resamples a picture row by row on request and, separately, counts the opaque, clear and partly
 * clear pixels of a source. A resize request first blends source rows, fetched through a four-row
 * cache, into one row of source width, then blends that row's columns into the caller's buffer.
 * Both steps take their positions from axis tables, which have to match the current output size.
 * Opaque reductions use an integer shortcut for the row step that gives the same pixels as the
 * general sums. The counting filter reads the source directly and bypasses the cache.
 */
#include "imagelib/core/Resize.h"

#include <algorithm>
#include <cstring>

// ---- LineCache ----------------------------------------------------------------

LineCache::LineCache(Progress& progress, iPIXIO* io, int32_t width, int32_t height)
    : progress_(progress), io_(io), width_(std::max(width, 0)), height_(std::max(height, 0))
{
    int64_t bytes = tarv::checkedMul(std::max<int64_t>(width_, 1), sizeof(RGB32_t));
    try {
        for (Slot& s : slots_)
            s.pixels = static_cast<RGB32_t*>(tvAllocZero(static_cast<size_t>(bytes)));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the rows already
        // allocated are released here.
        for (Slot& s : slots_)
            tvFree(s.pixels);
        throw;
    }
}

LineCache::~LineCache()
{
    for (Slot& s : slots_)
        tvFree(s.pixels);
}

// A row lives in slot y & 3, so four consecutive rows can be held together. The returned pointer
// is good only until another row with the same low two bits is requested: row 6 overwrites row 2.
const RGB32_t* LineCache::getLine(int32_t y, int& flags)
{
    pollOrStop(progress_.ui);
    y = std::clamp(y, 0, std::max(height_ - 1, 0));
    Slot& s = slots_[y & 3];
    if (s.row != y) {
        s.flags = 0;
        io_->getPix(0, y, width_, s.pixels, s.flags);
        s.row = y;
        ++reads_;
    }
    flags = s.flags;
    return s.pixels;
}

// ---- axis tables --------------------------------------------------------------

int buildAxis(int32_t q, int32_t s, std::vector<AxisEntry>& table)
{
    int factor = 1;
    int64_t n = std::max(q, 0);
    // Ratios strictly between 1/2 and 2 take two samples per output pixel, which getPix averages.
    // Doubling makes n larger than s in both cases, so they use the stretching formula below: 3
    // outputs from 2 sources give n = 6.
    if ((q < s && q >= 2 && s / q < 2) || (q > s && s > 1 && q / s < 2)) {
        n = int64_t(2) * q;
        factor = 2;
    }
    table.assign(static_cast<size_t>(n + 1), AxisEntry{0, 0});
    for (int64_t i = 0; i < n; ++i) {
        int64_t p;
        if (n == s)
            p = i * 512;
        else if (n < s)
            p = i * 512 * s / n;
        else {
            // Stretching maps the first sample to source 0 and the last to s − 1, working outward
            // from the centre so that truncation is mirrored. With n = 6 and s = 2, sample 1 gives
            // −153 + 256 = 103 and sample 4 gives 153 + 256 = 409, that is 512 − 103.
            int64_t c = 256 * (n - 1);
            p = (i * 512 - c) * (s - 1) / (n - 1) + 256 * int64_t(s - 1);
        }
        table[size_t(i)] = AxisEntry{static_cast<int32_t>(p / 512), static_cast<int32_t>(p % 512)};
    }
    // The closing entry ends the last box of a reduction, since a box runs up to the next entry's
    // index less one. For 5 sources and 2 outputs the entries are 0, 2 + 256/512 and 5, so the
    // boxes start from sources 0–1 and 2–4.
    table[size_t(n)] = AxisEntry{s, 0};
    return factor;
}

// ---- QViFltResize -----------------------------------------------------------

void ResizeSums::add(RGB32_t A, RGB32_t B, int f, bool alpha)
{
    int64_t wa = 512 - f, wb = f;
    if (alpha) {
        // Alpha is summed before the colour swap, so a clear sample still lowers the alpha while
        // its colour is left out. A pair of alpha 0 and alpha 255 with red 200, at f = 128, adds
        // 128 × 255 to a but 512 × 200 to r: alone it yields alpha 63 and red 200.
        a += wa * A.a + wb * B.a;
        if (A.a == 0)
            A = B;
        if (B.a == 0)
            B = A;
        if (A.a == 0)
            return;
    }
    b += wa * A.b + wb * B.b;
    g += wa * A.g + wb * B.g;
    r += wa * A.r + wb * B.r;
    ++counted;
}

RGB32_t ResizeSums::result(int64_t pairs, bool alpha, RGB32_t empty) const
{
    if (counted == 0)
        return empty;
    RGB32_t o;
    // Colour divides by the pairs that had colour, alpha by all pairs; each pair weighs 512, which
    // the shift by 9 removes.
    o.b = static_cast<uint8_t>((b / counted) >> 9);
    o.g = static_cast<uint8_t>((g / counted) >> 9);
    o.r = static_cast<uint8_t>((r / counted) >> 9);
    o.a = alpha ? static_cast<uint8_t>((a / pairs) >> 9) : 255;
    return o;
}

QViFltResize::QViFltResize(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress)
    : iFLT(caps, target, source, progress), lines_(progress, source.io, source.info.width, source.info.height)
{
    size_t w = static_cast<size_t>(std::max(source.info.width, 1));
    tarv::checkedMul(int64_t(w), int64_t(sizeof(ResizeSums)));
    midRow_.assign(w, RGB32_t{});
    sums_.assign(w, ResizeSums{});
    build();
}

QViFltResize::~QViFltResize() = default;

void QViFltResize::build()
{
    xFactor_ = buildAxis(dstRect_.width(), srcRect_.width(), xTable_);
    yFactor_ = buildAxis(dstRect_.height(), srcRect_.height(), yTable_);
}

// The tables are rebuilt together with dstRect_, because getPix indexes them by the output size.
int QViFltResize::setOutputRect(const Rect& r)
{
    if (!(r == dstRect_)) {
        dstRect_ = r;
        dstInfo_.width = r.width();
        dstInfo_.height = r.height();
        build();
    }
    return 1;
}

bool QViFltResize::identity() const
{
    return srcRect_.width() == dstRect_.width() && srcRect_.height() == dstRect_.height();
}

int QViFltResize::run(PixPort&, int) { return 1; }

// When resizing, x is ignored and the row starts at column 0. A y outside the output returns count
// with buf and flags untouched, and pixels past the output width are not written.
int QViFltResize::getPix(int, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    const bool alpha = srcInfo_.hasAlpha != 0;
    const int W = srcRect_.width();
    const int V = dstRect_.width();
    const int H = dstRect_.height();
    const int S = srcRect_.height();
    if (identity()) {
        int n = source_->io->getPix(0, y, count, buf, flags);
        if (!alpha)
            flags |= kRunOpaque;
        return n;
    }
    if (W < 1 || V < 1 || y < 0 || y >= H)
        return count;

    // Vertical pass into midRow_.
    struct Pair {
        int32_t row, frac;
    };
    Pair pairs[2];
    std::vector<Pair> many;
    const Pair* list = pairs;
    int64_t np = 0;
    bool boxRule = false;
    if (yFactor_ == 2) {
        const AxisEntry& e0 = yTable_[size_t(2) * y];
        const AxisEntry& e1 = yTable_[size_t(2) * y + 1];
        pairs[0] = {e0.index, e0.frac};
        pairs[1] = {e1.index, e1.frac};
        np = 2;
    } else if (H > S) {
        pairs[0] = {yTable_[size_t(y)].index, yTable_[size_t(y)].frac};
        np = 1;
    } else {
        // A box holds the rows from this entry up to the next one's start, all with the same
        // fraction. Equal heights give one row with fraction 0.
        int32_t r0 = yTable_[size_t(y)].index;
        int32_t r1 = std::max(yTable_[size_t(y) + 1].index - 1, r0);
        int32_t f = yTable_[size_t(y)].frac;
        many.reserve(size_t(r1 - r0 + 1));
        for (int32_t r = r0; r <= r1; ++r)
            many.push_back({r, f});
        list = many.data();
        np = static_cast<int64_t>(many.size());
        boxRule = true;
    }
    // Three routes fill midRow_: opaque boxes by integer row sums, a single unshifted row by
    // copying, and the rest, with alpha or interpolation, through the per-column sums.
    if (boxRule && !alpha && !(np == 1 && list[0].frac == 0)) {
        boxRowsOpaque(list[0].row, np, list[0].frac);
    } else if (boxRule && np == 1 && list[0].frac == 0) {
        int fl = 0;
        const RGB32_t* row = lines_.getLine(list[0].row, fl);
        std::memcpy(midRow_.data(), row, size_t(W) * sizeof(RGB32_t));
        if (!alpha)
            for (RGB32_t& p : midRow_)
                p.a = 255;
    } else {
        std::fill(sums_.begin(), sums_.end(), ResizeSums{});
        ResizeSums* acc = sums_.data();
        for (int64_t k = 0; k < np; ++k) {
            int fa = 0, fb = 0;
            const RGB32_t* A = lines_.getLine(list[k].row, fa);
            // A row and its successor use different cache slots, so fetching B leaves A valid.
            // With fraction 0, B has to be A itself: the next row would have no weight, yet add
            // would lend its colour to a clear A.
            const RGB32_t* B = list[k].frac ? lines_.getLine(list[k].row + 1, fb) : A;
            for (int x = 0; x < W; ++x)
                acc[x].add(A[x], B[x], list[k].frac, alpha);
        }
        for (int x = 0; x < W; ++x)
            midRow_[size_t(x)] = acc[x].result(np, alpha, RGB32_t{});
    }

    // Horizontal pass into the caller's buffer.
    const RGB32_t emptyPx = RGB32_t::fromWord(0x00FFFFFFu);
    // The clamp lets the last column pair with itself when index + 1 runs past the row.
    auto col = [&](int32_t i) { return midRow_[size_t(std::clamp(i, 0, W - 1))]; };
    const int outN = std::min(count, V);
    bool allOpaque = true, allClear = true;
    for (int i = 0; i < outN; ++i) {
        ResizeSums a;
        int64_t pc = 0;
        if (xFactor_ == 2) {
            for (int k = 0; k < 2; ++k) {
                const AxisEntry& e = xTable_[size_t(2) * i + size_t(k)];
                a.add(col(e.index), e.frac ? col(e.index + 1) : col(e.index), e.frac, alpha);
            }
            pc = 2;
        } else if (V > W) {
            const AxisEntry& e = xTable_[size_t(i)];
            a.add(col(e.index), e.frac ? col(e.index + 1) : col(e.index), e.frac, alpha);
            pc = 1;
        } else {
            int32_t c0 = xTable_[size_t(i)].index;
            int32_t c1 = std::max(xTable_[size_t(i) + 1].index - 1, c0);
            int32_t f = xTable_[size_t(i)].frac;
            for (int32_t c = c0; c <= c1; ++c)
                a.add(col(c), f ? col(c + 1) : col(c), f, alpha);
            pc = c1 - c0 + 1;
        }
        RGB32_t o = a.result(pc, alpha, emptyPx);
        buf[i] = o;
        allOpaque = allOpaque && o.a == 255;
        allClear = allClear && o.a == 0;
    }
    flags = !alpha || allOpaque ? kRunOpaque : allClear ? kRunTransparent : 0;
    return count;
}

namespace {
// Exact quotients by one divisor of dividends below 2^31: a multiply by the
// rounded-up reciprocal and a shift (m·d lies within 2^l above 2^(31+l)).
struct Divider {
    // For three rows d = 512 × 3 = 1536, which gives l = 11, shift = 42 and m = 2863311531. m
    // never exceeds 2^32, so with n below 2^31 the product fits 64 bits. d must not be 0.
    uint64_t m;
    int shift;
    explicit Divider(uint32_t d)
    {
        int l = 0;
        while ((uint64_t(1) << l) < d)
            ++l;
        shift = 31 + l;
        m = ((uint64_t(1) << shift) + d - 1) / d;
    }
    uint32_t operator()(uint32_t n) const { return static_cast<uint32_t>((n * m) >> shift); }
};

template <class Acc> void addRow(Acc* acc, const uint8_t* row, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        acc[i] = static_cast<Acc>(acc[i] + row[i]);
}

// The box pixels of the row sums: (512 × sum + f × edge) / div, per sample.
template <class Acc, class Div>
void boxPixels(const Acc* acc, const int32_t* edge, int32_t f, Div div, RGB32_t* out, size_t w)
{
    // edge is read only when f is nonzero, as the caller fills it only then. Rows 10, 20, 30 with
    // successor 40 and f = 256 give 512 × 60 + 256 × 30 = 38400, and 38400 / 1536 = 25, the same
    // as averaging the three pairs.
    auto sample = [&](size_t i) {
        return static_cast<uint8_t>(div(512 * int64_t(acc[i]) + (f ? int64_t(f) * edge[i] : 0)));
    };
    for (size_t x = 0; x < w; ++x) {
        const size_t i = 4 * x;
        out[x] = RGB32_t{sample(i), sample(i + 1), sample(i + 2), 255};
    }
}
} // namespace

// Without alpha every sample pair adds linearly: rows first … first+n−1,
// each weighted 512 − f and paired with its successor weighted f, sum to
// 512 × their plain sum + f × (row first+n − row first). The plain sum is one
// add per byte, in 16 bits while 255 n fits; the pixel is the same integer
// quotient as pair by pair, (sum / n) >> 9 being sum / (512 n). Rows are
// read in the same order.
void QViFltResize::boxRowsOpaque(int32_t first, int64_t n, int32_t f)
{
    const size_t W = size_t(std::max(srcRect_.width(), 0));
    const size_t bytes = W * sizeof(RGB32_t);
    // 257 rows of 255 sum to 65535, the largest 16-bit value.
    const bool narrow = n <= 257;
    if (narrow)
        shortSums_.assign(bytes, 0);
    else
        byteSums_.assign(bytes, 0);
    if (f)
        edge_.resize(bytes);
    int32_t* edge = edge_.data();
    int fl = 0;
    for (int64_t k = 0; k < n; ++k) {
        const auto* row = reinterpret_cast<const uint8_t*>(lines_.getLine(static_cast<int32_t>(first + k), fl));
        // The first row has to be taken now: a fifth row would reuse its cache slot.
        if (k == 0 && f)
            for (size_t i = 0; i < bytes; ++i)
                edge[i] = -int32_t(row[i]);
        if (narrow)
            addRow(shortSums_.data(), row, bytes);
        else
            addRow(byteSums_.data(), row, bytes);
    }
    if (f) {
        const auto* after = reinterpret_cast<const uint8_t*>(lines_.getLine(static_cast<int32_t>(first + n), fl));
        for (size_t i = 0; i < bytes; ++i)
            edge[i] += after[i];
    }
    const int64_t div = 512 * n;
    if (narrow) {
        // 512 × 255 × 257 + 511 × 255 stays below 2^31.
        const Divider d(static_cast<uint32_t>(div));
        boxPixels(shortSums_.data(), edge, f, [&](int64_t v) { return d(static_cast<uint32_t>(v)); }, midRow_.data(), W);
    } else {
        boxPixels(byteSums_.data(), edge, f, [&](int64_t v) { return v / div; }, midRow_.data(), W);
    }
}

// ---- QViFltScan ---------------------------------------------------------------

QViFltScan::QViFltScan(const PixCaps_t& caps, const PixInfo_t& target, PixPort& source, Progress& progress)
    : iFLT(caps, target, source, progress)
{
}

QViFltScan::~QViFltScan() = default;

// The result is borrowed: it has to stay alive until run has finished, and may be null.
int QViFltScan::setup(ScanResult* result, uint32_t scanFlags)
{
    result_ = result;
    scanFlags_ = scanFlags;
    return 1;
}

int QViFltScan::run(PixPort&, int mode)
{
    const int W = std::max(srcRect_.width(), 0);
    const int H = std::max(srcRect_.height(), 0);
    ScanResult r;
    r.total = int64_t(W) * H;
    progress_->report(0);
    if (srcInfo_.hasAlpha && (mode == kModeRGB32 || mode == kModeRGB64) && W > 0) {
        std::vector<RGB32_t> b32;
        std::vector<RGB64_t> b64;
        if (mode == kModeRGB32)
            b32.resize(size_t(W));
        else
            b64.resize(size_t(W));
        bool up = (scanFlags_ & kBottomUp) && (scanFlags_ & kFlip);
        for (int k = 0; k < H; ++k) {
            int row = up ? H - 1 - k : k;
            int flags = 0;
            if (mode == kModeRGB32)
                source_->io->getPix(0, row, W, b32.data(), flags);
            else
                source_->io->getPix(0, row, W, b64.data(), flags);
            // A row flag settles all W pixels at once; flags restarts at 0 for each row, so an
            // unflagged row is counted pixel by pixel.
            if (flags & kRunOpaque)
                r.opaque += W;
            else if (flags & kRunTransparent)
                r.transparent += W;
            else if (mode == kModeRGB32) {
                for (const RGB32_t& p : b32)
                    p.a == 255 ? ++r.opaque : p.a == 0 ? ++r.transparent : ++r.partial;
            } else {
                for (const RGB64_t& p : b64)
                    p.a == 65535 ? ++r.opaque : p.a == 0 ? ++r.transparent : ++r.partial;
            }
            progress_->report(k);
        }
    } else {
        // Nothing to look at: every pixel counts as opaque.
        r.opaque = r.total;
    }
    progress_->report(H);
    // Copied only at the end, so an exception during the scan leaves the caller's result as it
    // was.
    if (result_)
        *result_ = r;
    return 1;
}

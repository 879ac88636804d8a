#include "imagelib/thumb/JpgThumb.h"

#include <algorithm>
#include <cstring>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/XErr.h"

namespace {

// Natural (row-major) position of each coefficient in zig-zag order.
constexpr uint8_t kZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

constexpr uint32_t lowMask(int n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }

constexpr int32_t ceilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }

} // namespace

JpgThumb::JpgThumb()
{
    for (int i = 0; i < 256; ++i) {
        crR_[i] = static_cast<int16_t>((179 * i - 22848) >> 7);
        cbB_[i] = static_cast<int16_t>((227 * i - 28992) >> 7);
        cbG_[i] = static_cast<int16_t>(5696 - 44 * i);
        crG_[i] = static_cast<int16_t>(91 * i - 11648);
    }
    for (int i = 0; i < 768; ++i)
        clamp_[i] = static_cast<uint8_t>(std::min(255, std::max(0, i - 256)));
}

JpgThumb::~JpgThumb()
{
    releaseCoefs();
    tvFree(strip_);
}

void JpgThumb::releaseCoefs()
{
    for (Comp& c : comp_) {
        tvFree(c.coef);
        c.coef = nullptr;
        c.bw = c.bh = 0;
    }
}

// ---------------------------------------------------------------------------
// Marker segments

bool JpgThumb::readByte(int& b)
{
    if (pos_ >= len_)
        return false;
    b = data_[pos_++];
    return true;
}

bool JpgThumb::readWord(int& w)
{
    int hi, lo;
    if (!readByte(hi) || !readByte(lo))
        return false;
    w = hi << 8 | lo;
    return true;
}

bool JpgThumb::skipSegment()
{
    int length;
    if (!readWord(length))
        return false;
    if (length >= 3) {
        if (length - 2 > len_ - pos_)
            return false;
        pos_ += length - 2;
    }
    return true;
}

JpgThumb::Seg JpgThumb::frameHeader(int marker)
{
    int length, precision, h, w, n;
    if (!readWord(length) || !readByte(precision))
        return Seg::bad;
    if (precision != 8)
        return Seg::bad;
    if (!readWord(h) || !readWord(w) || !readByte(n))
        return Seg::bad;
    // The strip and coefficient layout holds one or three components.
    if (w < 1 || h < 1 || (n != 1 && n != 3))
        return Seg::bad;
    for (int i = 0; i < n; ++i) {
        int id, hv, tq;
        if (!readByte(id) || !readByte(hv) || !readByte(tq))
            return Seg::bad;
        Comp& c = comp_[i];
        c = Comp();
        c.id = id;
        c.h = hv >> 4;
        c.v = hv & 15;
        c.tq = tq;
        if (c.h < 1 || c.h > 2 || c.v < 1 || c.v > 2 || tq > 3)
            return Seg::bad;
        for (int j = 0; j < i; ++j)
            if (comp_[j].id == id)
                return Seg::bad;
    }
    if (n == 1) {
        // A lone component is never interleaved: its blocks are its MCUs.
        comp_[0].h = comp_[0].v = 1;
    } else {
        for (int i = 1; i < n; ++i)
            if (comp_[i].h > comp_[0].h || comp_[i].v > comp_[0].v)
                return Seg::bad;
    }
    if (w > kMaxSide || h > kMaxSide)
        return Seg::stop;

    haveFrame_ = true;
    frameMarker_ = marker;
    if (marker == 0xC2)
        buffered_ = true;
    width_ = w;
    height_ = h;
    ncomp_ = n;
    hmax_ = comp_[0].h;
    vmax_ = comp_[0].v;
    planeRow_ = (w + 15) & ~15;
    tvFree(strip_);
    strip_ = nullptr;
    strip_ = static_cast<uint8_t*>(tvAllocZero(static_cast<size_t>(48) * static_cast<size_t>(planeRow_)));
    return Seg::ok;
}

JpgThumb::Seg JpgThumb::quantTables()
{
    int length;
    if (!readWord(length))
        return Seg::stop;
    int remaining = length - 2;
    while (remaining > 0) {
        int pt;
        if (!readByte(pt))
            return Seg::stop;
        const int pq = pt >> 4, tq = pt & 15;
        if (pq > 1 || tq > 3)
            return Seg::stop;
        const int need = 1 + (pq ? 128 : 64);
        if (need > remaining)
            return Seg::stop;
        for (int i = 0; i < 64; ++i) {
            int v;
            if (!(pq ? readWord(v) : readByte(v)))
                return Seg::stop;
            quant_[tq][kZigZag[i]] = v;
        }
        remaining -= need;
    }
    return Seg::ok;
}

JpgThumb::Seg JpgThumb::huffTables()
{
    int length;
    if (!readWord(length))
        return Seg::stop;
    int remaining = length - 2;
    while (remaining > 0) {
        int tc;
        int counts[17] = {};
        if (!readByte(tc))
            return Seg::stop;
        int total = 0;
        for (int l = 1; l <= 16; ++l) {
            if (!readByte(counts[l]))
                return Seg::stop;
            total += counts[l];
        }
        const int cls = tc >> 4, index = tc & 15;
        if (cls > 1 || index > 3 || 17 + total > remaining || total > (cls ? 256 : 16))
            return Seg::stop;
        Huff& t = cls ? ac_[index] : dc_[index];
        t.count = 0;
        std::memset(t.fast, 0, sizeof t.fast);
        uint32_t code = 0;
        int i = 0;
        for (int l = 1; l <= 16; ++l) {
            for (int j = 0; j < counts[l]; ++j, ++i) {
                int s;
                if (!readByte(s))
                    return Seg::stop;
                // A code that does not fit its length means the counts overfill the code space.
                if (code >= (1u << l))
                    return Seg::stop;
                t.len[i] = static_cast<uint8_t>(l);
                t.sym[i] = static_cast<uint8_t>(s);
                t.code[i] = code++;
            }
            code <<= 1;
        }
        t.count = total;
        t.firstLong = total;
        for (i = 0; i < total; ++i) {
            const int l = t.len[i];
            if (l > 12) {
                t.firstLong = i;
                break;
            }
            const uint32_t first = t.code[i] << (12 - l);
            const uint16_t entry = static_cast<uint16_t>(l * 256 + t.sym[i]);
            for (uint32_t e = 0; e < (1u << (12 - l)); ++e)
                t.fast[first + e] = entry;
        }
        remaining -= 17 + total;
    }
    return Seg::ok;
}

JpgThumb::Seg JpgThumb::scanHeader()
{
    if (!haveFrame_)
        return Seg::stop;
    if (++scans_ > kMaxScans)
        return Seg::stop;
    int length, ns;
    if (!readWord(length) || !readByte(ns))
        return Seg::stop;
    if (ns < 1 || ns > ncomp_)
        return Seg::stop;
    for (int i = 0; i < ncomp_; ++i)
        comp_[i].inScan = false;
    for (int i = 0; i < ns; ++i) {
        int id, tables;
        if (!readByte(id) || !readByte(tables))
            return Seg::stop;
        Comp* c = nullptr;
        for (int j = 0; j < ncomp_; ++j)
            if (comp_[j].id == id)
                c = &comp_[j];
        if (!c || c->inScan || (tables >> 4) > 3 || (tables & 15) > 3)
            return Seg::stop;
        c->inScan = true;
        c->td = tables >> 4;
        c->ta = tables & 15;
    }
    int ss, se, a;
    if (!readByte(ss) || !readByte(se) || !readByte(a))
        return Seg::stop;
    ss_ = ss;
    se_ = se;
    ah_ = a >> 4;
    al_ = a & 15;
    if (frameMarker_ == 0xC0) {
        ss_ = 0;
        se_ = 63;
        ah_ = al_ = 0;
    }
    if (!buffered_ && (ns != ncomp_ || ss_ != 0 || se_ != 63 || ah_ != 0 || al_ != 0))
        buffered_ = true;
    nscan_ = ns;
    if (buffered_) {
        if (ss_ > se_ || se_ > 63)
            return Seg::stop;
        const int32_t bw0 = planeRow_ / 8;
        const int32_t bh0 = ((height_ + 15) & ~15) / 8;
        for (int i = 0; i < ncomp_; ++i) {
            Comp& c = comp_[i];
            if (!c.inScan || c.coef)
                continue;
            const int32_t bw = bw0 * c.h / hmax_;
            const int32_t bh = bh0 * c.v / vmax_;
            c.coef = static_cast<int16_t*>(tvAllocZero(static_cast<size_t>(bw) * static_cast<size_t>(bh) * 64 * sizeof(int16_t)));
            c.bw = bw;
            c.bh = bh;
        }
    }
    return Seg::ok;
}

// ---------------------------------------------------------------------------
// Entropy decoding

bool JpgThumb::fill(int n)
{
    while (bitCount_ < n) {
        if (pos_ >= len_) {
            eod_ = true;
            return false;
        }
        const uint32_t b = data_[pos_++];
        // 0xFF is followed by a stuffed byte; markers are not looked for here.
        if (b == 0xFF && pos_++ >= len_) {
            eod_ = true;
            return false;
        }
        bits_ = bits_ << 8 | b;
        bitCount_ += 8;
    }
    return true;
}

uint32_t JpgThumb::take(int n)
{
    bitCount_ -= n;
    const uint32_t v = bits_ >> bitCount_;
    bits_ &= lowMask(bitCount_);
    return v;
}

int JpgThumb::receiveExtend(int s)
{
    if (s == 0)
        return 0;
    if (s > 16) {
        eod_ = true;
        return 0;
    }
    if (!fill(s))
        return 0;
    const int v = static_cast<int>(take(s));
    return v < (1 << (s - 1)) ? v - ((1 << s) - 1) : v;
}

int JpgThumb::decodeLinear(const Huff& t, int from)
{
    for (int i = from; i < t.count; ++i) {
        const int l = t.len[i];
        if (!fill(l))
            return -1;
        if ((bits_ >> (bitCount_ - l)) == t.code[i]) {
            take(l);
            return t.sym[i];
        }
    }
    eod_ = true;
    pos_ = len_;
    return -1;
}

int JpgThumb::decodeDC(const Huff& t) { return decodeLinear(t, 0); }

int JpgThumb::decodeAC(const Huff& t)
{
    for (;;) {
        const uint32_t index = bitCount_ >= 12 ? bits_ >> (bitCount_ - 12) : bits_ << (12 - bitCount_);
        const uint16_t entry = t.fast[index & 0xFFF];
        if (entry == 0)
            return decodeLinear(t, t.firstLong);
        const int l = entry >> 8;
        if (l <= bitCount_) {
            take(l);
            return entry & 0xFF;
        }
        if (!fill(l))
            return -1;
    }
}

bool JpgThumb::decodeSequential(Comp& c, int16_t* blk)
{
    if (eod_)
        return false;
    std::memset(blk, 0, 64 * sizeof(int16_t));
    const int s = decodeDC(dc_[c.td]);
    if (s < 0)
        return false;
    const int diff = receiveExtend(s);
    if (eod_)
        return false;
    c.pred = static_cast<int32_t>(static_cast<uint32_t>(c.pred) + static_cast<uint32_t>(diff));
    blk[0] = static_cast<int16_t>(c.pred);
    const Huff& t = ac_[c.ta];
    for (int k = 1; k < 64;) {
        const int rs = decodeAC(t);
        if (rs < 0)
            return false;
        if (rs == 0)
            break;
        if (rs == 0xF0) {
            k += 16;
            continue;
        }
        k += rs >> 4;
        const int v = receiveExtend(rs & 15);
        if (eod_)
            return false;
        if (k > 63)
            break;
        blk[kZigZag[k]] = static_cast<int16_t>(v);
        ++k;
    }
    return true;
}

void JpgThumb::decodeFirst(Comp& c, int16_t* blk)
{
    if (eod_)
        return;
    int k = ss_;
    if (ss_ == 0) {
        const int s = decodeDC(dc_[c.td]);
        if (s < 0)
            return;
        const int diff = receiveExtend(s);
        if (eod_)
            return;
        c.pred = static_cast<int32_t>(static_cast<uint32_t>(c.pred) + static_cast<uint32_t>(diff));
        blk[0] = static_cast<int16_t>(static_cast<int64_t>(c.pred) * (int64_t(1) << al_));
        k = 1;
    }
    if (k > se_)
        return;
    if (eobrun_ > 0) {
        --eobrun_;
        return;
    }
    const Huff& t = ac_[c.ta];
    while (k <= se_) {
        const int rs = decodeAC(t);
        if (rs < 0)
            return;
        const int r = rs >> 4, s = rs & 15;
        if (s == 0) {
            if (r < 15) {
                eobrun_ = 1 << r;
                if (r) {
                    if (!fill(r))
                        return;
                    eobrun_ += static_cast<int32_t>(take(r));
                }
                --eobrun_;
                return;
            }
            k += 16;
            continue;
        }
        k += r;
        const int v = receiveExtend(s);
        if (eod_ || k > se_)
            return;
        blk[kZigZag[k]] = static_cast<int16_t>(v * (1 << al_));
        ++k;
    }
}

void JpgThumb::decodeRefine(Comp& c, int16_t* blk)
{
    if (eod_)
        return;
    const int p = 1 << al_;
    auto refine = [&](int16_t& co) {
        if (!fill(1))
            return false;
        if (take(1))
            co = static_cast<int16_t>(co >= 0 ? co + p : co - p);
        return true;
    };
    int k = ss_;
    if (ss_ == 0) {
        if (!fill(1))
            return;
        if (take(1))
            blk[0] = static_cast<int16_t>(blk[0] + p);
        if (se_ == 0)
            return;
        k = 1;
    }
    const Huff& t = ac_[c.ta];
    if (eobrun_ == 0) {
        for (; k <= se_; ++k) {
            const int rs = decodeAC(t);
            if (rs < 0)
                return;
            int r = rs >> 4;
            const int s = rs & 15;
            int value = 0;
            if (s) {
                value = receiveExtend(s) * p;
                if (eod_)
                    return;
            } else if (r != 15) {
                eobrun_ = 1 << r;
                if (r) {
                    if (!fill(r))
                        return;
                    eobrun_ += static_cast<int32_t>(take(r));
                }
                break;
            }
            // Pass r zero coefficients, refining the nonzero ones met.
            for (; k <= se_; ++k) {
                int16_t& co = blk[kZigZag[k]];
                if (co != 0) {
                    if (!refine(co))
                        return;
                } else if (--r < 0) {
                    break;
                }
            }
            if (s && k <= se_)
                blk[kZigZag[k]] = static_cast<int16_t>(value);
        }
    }
    if (eobrun_ > 0) {
        for (; k <= se_; ++k) {
            int16_t& co = blk[kZigZag[k]];
            if (co != 0 && !refine(co))
                return;
        }
        --eobrun_;
    }
}

bool JpgThumb::restart()
{
    bits_ = 0;
    bitCount_ = 0;
    while (pos_ + 1 < len_) {
        if (data_[pos_] == 0xFF && (data_[pos_ + 1] & 0xF8) == 0xD0) {
            pos_ += 2;
            for (Comp& c : comp_)
                c.pred = 0;
            return true;
        }
        ++pos_;
    }
    eod_ = true;
    pos_ = len_;
    return false;
}

void JpgThumb::decodeScan()
{
    bits_ = 0;
    bitCount_ = 0;
    eobrun_ = 0;
    outRow_ = 0;
    for (Comp& c : comp_)
        c.pred = 0;
    int32_t sinceRestart = 0;
    bool first = true;
    // Restarts come between MCUs, never after the last one.
    auto nextMcu = [&]() {
        if (!first && restartInterval_ && sinceRestart == restartInterval_) {
            if (!restart())
                return false;
            sinceRestart = 0;
        }
        first = false;
        ++sinceRestart;
        return true;
    };
    auto blockAt = [](Comp& c, int32_t bx, int32_t by) -> int16_t* {
        if (bx >= c.bw || by >= c.bh)
            return nullptr;
        return c.coef + (static_cast<ptrdiff_t>(by) * c.bw + bx) * 64;
    };
    auto decodeBuffered = [&](Comp& c, int32_t bx, int32_t by) {
        int16_t* blk = blockAt(c, bx, by);
        if (!blk)
            return;
        if (ah_ == 0)
            decodeFirst(c, blk);
        else
            decodeRefine(c, blk);
    };

    if (nscan_ == 1) {
        // One component: its blocks in raster order over its own size.
        int ci = 0;
        while (!comp_[ci].inScan)
            ++ci;
        Comp& c = comp_[ci];
        const int32_t cw = ceilDiv(width_ * c.h, hmax_);
        const int32_t ch = ceilDiv(height_ * c.v, vmax_);
        const int32_t nbx = ceilDiv(cw, 8), nby = ceilDiv(ch, 8);
        for (int32_t by = 0; by < nby; ++by) {
            for (int32_t bx = 0; bx < nbx; ++bx) {
                if (!nextMcu())
                    return;
                if (buffered_) {
                    decodeBuffered(c, bx, by);
                } else {
                    if (!decodeSequential(c, block_))
                        return;
                    idct(block_, quant_[c.tq], strip_ + bx * 8, planeRow_);
                }
                if (eod_)
                    return;
            }
            if (!buffered_)
                emitStrip();
        }
        return;
    }

    const int32_t nmx = ceilDiv(width_, 8 * hmax_), nmy = ceilDiv(height_, 8 * vmax_);
    for (int32_t my = 0; my < nmy; ++my) {
        for (int32_t mx = 0; mx < nmx; ++mx) {
            if (!nextMcu())
                return;
            for (int ci = 0; ci < ncomp_; ++ci) {
                Comp& c = comp_[ci];
                if (!c.inScan)
                    continue;
                for (int v = 0; v < c.v; ++v) {
                    for (int h = 0; h < c.h; ++h) {
                        if (buffered_) {
                            decodeBuffered(c, mx * c.h + h, my * c.v + v);
                        } else {
                            if (!decodeSequential(c, block_))
                                return;
                            uint8_t* out = strip_ + static_cast<ptrdiff_t>(16 * ci + 8 * v) * planeRow_ + (mx * c.h + h) * 8;
                            idct(block_, quant_[c.tq], out, planeRow_);
                        }
                        if (eod_)
                            return;
                    }
                }
            }
        }
        if (!buffered_)
            emitStrip();
    }
}

// ---------------------------------------------------------------------------
// Pixels

namespace {

// The separable transform in T: 32 bits when the dequantised coefficients
// are small enough that no sum can overflow, 64 bits otherwise (16-bit
// quantisation values). Both give the same samples.
template <typename T>
void idctBlock(const int16_t* blk, const int32_t* q, uint8_t* out, ptrdiff_t stride, const uint8_t* clamp)
{
    auto sample = [clamp](T x) {
        T i = (x + 3076) >> 3;
        i = i < 0 ? 0 : (i > 767 ? 767 : i);
        return clamp[i];
    };
    T ws[64];
    for (int col = 0; col < 8; ++col) {
        T c[8];
        bool oddZero = true;
        for (int n = 0; n < 8; ++n) {
            c[n] = static_cast<T>(blk[n * 8 + col]) * q[n * 8 + col];
            if (n && c[n])
                oddZero = false;
        }
        if (oddZero) {
            for (int n = 0; n < 8; ++n)
                ws[n * 8 + col] = 16 * c[0];
            continue;
        }
        const T e0 = 16 * (c[0] + c[4]) + (21 * c[2] + 9 * c[6]);
        const T e3 = 16 * (c[0] + c[4]) - (21 * c[2] + 9 * c[6]);
        const T e1 = 16 * (c[0] - c[4]) + (9 * c[2] - 21 * c[6]);
        const T e2 = 16 * (c[0] - c[4]) - (9 * c[2] - 21 * c[6]);
        const T a = (16 * c[1] + 11 * (c[3] + c[5])) >> 4;
        const T d = (16 * c[1] - 11 * (c[3] + c[5])) >> 4;
        const T b = (16 * c[7] + 11 * (c[3] - c[5])) >> 4;
        const T e = (11 * (c[3] - c[5]) - 16 * c[7]) >> 4;
        const T o1 = 27 * a - 4 * (a - b);
        // The term of outputs 3 and 4 mirrors o1 (a and -b swapped).
        const T o2 = 4 * (a + b) - 27 * b;
        const T o3 = 31 * d - 13 * (d - e);
        const T o4 = 13 * (d - e) - 6 * e;
        ws[0 * 8 + col] = e0 + o1;
        ws[7 * 8 + col] = e0 - o1;
        ws[1 * 8 + col] = e1 + o3;
        ws[6 * 8 + col] = e1 - o3;
        ws[2 * 8 + col] = e2 + o4;
        ws[5 * 8 + col] = e2 - o4;
        ws[3 * 8 + col] = e3 + o2;
        ws[4 * 8 + col] = e3 - o2;
    }
    for (int row = 0; row < 8; ++row) {
        const T* w = ws + row * 8;
        const T p = 30 * (w[2] >> 4) - 9 * ((w[2] - w[6]) >> 4);
        const T qq = 9 * ((w[2] - w[6]) >> 4) - 12 * (w[6] >> 4);
        const T e0 = (w[0] + w[4] + p) >> 4;
        const T e3 = (w[0] + w[4] - p) >> 4;
        const T e1 = (w[0] - w[4] + qq) >> 4;
        const T e2 = (w[0] - w[4] - qq) >> 4;
        const T sum35 = (w[3] + w[5]) >> 4;
        const T dif35 = (w[3] - w[5]) >> 4;
        const T a = (w[1] + 11 * sum35) >> 4;
        const T d = (w[1] - 11 * sum35) >> 4;
        const T b = (w[7] + 11 * dif35) >> 4;
        const T e = (11 * dif35 - w[7]) >> 4;
        const T o1 = (27 * a - 4 * (a - b)) >> 4;
        const T o2 = (4 * (a + b) - 27 * b) >> 4;
        const T o3 = (31 * d - 13 * (d - e)) >> 4;
        const T o4 = (13 * (d - e) - 6 * e) >> 4;
        uint8_t* o = out + row * stride;
        o[0] = sample(e0 + o1);
        o[7] = sample(e0 - o1);
        o[1] = sample(e1 + o3);
        o[6] = sample(e1 - o3);
        o[2] = sample(e2 + o4);
        o[5] = sample(e2 - o4);
        o[3] = sample(e3 + o2);
        o[4] = sample(e3 - o2);
    }
}

} // namespace

void JpgThumb::idct(const int16_t* blk, const int32_t* q, uint8_t* out, ptrdiff_t stride) const
{
    int ac = 0, qmax = 0;
    for (int i = 1; i < 64; ++i)
        ac = std::max(ac, blk[i] < 0 ? -int(blk[i]) : int(blk[i]));
    if (ac == 0) {
        int64_t i = (static_cast<int64_t>(blk[0]) * q[0] + 3076) >> 3;
        i = i < 0 ? 0 : (i > 767 ? 767 : i);
        for (int r = 0; r < 8; ++r)
            std::memset(out + r * stride, clamp_[i], 8);
        return;
    }
    for (int i = 0; i < 64; ++i)
        qmax = std::max(qmax, q[i]);
    const int64_t largest = static_cast<int64_t>(std::max(ac, std::abs(int(blk[0])))) * qmax;
    // Below 2^20 every intermediate stays under 2^31.
    if (largest < (int64_t(1) << 20))
        idctBlock<int32_t>(blk, q, out, stride, clamp_);
    else
        idctBlock<int64_t>(blk, q, out, stride, clamp_);
}

namespace {

// One output row of colour pixels; chroma halved horizontally when BS or CS.
template <int BS, int CS, int RI>
void colourRow(uint8_t* dst, int32_t cols, const uint8_t* y, const uint8_t* cb, const uint8_t* cr,
               const int16_t* crR, const int16_t* cbG, const int16_t* crG, const int16_t* cbB,
               const uint8_t* clamp)
{
    for (int32_t x = 0; x < cols; ++x, dst += 4) {
        const int yy = y[x];
        const int vb = cb[x >> BS], vr = cr[x >> CS];
        dst[RI] = clamp[yy + crR[vr]];
        dst[1] = clamp[yy + ((cbG[vb] - crG[vr]) >> 7)];
        dst[2 - RI] = clamp[yy + cbB[vb]];
        dst[3] = 255;
    }
}

using ColourRow = void (*)(uint8_t*, int32_t, const uint8_t*, const uint8_t*, const uint8_t*,
                           const int16_t*, const int16_t*, const int16_t*, const int16_t*, const uint8_t*);

constexpr ColourRow kColourRows[2][2][2] = {
    {{colourRow<0, 0, 0>, colourRow<0, 0, 2>}, {colourRow<0, 1, 0>, colourRow<0, 1, 2>}},
    {{colourRow<1, 0, 0>, colourRow<1, 0, 2>}, {colourRow<1, 1, 0>, colourRow<1, 1, 2>}},
};

} // namespace

void JpgThumb::emitStrip()
{
    const int32_t rows = 8 * vmax_;
    const int32_t cols = std::min(width_, outW_);
    for (int32_t r = 0; r < rows && outRow_ < height_; ++r, ++outRow_) {
        if (outRow_ >= outH_)
            continue;
        uint8_t* dst = row0_ + stride_ * static_cast<ptrdiff_t>(outRow_);
        const uint8_t* y = strip_ + static_cast<ptrdiff_t>(r) * planeRow_;
        if (ncomp_ == 1) {
            for (int32_t x = 0; x < cols; ++x, dst += 4) {
                dst[0] = dst[1] = dst[2] = y[x];
                dst[3] = 255;
            }
            continue;
        }
        const Comp& b = comp_[1];
        const Comp& c = comp_[2];
        const uint8_t* cb = strip_ + static_cast<ptrdiff_t>(16 + (b.v == vmax_ ? r : r / 2)) * planeRow_;
        const uint8_t* cr = strip_ + static_cast<ptrdiff_t>(32 + (c.v == vmax_ ? r : r / 2)) * planeRow_;
        // Order 1 puts red at byte 2 (B, G, R, 255), order 0 at byte 0.
        kColourRows[b.h == hmax_ ? 0 : 1][c.h == hmax_ ? 0 : 1][order_ != 0 ? 1 : 0](
            dst, cols, y, cb, cr, crR_, cbG_, crG_, cbB_, clamp_ + 256);
    }
}

void JpgThumb::finalPass()
{
    outRow_ = 0;
    for (int ci = 0; ci < ncomp_; ++ci)
        if (!comp_[ci].coef)
            std::memset(strip_ + static_cast<ptrdiff_t>(16 * ci) * planeRow_, 0, static_cast<size_t>(16) * planeRow_);
    const int32_t nmx = ceilDiv(width_, 8 * hmax_), nmy = ceilDiv(height_, 8 * vmax_);
    for (int32_t my = 0; my < nmy; ++my) {
        for (int32_t mx = 0; mx < nmx; ++mx) {
            for (int ci = 0; ci < ncomp_; ++ci) {
                const Comp& c = comp_[ci];
                if (!c.coef)
                    continue;
                for (int v = 0; v < c.v; ++v) {
                    for (int h = 0; h < c.h; ++h) {
                        const int32_t bx = mx * c.h + h, by = my * c.v + v;
                        if (bx >= c.bw || by >= c.bh)
                            continue;
                        const int16_t* blk = c.coef + (static_cast<ptrdiff_t>(by) * c.bw + bx) * 64;
                        uint8_t* out = strip_ + static_cast<ptrdiff_t>(16 * ci + 8 * v) * planeRow_ + bx * 8;
                        idct(blk, quant_[c.tq], out, planeRow_);
                    }
                }
            }
        }
        emitStrip();
    }
}

// ---------------------------------------------------------------------------
// Entry points

int JpgThumb::decode(uint8_t* row0, ptrdiff_t stride, int32_t width, int32_t height,
                     const uint8_t* data, int64_t length, int order)
{
    row0_ = row0;
    stride_ = stride;
    outW_ = row0 ? std::max(0, width) : 0;
    outH_ = row0 ? std::max(0, height) : 0;
    order_ = order;
    data_ = data;
    len_ = data ? std::max<int64_t>(0, length) : 0;
    pos_ = 0;
    eod_ = false;
    bits_ = 0;
    bitCount_ = 0;
    haveFrame_ = false;
    buffered_ = false;
    scans_ = 0;
    restartInterval_ = 0;
    releaseCoefs();
    std::memset(quant_, 0, sizeof quant_);
    for (int i = 0; i < 4; ++i)
        dc_[i].count = ac_[i].count = ac_[i].firstLong = dc_[i].firstLong = 0;
    for (Huff& t : ac_)
        std::memset(t.fast, 0, sizeof t.fast);

    auto finish = [this]() {
        if (haveFrame_ && buffered_)
            finalPass();
        return 1;
    };
    for (;;) {
        int b;
        do {
            if (!readByte(b))
                return finish();
        } while (b != 0xFF);
        do {
            if (!readByte(b))
                return finish();
        } while (b == 0xFF);
        switch (b) {
        case 0xC0:
        case 0xC1:
        case 0xC2: {
            if (haveFrame_)
                return 1;
            const Seg s = frameHeader(b);
            if (s == Seg::bad)
                return 0;
            if (s == Seg::stop)
                return 1;
            break;
        }
        case 0xC4:
            if (huffTables() != Seg::ok)
                return finish();
            break;
        case 0xDB:
            if (quantTables() != Seg::ok)
                return finish();
            break;
        case 0xDD: {
            int skip, interval;
            if (!readWord(skip) || !readWord(interval))
                return finish();
            restartInterval_ = interval;
            break;
        }
        case 0xDA:
            if (scanHeader() != Seg::ok)
                return finish();
            decodeScan();
            if (eod_)
                return finish();
            break;
        case 0xD9:
            return finish();
        case 0x01:
        case 0xD0: case 0xD1: case 0xD2: case 0xD3:
        case 0xD4: case 0xD5: case 0xD6: case 0xD7:
        case 0xD8:
            break;
        default:
            if (!skipSegment())
                return finish();
            break;
        }
    }
}

bool JpgThumb::frameSize(BufRd& rd, int64_t pos, int32_t& width, int32_t& height, int32_t& bits)
{
    width = height = bits = 0;
    bool found = false;
    try {
        rd.seek(pos, 0);
        for (;;) {
            int b = rd.getByte();
            if (b != 0xFF)
                continue;
            do
                b = rd.getByte();
            while (b == 0xFF);
            if (b == 0xD8 || b == 0x01 || (b >= 0xD0 && b <= 0xD7))
                continue;
            if (b == 0xD9)
                break;
            if (b == 0xC0 || b == 0xC1 || b == 0xC2) {
                rd.getWord();
                if (rd.getByte() != 8)
                    break;
                const int h = rd.getWord();
                const int w = rd.getWord();
                const int n = rd.getByte();
                if (w < 1 || h < 1)
                    break;
                width = w;
                height = h;
                bits = n == 1 ? 8 : 24;
                found = true;
                break;
            }
            const int length = rd.getWord();
            if (length < 2)
                break;
            rd.seek(length - 2, 1);
        }
    } catch (const iXERR&) {
        width = height = bits = 0;
        found = false;
    }
    try {
        rd.seek(pos, 0);
    } catch (const iXERR&) {
    }
    return found;
}

/*
 * Owns raw memory blocks and does the rectangle arithmetic for placing and scaling pictures. An
 * empty block object holds a null pointer and zero sizes. HeapBuf passes an allocation failure on
 * as an error, while LineBuf retries with less memory. The changing rectangle methods work in
 * place and return the object itself; fitSize and sizeForArea leave it untouched when a size is
 * too small to scale.
 */
#include "imagelib/core/Codec.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

HeapBuf::~HeapBuf() { free(); }

// The old block goes first, so its contents are lost even when the new request raises. A count or
// element size below 1 only empties the object and returns null.
uint8_t* HeapBuf::alloc(int64_t n, int64_t elemSize)
{
    free();
    if (n > 0 && elemSize > 0) {
        int64_t bytes = tarv::checkedMul(n, elemSize);
        ptr_ = static_cast<uint8_t*>(tvAlloc(static_cast<size_t>(bytes)));
        count_ = n;
        bytes_ = bytes;
        std::memset(ptr_, 0, static_cast<size_t>(bytes));
    }
    return ptr_;
}

int64_t HeapBuf::free()
{
    int64_t n = count_;
    tvFree(ptr_);
    ptr_ = nullptr;
    count_ = bytes_ = 0;
    return n;
}

uint8_t* HeapBuf::fill(uint8_t value)
{
    if (!ptr_)
        return nullptr;
    std::memset(ptr_, value, static_cast<size_t>(bytes_));
    return ptr_;
}

LineBuf::~LineBuf() { release(); }

int64_t LineBuf::reserve(int64_t size, int64_t, int64_t step)
{
    // A block of the requested size is kept with its old contents. One obtained by stepping down
    // has another size, so asking for the full size again starts afresh.
    if (ptr_ && size == size_)
        return size_;
    release();
    if (size <= 0)
        return 0;
    // Size 100 with step 40 tries 100, 60 and 20 bytes, then gives up.
    while (size > 0) {
        if (void* p = tvTryAlloc(static_cast<size_t>(size))) {
            ptr_ = static_cast<uint8_t*>(p);
            size_ = size;
            return size;
        }
        if (step <= 0)
            break;
        size -= step;
    }
    return 0;
}

int64_t LineBuf::release()
{
    int64_t n = size_;
    tvFree(ptr_);
    ptr_ = nullptr;
    size_ = 0;
    return n;
}

W32Rect& W32Rect::operator&=(const W32Rect& o)
{
    if (empty() || o.empty())
        return *this;
    if (left < o.right && right > o.left && top < o.bottom && bottom > o.top) {
        top = std::max(top, o.top);
        bottom = std::min(bottom, o.bottom);
        left = std::max(left, o.left);
        right = std::min(right, o.right);
    } else {
        left = top = bottom = 0;
    }
    return *this;
}

W32Rect W32Rect::operator&(const W32Rect& o) const
{
    W32Rect r(*this);
    r &= o;
    return r;
}

W32Rect& W32Rect::operator-=(const Point& p)
{
    left -= p.x;
    right -= p.x;
    top -= p.y;
    bottom -= p.y;
    return *this;
}

W32Rect& W32Rect::fitSize(const W32Rect& picture, int enlarge)
{
    using tarv::MulDiv;
    int64_t pw64 = int64_t(picture.right) - picture.left, ph64 = int64_t(picture.bottom) - picture.top;
    int64_t bw64 = int64_t(right) - left, bh64 = int64_t(bottom) - top;
    if (pw64 < 1 || ph64 < 1 || bw64 < 1 || bh64 < 1 || pw64 > INT32_MAX || ph64 > INT32_MAX ||
        bw64 > INT32_MAX || bh64 > INT32_MAX)
        return *this;   // nothing sensible to fit: keep the box
    int32_t pw = int32_t(pw64), ph = int32_t(ph64), bw = int32_t(bw64), bh = int32_t(bh64);
    if (pw == bw && ph == bh)
        return *this;
    // Scales by the picture's shorter side, which may overshoot: 50x40 in a 100x100 box becomes
    // 125x100, and the shrinking below brings it to 100x80.
    if (enlarge && pw < bw && ph < bh) {
        int32_t s = pw > ph ? MulDiv(bh, 10000, ph) : MulDiv(bw, 10000, pw);
        ph = MulDiv(ph, s, 10000);
        pw = MulDiv(pw, s, 10000);
        if (pw < 1 || ph < 1)
            return *this;
    }
    int32_t s = 10000;
    int32_t l = left + (bw - pw) / 2, r = l + pw;
    // Halving truncates toward zero, so a picture one pixel too wide gives l == left and only r
    // shows it.
    if (l < left || r > right)
        s = MulDiv(bw, 10000, pw);
    int32_t h2 = MulDiv(ph, s, 10000);
    if (h2 < 1)
        return *this;
    int32_t t = top + (bh - h2) / 2, b = t + h2;
    // The two factors multiply: 200x200 in a 100x50 box gets 5000 from the width, leaving h2 =
    // 100, then 5000 again from the height, so s = 2500 and the result is 50x50.
    if (t < top || b > bottom)
        s = MulDiv(s, MulDiv(bh, 10000, h2), 10000);
    if (s < 10000) {
        int32_t w = std::max(1, MulDiv(pw, s, 10000)), h = std::max(1, MulDiv(ph, s, 10000));
        l = left + (bw - w) / 2;
        r = l + w;
        t = top + (bh - h) / 2;
        b = t + h;
    }
    left = l;
    top = t;
    right = r;
    bottom = b;
    return *this;
}

W32Rect& W32Rect::sizeForArea(int64_t budget)
{
    double w = double(int64_t(right) - left), h = double(int64_t(bottom) - top);
    if (w < 1 || h < 1 || budget < 1)
        return *this;
    double A = double(budget);
    int64_t W, H;
    // The shorter side is rounded first and the longer one derived from it: 200x100 with a budget
    // of 10000 gives H = 71 and W = 142.
    if (w >= h) {
        double r = w / h;
        H = std::max<int64_t>(1, int64_t(std::sqrt(A / r) + 0.5));
        W = std::max<int64_t>(1, int64_t(double(H) * r + 0.5));
    } else {
        double r = h / w;
        W = std::max<int64_t>(1, int64_t(std::sqrt(A / r) + 0.5));
        H = std::max<int64_t>(1, int64_t(double(W) * r + 0.5));
    }
    left = top = 0;
    right = int32_t(std::min<int64_t>(W, INT32_MAX));
    bottom = int32_t(std::min<int64_t>(H, INT32_MAX));
    return *this;
}

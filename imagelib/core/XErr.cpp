/*
 * Turns error codes into message texts and guards the library's memory requests. An error object
 * takes the caller's text if there is one and otherwise asks the table its class uses, so the same
 * code can read differently per class. tvAllocZero builds on tvAlloc and that on tvTryAlloc, where
 * the block limit and the failure countdown apply; a refusal comes back up as iXERR 1000. Both
 * settings are process-wide atomics.
 */
#include "imagelib/core/XErr.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Twain.h"

const char* xerrGeneralText(int32_t code)
{
    switch (code) {
    case 1000: return "メモリが不足しています。";
    case 1001: return "プログラムの実行エラーが発生しました。";
    case 1002: return "処理が中断されました。";
    default: return nullptr;
    }
}

const char* xerrFileText(int32_t code)
{
    switch (code) {
    case 2000: return "ファイルのオープンに失敗しました。";
    case 2001: return "ファイルのオープンに失敗しました。\n書き込み禁止になっています。";
    case 2002: return "ファイルのオープンに失敗しました。";
    case 2003: return "読み込みに失敗しました。";
    case 2004: return "書き込みに失敗しました。";
    case 2005: return "ディスクの空き容量が足りません。";
    case 2006: return "Ｉ／Ｏエラーが発生しました。";
    default: return nullptr;
    }
}

const char* xerrFormatText(int32_t code)
{
    switch (code) {
    case 4000: return "このファイルは読み込めません。\n未対応のファイルです。";
    case 4001: return "このファイルは読み込めません。";
    case 4002: return "このファイルは読み込めません。";
    case 4003: return "このファイルは壊れている可能性があります。";
    default: return nullptr;
    }
}

// Codes 1000 to 1002 have their own wording here, so this table stands alone instead of following
// xerrGeneralText.
const char* xerrTwainText(int32_t code)
{
    switch (code) {
    case 1000: return "メモリが不足しているために、\nＴＷＡＩＮの読み込みに失敗しました。";
    case 1001: return "プログラムの実行エラーが発生しました。";
    case 1002: return "ＴＷＡＩＮの読み込みを中止しました。";
    case 7000: return "ＴＷＡＩＮの読み込みに失敗しました。";
    default: return nullptr;
    }
}

const char* xerrStandardText(int32_t code)
{
    if (const char* t = xerrGeneralText(code))
        return t;
    if (const char* t = xerrFileText(code))
        return t;
    return xerrFormatText(code);
}

iXERR::iXERR() : code_(0), msg_(nullptr) {}
iXERR::iXERR(int32_t code, const char* msg) : code_(code), msg_(msg ? msg : xerrGeneralText(code)) {}
iXERR::iXERR(const iXERR&) = default;
iXERR& iXERR::operator=(const iXERR&) = default;
iXERR::~iXERR() = default;
const char* iXERR::xmsg() const { return msg_; }
int32_t iXERR::xerr() const { return code_; }

// A general code such as 1000 without text gives a null message here, as Raw skips the base class
// lookup.
iFSIO::Err::Err(int32_t code, const char* msg) : iXERR(Raw{}, code, msg ? msg : xerrFileText(code)) {}
iFSIO::Err::~Err() = default;

iIMGIO::Err::Err(int32_t code, const char* msg) : iXERR(Raw{}, code, msg ? msg : xerrStandardText(code)) {}
iIMGIO::Err::~Err() = default;

// kErrSilent drops even a text the caller passed, so xmsg() answers null.
ImageLIB::Err::Err(int32_t code, const char* msg)
    : iXERR(Raw{}, code, code == kErrSilent ? nullptr : (msg ? msg : xerrStandardText(code)))
{
}
ImageLIB::Err::~Err() = default;

TwainLIB::Err::Err(int32_t code, const char* msg) : iXERR(Raw{}, code, msg ? msg : xerrTwainText(code)) {}
TwainLIB::Err::~Err() = default;

namespace {
std::atomic<int64_t> gMaxBlock{tarv::kMaxBlock};
std::atomic<int64_t> gFailAfter{0};

bool injectedFailure()
{
    int64_t n = gFailAfter.load();
    if (n <= 0)
        return false;
    // fetch_sub returns the old value, so just one thread sees 1 and fails. From 3, two requests
    // pass and the third fails. Racing threads may push the counter below 0, which the test above
    // reads as disabled.
    if (gFailAfter.fetch_sub(1) == 1)
        return true;
    return false;
}
} // namespace

void* tvTryAlloc(size_t bytes) noexcept
{
    // The limit comes first, so an oversized request does not use up the countdown.
    if (bytes > static_cast<uint64_t>(gMaxBlock.load()) || injectedFailure())
        return nullptr;
    // malloc(0) may return null, which tvAlloc would report as out of memory.
    return std::malloc(bytes ? bytes : 1);
}

void* tvAlloc(size_t bytes)
{
    void* p = tvTryAlloc(bytes);
    if (!p)
        throw iXERR(kErrMemory);
    return p;
}

void* tvAllocZero(size_t bytes)
{
    void* p = tvAlloc(bytes);
    std::memset(p, 0, bytes);
    return p;
}

void tvFree(void* p) noexcept { std::free(p); }

namespace tarv {

int64_t maxBlock() { return gMaxBlock.load(); }
void setMaxBlock(int64_t bytes) { gMaxBlock.store(bytes > 0 && bytes < kMaxBlock ? bytes : kMaxBlock); }
void failAllocationAfter(int64_t n) { gFailAfter.store(n > 0 ? n : 0); }

bool mulFits(int64_t a, int64_t b, int64_t& out)
{
    if (a < 0 || b < 0)
        return false;
    // On overflow out holds the wrapped product, so it counts only when the answer is true.
    if (__builtin_mul_overflow(a, b, &out))
        return false;
    return true;
}

int64_t checkedMul(int64_t a, int64_t b)
{
    int64_t r = 0;
    if (!mulFits(a, b, r) || r > maxBlock())
        throw iXERR(kErrMemory);
    return r;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    bool neg = (p < 0) != (c < 0);
    // Working on unsigned magnitudes makes rounding symmetric: 5 * 1 / 2 gives (5 + 1) / 2 = 3,
    // and -5 gives -3.
    uint64_t up = p < 0 ? uint64_t(-(p + 1)) + 1 : uint64_t(p);
    uint64_t uc = c < 0 ? uint64_t(-(int64_t(c))) : uint64_t(c);
    uint64_t q = (up + uc / 2) / uc;
    // A negative result may reach 2147483648, one more than a positive one.
    if (q > uint64_t(std::numeric_limits<int32_t>::max()) + (neg ? 1u : 0u))
        return -1;
    return neg ? static_cast<int32_t>(-static_cast<int64_t>(q)) : static_cast<int32_t>(q);
}

} // namespace tarv

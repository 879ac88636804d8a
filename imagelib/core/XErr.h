#pragma once
// The library's error base: thrown by value, caught as iXERR&. The message
// is never copied: it points at the caller's text or a constant table.
#include <cstddef>
#include <cstdint>

#include "imagelib/core/Export.h"

enum XErrCode : int32_t {
    kErrMemory = 1000,
    kErrInternal = 1001,
    kErrStopped = 1002,
    kErrOpen = 2000,
    kErrReadOnly = 2001,
    kErrOpen2 = 2002,
    kErrRead = 2003,
    kErrWrite = 2004,
    kErrDiskFull = 2005,
    kErrIO = 2006,
    kErrUnsupported = 4000,
    kErrNoFormat = 4001,
    kErrDamaged = 4002,
    kErrMaybeDamaged = 4003,
    kErrSilent = 6000,
    kErrScanner = 7000,
};

class TARVLIB_API iXERR {
public:
    iXERR();
    // A null message takes the general table's text (1000 to 1002).
    iXERR(int32_t code, const char* msg = nullptr);
    iXERR(const iXERR&);
    iXERR& operator=(const iXERR&);
    virtual ~iXERR();
    virtual const char* xmsg() const;
    virtual int32_t xerr() const;

protected:
    struct Raw {};
    iXERR(Raw, int32_t code, const char* msg) : code_(code), msg_(msg) {}

    int32_t code_;
    const char* msg_;
};

// Standard texts by table; null when the table has none for the code.
TARVLIB_API const char* xerrGeneralText(int32_t code);
TARVLIB_API const char* xerrFileText(int32_t code);
TARVLIB_API const char* xerrFormatText(int32_t code);
TARVLIB_API const char* xerrTwainText(int32_t code);
// General, file, then format table: the text of ImageLIB::Err and iIMGIO::Err.
TARVLIB_API const char* xerrStandardText(int32_t code);

// The library's allocation: never null, throws iXERR 1000. Blocks above
// kMaxBlock (lowered by tests and fuzzing) are refused the same way.
TARVLIB_API void* tvAlloc(size_t bytes);
TARVLIB_API void* tvAllocZero(size_t bytes);
TARVLIB_API void tvFree(void* p) noexcept;
// Like tvAlloc but answers null instead of throwing.
TARVLIB_API void* tvTryAlloc(size_t bytes) noexcept;

namespace tarv {
// The largest single block the library allocates.
TARVLIB_API int64_t maxBlock();
TARVLIB_API void setMaxBlock(int64_t bytes);   // tests and fuzzing
inline constexpr int64_t kMaxBlock = 2147483647;
// Test hook: the n-th allocation from now fails (0 disables).
TARVLIB_API void failAllocationAfter(int64_t n);

// Checked size arithmetic: throws iXERR 1000 on overflow or beyond maxBlock.
TARVLIB_API int64_t checkedMul(int64_t a, int64_t b);
// True and the product when a * b fits in int64_t and is >= 0.
TARVLIB_API bool mulFits(int64_t a, int64_t b, int64_t& out);

// Windows-style multiply-divide: 64-bit product, rounded half away from
// zero, -1 when the divisor is 0 or the result does not fit in 32 bits.
TARVLIB_API int32_t MulDiv(int32_t a, int32_t b, int32_t c);
} // namespace tarv


/*
 * Keeps a budget of unread bytes in front of another stream. The integer, byte and text readers
 * all go through read, which refuses a request beyond the budget before touching the inner stream.
 * The checks compare with what is left at that moment, so they belong after reading a count and
 * before using it.
 */
#include "ui/books/macro/MacroInArc.h"

#include <cstring>
#include <string>

#include "engine/tiles/Err.h"
#include "engine/tiles/String.h"
#include "ui/common/Cp932Text.h"

int32_t MacroInArc::read(void* buffer, int32_t count)
{
    if (count < 0 || count > left_)
        QV::throwError(QV::ErrStream);
    const int32_t r = in_.read(buffer, count);
    left_ -= count;
    return r;
}

int32_t MacroInArc::write(const void*, int32_t) { QV::throwError(QV::ErrStream); }

int32_t MacroInArc::readInt32()
{
    uint8_t b[4];
    read(b, 4);
    return static_cast<int32_t>(QV::loadLE32(b));
}

uint8_t MacroInArc::readByte()
{
    uint8_t b;
    read(&b, 1);
    return b;
}

void MacroInArc::checkCount(int32_t count, int64_t smallest) const
{
    // Dividing avoids an overflowing product: with 100 bytes left and records of at least 40, a
    // count of 2 passes and 3 raises.
    if (count < 0 || static_cast<int64_t>(count) > left_ / smallest)
        QV::throwError(QV::ErrStream);
}

void MacroInArc::checkLength(int32_t length, int64_t limit) const
{
    if (length < 0 || length > left_ || length > limit)
        QV::throwError(QV::ErrStream);
}

void MacroInArc::readText(QV::String& out)
{
    const int32_t n = readInt32();
    checkLength(n, left_);
    if (n == 0) {
        out.assign(nullptr);
        return;
    }
    // Short texts (nearly all) need no buffer from the heap.
    char small[256];
    std::string large;
    char* bytes = small;
    // A text without a NUL needs one byte more than n: 255 bytes still fit in small, 256 go to the
    // heap.
    if (n >= static_cast<int32_t>(sizeof small)) {
        large.resize(static_cast<size_t>(n) + 1);
        bytes = large.data();
    }
    read(bytes, n);
    const void* nul = std::memchr(bytes, 0, static_cast<size_t>(n));
    size_t len = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : static_cast<size_t>(n);
    bytes[books::cp932WholeLength(bytes, len)] = '\0';
    out.assign(bytes);
}

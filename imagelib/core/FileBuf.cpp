/*
 * Keeps strings laid end to end in one buffer, the first a folder and the rest names, with an
 * empty string closing the list. operator() counts the names and clears the output; operator[]
 * builds one full path in current_. Scans are bounded by capacity_, so a list without its closing
 * zero is not read past the end. The pointer operator[] returns points at a member that the next
 * call overwrites.
 */
#include <cstring>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Text.h"

namespace {
// Length of the string at p, bounded by end; -1 when it runs past the end.
int64_t boundedLen(const char* p, const char* end)
{
    const void* z = std::memchr(p, 0, static_cast<size_t>(end - p));
    return z ? static_cast<const char*>(z) - p : -1;
}
} // namespace

ImageLIB::FileBuf::FileBuf(int32_t size)
{
    if (size >= 1) {
        list_ = static_cast<char*>(tvAlloc(static_cast<size_t>(size)));
        capacity_ = size;
    }
}

ImageLIB::FileBuf::~FileBuf() { tvFree(list_); }

bool ImageLIB::FileBuf::reset(int32_t size)
{
    if (size < 1)
        return false;
    auto* p = static_cast<char*>(tvTryAlloc(static_cast<size_t>(size)));
    // The old list is freed only once the new one exists, so a failed reset leaves the object as
    // it was.
    if (!p)
        return false;
    std::memset(p, 0, static_cast<size_t>(size));
    tvFree(list_);
    list_ = p;
    capacity_ = size;
    count_ = 0;
    return true;
}

int ImageLIB::FileBuf::num() const
{
    if (!list_ || capacity_ < 1)
        return 0;
    const char* p = list_;
    const char* end = list_ + capacity_;
    int n = 0;
    while (p < end && *p) {
        int64_t len = boundedLen(p, end);
        if (len < 0)
            break;
        ++n;
        p += len + 1;
    }
    // The folder is not counted: a folder and two names make n 3 and the result 2, while a lone
    // string gives 0.
    return n > 1 ? n - 1 : 0;
}

int ImageLIB::FileBuf::operator()()
{
    count_ = num();
    std::memset(current_, 0, sizeof current_);
    return count_;
}

const char* ImageLIB::FileBuf::operator[](int i)
{
    if (count_ == 0)
        (*this)();
    std::memset(current_, 0, sizeof current_);
    if (!list_ || capacity_ < 1)
        return current_;
    const char* end = list_ + capacity_;
    auto copyOut = [&](const char* s) {
        int64_t len = boundedLen(s, end);
        if (len >= 0 && len < static_cast<int64_t>(sizeof current_))
            std::memcpy(current_, s, static_cast<size_t>(len));
    };
    if (count_ <= 1) {
        copyOut(list_);
        return current_;
    }
    if (i < 0 || i >= count_)
        return current_;
    const char* p = list_;
    // One extra step passes the folder, so i 0 lands on the second string.
    for (int k = 0; k < i + 1; ++k) {
        int64_t skip = boundedLen(p, end);
        if (skip < 0 || p + skip + 1 >= end)
            return current_;
        p += skip + 1;
    }
    int64_t len = boundedLen(p, end);
    if (len < 0 || len >= static_cast<int64_t>(sizeof current_))
        return current_;
    bool hasSep = false;
    for (int64_t k = 0; k < len;) {
        unsigned char c = static_cast<unsigned char>(p[k]);
        // The second byte of a double-byte character can equal a backslash, so such pairs are
        // skipped whole.
        if (isLeadByte(c) && k + 1 < len) {
            k += 2;
            continue;
        }
        if (c == '\\' || c == '/')
            hasSep = true;
        ++k;
    }
    if (hasSep) {
        copyOut(p);
    } else {
        PathBuf joined(list_, p);
        if (joined.ok())
            std::memcpy(current_, joined.c_str(), std::strlen(joined.c_str()));
    }
    return current_;
}

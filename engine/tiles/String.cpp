/*
 * Makes each String own its own copy of the text: the constructors and the assignment operator go
 * through assign, which replaces pointer and counts together.
 */
#include "engine/tiles/String.h"

#include <cstring>

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Memory.h"

namespace QV {

String::String(const char* text) { assign(text); }

String::String(const String& other) { assign(other.text_); }

String& String::operator=(const String& other)
{
    if (this != &other)
        assign(other.text_);
    return *this;
}

String::~String() { memFree(text_); }

void String::assign(const char* text)
{
    char* fresh = nullptr;
    // The zero is counted, so "abc" gives 4 and "" gives 1; null alone leaves 0.
    int n = 0;
    if (text) {
        size_t len = std::strlen(text) + 1;
        fresh = static_cast<char*>(memAlloc(len));
        std::memcpy(fresh, text, len);
        n = static_cast<int>(len);
    }
    memFree(text_);
    text_ = fresh;
    length_ = capacity_ = n;
}

void String::write(ARCBase& archive) const
{
    writeI32(archive, length_);
    if (length_ > 0)
        archive.write(text_, length_);
}

} // namespace QV

#pragma once
// An owned, zero-terminated text; its storage comes from the engine allocator.

namespace QV {

class ARCBase;

class String {
public:
    String() noexcept = default;
    String(const char* text);   // null gives the empty string
    String(const String& other);
    String& operator=(const String& other);
    ~String();

    // Replaces the text by a copy (the old one freed afterwards, so the
    // source may be this string's own text); null empties the string.
    void assign(const char* text);

    // The length with the zero as 4 bytes, then the text with its zero.
    void write(ARCBase& archive) const;

    const char* text() const { return text_; }
    int length() const { return length_; }       // bytes including the zero, 0 when empty
    int capacity() const { return capacity_; }

private:
    char* text_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
};

} // namespace QV

#pragma once
// A dialog template written in code, for the framework's own boxes and bars
// (programs link none of the framework's resources). Texts are CP932 and
// stored as UTF-16, as the system reads them.
#include <windows.h>

#include <vector>

namespace fw {
class DialogTemplate {
public:
    static constexpr WORD kButton = 0x0080;
    static constexpr WORD kStatic = 0x0082;

    // The header first (with a 9-point "MS UI Gothic"), then `items` items.
    void Dialog(DWORD style, short cx, short cy, const char* caption, int items);
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const char* text);
    const void* Data() const { return m_words.data(); }
    size_t Size() const { return m_words.size() * sizeof(WORD); }

private:
    void Align4();
    void Word(WORD w) { m_words.push_back(w); }
    void Dword(DWORD d);
    void Text(const char* text);
    std::vector<WORD> m_words;
};
} // namespace fw

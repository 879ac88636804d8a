/*
 * Builds a dialog template in memory as a run of 16-bit words: Dialog writes the header, then each
 * Item call appends one control. The item count goes into the header up front, so it must match
 * the Item calls that follow.
 */
#include "framework/DialogTemplate.h"

#include <string>

namespace fw {
void DialogTemplate::Dialog(DWORD style, short cx, short cy, const char* caption, int items)
{
    Align4();
    Dword(style | DS_SETFONT);
    Dword(0);
    Word(WORD(items));
    Word(0);
    Word(0);
    Word(WORD(cx));
    Word(WORD(cy));
    Word(0);   // no menu
    Word(0);   // the dialog class
    Text(caption);
    Word(9);
    Text("MS UI Gothic");
}

void DialogTemplate::Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const char* text)
{
    Align4();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    Word(WORD(x));
    Word(WORD(y));
    Word(WORD(cx));
    Word(WORD(cy));
    Word(id);
    Word(0xFFFF);
    Word(cls);
    Text(text);
    Word(0);   // no creation data
}

void DialogTemplate::Align4()
{
    // The system expects each item on a 4-byte boundary: after 5 words (10 bytes) one zero word is
    // added.
    while ((m_words.size() * sizeof(WORD)) % 4)
        m_words.push_back(0);
}

void DialogTemplate::Dword(DWORD d)
{
    m_words.push_back(LOWORD(d));
    m_words.push_back(HIWORD(d));
}

void DialogTemplate::Text(const char* text)
{
    // Passing -1 counts the terminator too, so the stored string ends itself.
    int n = ::MultiByteToWideChar(932, 0, text ? text : "", -1, nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 1), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(932, 0, text, -1, w.data(), n);
    for (wchar_t c : w)
        m_words.push_back(WORD(c));
}
} // namespace fw

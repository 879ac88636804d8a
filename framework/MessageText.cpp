/*
 * Breaks text to a pixel width measured with the font selected in the device context. Fit splits
 * the text at its line feeds, picks a limit for each line and leaves the breaking to fitLine.
 * ForBox supplies the message box font and both limits, then calls Fit.
 */
#include "framework/MessageText.h"

#include "framework/String.h"

#include <cstring>

namespace fw {
namespace {
int widthOf(HDC dc, const char* text, size_t length)
{
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text, int(length), &size);
    return int(size.cx);
}

// Appends line to out, broken where it is wider than maxWidth.
void fitLine(std::string line, HDC dc, int maxWidth, std::string& out)
{
    while (widthOf(dc, line.data(), line.size()) > maxWidth) {
        size_t fit = 0;
        size_t afterSeparator = 0;
        for (size_t i = 0; i < line.size();) {
            const size_t n = IsLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
            // The first character is taken even when it alone is too wide, so each pass removes
            // something and the loop ends.
            if (fit > 0 && widthOf(dc, line.data(), i + n) > maxWidth)
                break;
            i += n;
            fit = i;
            if (n == 1 && line[i - 1] == '\\')
                afterSeparator = i;
        }
        // Both are byte offsets. With fit at 40, a separator ending at 25 is used, but one at 15
        // would leave too short a line and the cut falls at 40.
        const size_t cut = afterSeparator > fit / 2 ? afterSeparator : fit;
        if (cut >= line.size())
            break;
        out.append(line, 0, cut);
        out += '\n';
        line.erase(0, cut);
    }
    out += line;
}

// Whether a line names a path: a '\\' of its own, not a trail byte.
bool holdsSeparator(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size())
            ++i;
        else if (line[i] == '\\')
            return true;
    }
    return false;
}
} // namespace

std::string MessageText::Fit(const char* text, HDC dc, int maxWidth, int pathWidth)
{
    std::string out;
    if (!text)
        return out;
    for (const char* p = text;;) {
        const char* end = std::strchr(p, '\n');
        const size_t length = end ? size_t(end - p) : std::strlen(p);
        std::string line(p, length);
        // A pathWidth of 0 means no separate limit for paths.
        const bool path = pathWidth > 0 && pathWidth < maxWidth && holdsSeparator(line);
        fitLine(std::move(line), dc, path ? pathWidth : maxWidth, out);
        if (!end)
            break;
        out += '\n';
        p = end + 1;
    }
    return out;
}

int MessageText::BoxTextWidth(HDC dc)
{
    // A dialog unit across is a quarter of the font's average letter.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Adding 26, half the letter count, rounds to nearest: 340 pixels give 366 / 52 = 7, and a box
    // width of 176 * 7 / 4 = 308.
    const int average = (widthOf(dc, letters, 52) + 26) / 52;
    return ::MulDiv(kBoxTextUnits, average > 0 ? average : 1, 4);
}

std::string MessageText::ForBox(const char* text)
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT font = nullptr;
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = ::CreateFontIndirectA(&metrics.lfMessageFont);
    HDC dc = ::GetDC(nullptr);
    // Without a font of its own, the text is measured with the context's default one.
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    const std::string fitted = Fit(text, dc, ::GetSystemMetrics(SM_CXSCREEN) / 2, BoxTextWidth(dc));
    // The font must be out of the context before it is deleted below.
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    if (font)
        ::DeleteObject(font);
    return fitted;
}
} // namespace fw

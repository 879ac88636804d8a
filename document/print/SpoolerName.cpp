#include "document/print/SpoolerName.h"

namespace printlayout {

namespace {

bool cp932Lead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace

std::string spoolerDocumentName(const char* title, size_t maxBytes)
{
    std::string out;
    if (!title)
        return out;
    for (size_t i = 0; title[i];) {
        // A lead byte without its trail byte ends the text.
        const size_t len = cp932Lead(static_cast<unsigned char>(title[i])) ? 2 : 1;
        if (len == 2 && !title[i + 1])
            break;
        if (out.size() + len > maxBytes)
            break;
        out.append(title + i, len);
        i += len;
    }
    return out;
}

} // namespace printlayout

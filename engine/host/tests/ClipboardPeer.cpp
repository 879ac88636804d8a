// The other program of the clipboard tests:
//   peer read FILE   writes the clipboard's CF_DIB to FILE (2: none)
//   peer put FILE    puts FILE's bytes on the clipboard as CF_DIB
//   peer open        opens and closes the clipboard once (3: refused)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    if (!::OpenClipboard(nullptr))
        return 3;
    int rc = 0;
    if (std::strcmp(argv[1], "read") == 0 && argc > 2) {
        HGLOBAL h = ::GetClipboardData(CF_DIB);
        if (!h) {
            rc = 2;
        } else {
            const void* p = ::GlobalLock(h);
            FILE* f = std::fopen(argv[2], "wb");
            if (!p || !f || std::fwrite(p, 1, ::GlobalSize(h), f) != ::GlobalSize(h))
                rc = 4;
            if (f)
                std::fclose(f);
            if (p)
                ::GlobalUnlock(h);
        }
    } else if (std::strcmp(argv[1], "put") == 0 && argc > 2) {
        FILE* f = std::fopen(argv[2], "rb");
        std::vector<char> bytes;
        if (f) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                bytes.insert(bytes.end(), buf, buf + n);
            std::fclose(f);
        }
        HGLOBAL h = bytes.empty() ? nullptr : ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (!h) {
            rc = 4;
        } else {
            std::memcpy(::GlobalLock(h), bytes.data(), bytes.size());
            ::GlobalUnlock(h);
            ::EmptyClipboard();
            if (!::SetClipboardData(CF_DIB, h)) {
                ::GlobalFree(h);
                rc = 4;
            }
        }
    }
    ::CloseClipboard();
    return rc;
}

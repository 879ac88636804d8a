// Looks into the running program from the same Wine desktop:
//   titles FILE  writes the titles of the main window's document windows
//   close        asks the main window to close
// Answers 1 when there is no main window titled "Tarvelin".
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

HWND findMain()
{
    return ::FindWindowA(nullptr, "Tarvelin");
}

struct Listing {
    HWND client;
    std::FILE* out;
};

BOOL CALLBACK printChild(HWND wnd, LPARAM param)
{
    auto* listing = reinterpret_cast<Listing*>(param);
    if (::GetParent(wnd) != listing->client)
        return TRUE;
    char title[512] = {};
    ::GetWindowTextA(wnd, title, sizeof title);
    std::fprintf(listing->out, "%s\n", title);
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    HWND main = findMain();
    if (!main)
        return 1;
    if (std::strcmp(argv[1], "close") == 0) {
        ::PostMessageA(main, WM_CLOSE, 0, 0);
        return 0;
    }
    if (std::strcmp(argv[1], "titles") == 0 && argc > 2) {
        HWND client = ::FindWindowExA(main, nullptr, "MDIClient", nullptr);
        if (!client)
            return 1;
        // Written aside and renamed, so the script never reads half a list.
        const std::string part = std::string(argv[2]) + ".part";
        std::FILE* out = std::fopen(part.c_str(), "w");
        if (!out)
            return 2;
        Listing listing{client, out};
        ::EnumChildWindows(client, printChild, reinterpret_cast<LPARAM>(&listing));
        std::fclose(out);
        return ::MoveFileExA(part.c_str(), argv[2], MOVEFILE_REPLACE_EXISTING) ? 0 : 2;
    }
    return 2;
}

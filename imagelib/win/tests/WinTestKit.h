#pragma once
// Helpers of the Windows tests: a host that records message boxes, a
// folder of test files, and the dialog hook as a function object.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "imagelib/core/host.h"
#include "imagelib/win/QVFileDialog.h"

namespace wintest {

struct Box {
    std::string text, caption;
    int icon;
};

// Records message boxes; everything else goes to the host it replaced.
struct RecordingHost : tarv::Host {
    tarv::Host* prev;
    std::vector<Box> boxes;
    RecordingHost() : prev(tarv::setHost(this)) {}
    ~RecordingHost() override { tarv::setHost(prev); }
    void messageBox(const char* text, const char* caption, int icon) override
    {
        boxes.push_back(Box{text, caption, icon});
    }
    int screenDpi() override { return prev->screenDpi(); }
    bool fileFacts(const char* path, FileInfo_t& info) override { return prev->fileFacts(path, info); }
    FILE* openFile(const char* path, const char* mode) override { return prev->openFile(path, mode); }
    bool replaceFile(const char* s, const char* t) override { return prev->replaceFile(s, t); }
    void pumpMessages(int max) override { prev->pumpMessages(max); }
    const char* modulePath() override { return prev->modulePath(); }
};

// Runs what the test gives while the dialog is up.
inline std::function<void(QVFileDialog&, HWND)>& hookBody()
{
    static std::function<void(QVFileDialog&, HWND)> f;
    return f;
}

struct DialogHook {
    explicit DialogHook(std::function<void(QVFileDialog&, HWND)> body)
    {
        hookBody() = std::move(body);
        prev = QVFileDialog::setTestHook([](QVFileDialog& d, HWND sys) {
            auto f = hookBody();
            hookBody() = nullptr;   // once per dialog
            if (f)
                f(d, sys);
        });
    }
    ~DialogHook()
    {
        QVFileDialog::setTestHook(prev);
        hookBody() = nullptr;
    }
    QVFileDialog::TestHook prev;
};

// Dispatches everything waiting, as the dialog's own loop would.
inline void pump(HWND dlg)
{
    MSG m;
    for (int rounds = 0; rounds < 4; ++rounds) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!dlg || !IsDialogMessageA(dlg, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        Sleep(1);
    }
}

inline void click(HWND sys, int id)
{
    SendMessageA(GetDlgItem(sys, id), BM_CLICK, 0, 0);
}

// A folder of its own under the temporary folder, removed at the end.
struct TempDir {
    std::string path;
    explicit TempDir(const char* name)
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        path = std::string(tmp) + name;
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~TempDir()
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string n = fd.cFileName;
                if (n != "." && n != "..")
                    DeleteFileA((path + "\\" + n).c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(path.c_str());
    }
    std::string file(const std::string& name) const { return path + "\\" + name; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        FILE* f = std::fopen(file(name).c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
};

} // namespace wintest

#include "imagelib/core/ImageLIB.h"

namespace wintest {

// A picture computed on the fly: a colour ramp, with alpha when asked.
struct RampSource : iPIXIO {
    PixInfo_t info;
    uint32_t (*pixel)(int x, int y);
    RampSource(int w, int h, uint32_t (*fn)(int, int), bool alpha = false) : pixel(fn)
    {
        info.width = w;
        info.height = h;
        info.format = kPixTrue;
        info.pixBit = alpha ? 32 : 24;
        info.sampleBits = 8;
        info.samples = alpha ? 4 : 3;
        info.hasAlpha = alpha ? 1 : 0;
    }
    int getFormat(int, int, PixInfo_t& p) override
    {
        p = info;
        return 1;
    }
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override
    {
        for (int i = 0; i < count; ++i)
            buf[i] = RGB32_t::fromWord(pixel(x + i, y));
        flags = 0;
        return count;
    }
};

inline uint32_t ramp(int x, int y) { return 0xFF000000u | uint32_t(x & 255) | uint32_t(y & 255) << 8 | 0x400000u; }

// Saves a picture with the built-in formats; false on failure.
inline bool saveImage(const std::string& path, iPIXIO& source)
{
    try {
        ImageLIB lib;
        ImageLIB::FileIO none;
        return lib.save(path.c_str(), source, none, 1) == 1;
    } catch (...) {
        return false;
    }
}

} // namespace wintest

#pragma once
// A volume without room: the host tells the room left, and the stream's
// file takes no bytes. By default its writes fail without naming a cause,
// as a short write the system called a success does; with `namedCause`
// they fail as a stream open for reading only does (EBADF).
#include <cstdint>
#include <cstdio>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#endif

#include "imagelib/core/tests/ForwardingHost.h"

namespace tvtest {

struct NoRoomHost : ForwardingHost {
    int64_t room = 0;
    bool namedCause = false;
    FILE* openFile(const char* path, const char* mode) override
    {
        if (mode[0] != 'w')
            return prev->openFile(path, mode);
        if (FILE* made = std::fopen(path, "wb"))
            std::fclose(made);
        if (namedCause)
            return std::fopen(path, "rb");
        return takesNothing();
    }
    int64_t freeSpace(const char*) override { return room; }

private:
#if defined(_WIN32)
    // A pipe that nobody reads and that does not wait: a write takes what
    // fits, none once it is full, and the system reports success.
    std::vector<HANDLE> readers_;
    FILE* takesNothing()
    {
        char name[80];
        std::snprintf(name, sizeof name, "\\\\.\\pipe\\tvnoroom%lu_%p_%zu", GetCurrentProcessId(),
                      static_cast<void*>(this), readers_.size());
        HANDLE w = CreateNamedPipeA(name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 1, 1, 0, nullptr);
        if (w == INVALID_HANDLE_VALUE)
            return nullptr;
        readers_.push_back(CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        int fd = _open_osfhandle(reinterpret_cast<intptr_t>(w), 0);
        FILE* f = fd < 0 ? nullptr : _fdopen(fd, "wb");
        // Unbuffered unless the stream asks for a buffer: a pipe cannot
        // seek, so a writer that seeks meets the full volume first.
        if (f)
            std::setvbuf(f, nullptr, _IONBF, 0);
        return f;
    }

public:
    ~NoRoomHost() override
    {
        for (HANDLE h : readers_)
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
    }
#else
    static FILE* takesNothing()
    {
        cookie_io_functions_t io{};
        io.write = [](void*, const char*, size_t) -> ssize_t { return 0; };
        return fopencookie(nullptr, "w", io);
    }
#endif
};

}  // namespace tvtest

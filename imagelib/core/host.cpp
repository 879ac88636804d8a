/*
 * Supplies the portable platform layer and the switch that selects the active host. Callers go
 * through host(), which prefers the one installed by setHost and falls back to platformHost(). The
 * base class methods serve as defaults: boxes and message pumping do nothing, while file queries
 * use the C library and stat calls.
 */
#include "imagelib/core/host.h"

#include <sys/stat.h>
#if !defined(_WIN32)
#include <sys/statvfs.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarv {

Host::~Host() = default;
void Host::messageBox(const char*, const char*, int) {}
int Host::screenDpi() { return 96; }

bool Host::fileFacts(const char* path, FileInfo_t& info)
{
    // The strict limit leaves room in info.name for the terminating zero.
    if (!path || std::strlen(path) >= sizeof info.name)
        return false;
#if defined(_WIN32)
    struct _stat64 st;
    if (_stat64(path, &st) != 0)
        return false;
#else
    struct stat st;
    if (::stat(path, &st) != 0)
        return false;
#endif
    if (!S_ISREG(st.st_mode))
        return false;
    // info is first written here, so a refused path leaves it untouched.
    info.size = static_cast<int64_t>(st.st_size);
    info.attrib = (st.st_mode & S_IWUSR) ? 0 : 1;   // read-only bit
    info.created = static_cast<int64_t>(st.st_ctime);
    info.accessed = static_cast<int64_t>(st.st_atime);
    info.written = static_cast<int64_t>(st.st_mtime);
    std::memset(info.name, 0, sizeof info.name);
    std::memcpy(info.name, path, std::strlen(path));
    return true;
}

FILE* Host::openFile(const char* path, const char* mode) { return std::fopen(path, mode); }

bool Host::replaceFile(const char* source, const char* target) { return std::rename(source, target) == 0; }

int64_t Host::freeSpace(const char* path)
{
#if defined(_WIN32)
    (void)path;
    return -1;
#else
    struct statvfs fs;
    if (!path || ::statvfs(path, &fs) != 0)
        return -1;
    return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
#endif
}

void Host::pumpMessages(int) {}

const char* Host::modulePath() { return ""; }

Host* platformHost();   // WinHost.cpp on Windows

namespace {
std::atomic<Host*> gHost{nullptr};
}

#if !defined(_WIN32)
Host* platformHost()
{
    static Host h;
    return &h;
}
#endif

Host& host()
{
    // Loaded once, so the null test and the dereference see the same pointer.
    Host* h = gHost.load();
    return h ? *h : *platformHost();
}

// May return null; passing that back later restores the default.
Host* setHost(Host* h) { return gHost.exchange(h); }

} // namespace tarv

#pragma once
// The library's seam to the platform: message boxes, screen resolution,
// file facts, the deny-write open and the atomic replace, the message pump.
// The DLL installs the Windows host at process attach; natively a portable
// host serves and tests install doubles.
#include <cstdint>
#include <cstdio>

#include "imagelib/core/Export.h"
#include "imagelib/core/Records.h"

namespace tarv {

enum MsgBoxIcon : int { kIconStop = 1, kIconExclamation = 2 };

class TARVLIB_API Host {
public:
    virtual ~Host();
    // A message box on the active window, set-foreground style.
    virtual void messageBox(const char* text, const char* caption, int icon);
    // Screen resolution for files that carry none.
    virtual int screenDpi();
    // Size, attributes and times of a file; false when it does not exist.
    virtual bool fileFacts(const char* path, FileInfo_t& info);
    // Opens a file denying other writers where the platform can.
    virtual FILE* openFile(const char* path, const char* mode);
    // Replaces target by source; false on failure (errno set).
    virtual bool replaceFile(const char* source, const char* target);
    // The bytes this process may still write on the volume that holds the
    // file; -1 when unknown.
    virtual int64_t freeSpace(const char* path);
    // Dispatches at most max pending messages with the active window disabled.
    virtual void pumpMessages(int max);
    // The library's own file path ("" when unknown).
    virtual const char* modulePath();
};

TARVLIB_API Host& host();
// Installs a host (null restores the default); returns the previous one.
TARVLIB_API Host* setHost(Host* h);

} // namespace tarv

#pragma once
// A test host that puts itself in place for its lifetime and hands every
// call to the host it replaced; tests override what they watch.
#include <cstdio>

#include "imagelib/core/host.h"

namespace tvtest {

struct ForwardingHost : tarv::Host {
    tarv::Host* prev = &tarv::host();          // the one in use, never null
    tarv::Host* installed = tarv::setHost(this);   // what to put back
    ~ForwardingHost() override { tarv::setHost(installed); }
    void messageBox(const char* text, const char* caption, int icon) override
    {
        prev->messageBox(text, caption, icon);
    }
    int screenDpi() override { return prev->screenDpi(); }
    bool fileFacts(const char* path, FileInfo_t& info) override { return prev->fileFacts(path, info); }
    FILE* openFile(const char* path, const char* mode) override { return prev->openFile(path, mode); }
    bool replaceFile(const char* source, const char* target) override { return prev->replaceFile(source, target); }
    int64_t freeSpace(const char* path) override { return prev->freeSpace(path); }
    void pumpMessages(int max) override { prev->pumpMessages(max); }
    const char* modulePath() override { return prev->modulePath(); }
};

}  // namespace tvtest

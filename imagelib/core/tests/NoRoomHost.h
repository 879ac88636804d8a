#pragma once
// A write the run time fails without naming a cause, as it does on a
// nearly full volume (on Wine, a full disk): the stream's file takes no
// bytes (it is open for reading only) and the host tells the room left on
// the volume.
#include <cstdint>
#include <cstdio>

#include "imagelib/core/tests/ForwardingHost.h"

namespace tvtest {

struct NoRoomHost : ForwardingHost {
    int64_t room = 0;
    FILE* openFile(const char* path, const char* mode) override
    {
        if (mode[0] != 'w')
            return prev->openFile(path, mode);
        if (FILE* made = std::fopen(path, "wb"))
            std::fclose(made);
        return std::fopen(path, "rb");
    }
    int64_t freeSpace(const char*) override { return room; }
};

}  // namespace tvtest

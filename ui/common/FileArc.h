#pragma once
// An engine stream over a C file: short reads and failed writes raise the
// stream error, so a document written or read through it fails as a whole.
#include <cstdint>
#include <cstdio>

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

namespace books {

class FileArc : public QV::ARCBase {
public:
    explicit FileArc(std::FILE* f) : file_(f) {}
    int32_t read(void* buffer, int32_t count) override
    {
        if (count < 0 ||
            (count > 0 && std::fread(buffer, 1, static_cast<size_t>(count), file_) != static_cast<size_t>(count)))
            QV::throwError(QV::ErrStream);
        return count;
    }
    int32_t write(const void* buffer, int32_t count) override
    {
        if (count < 0 ||
            (count > 0 && std::fwrite(buffer, 1, static_cast<size_t>(count), file_) != static_cast<size_t>(count)))
            QV::throwError(QV::ErrStream);
        return count;
    }

private:
    std::FILE* file_;
};

} // namespace books

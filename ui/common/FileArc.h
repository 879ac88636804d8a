#pragma once
// An engine stream over a C file: short reads and failed writes raise the
// stream error, so a document written or read through it fails as a whole.
// With it the file's owner and the guard that turns a stream error into a
// failed read or write.
#include <cstdint>
#include <cstdio>
#include <memory>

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

// Closes the file it owns.
struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The body's answer, or false when it raised a stream error; running out
// of memory stays the caller's.
template <class F>
bool withoutStreamError(F&& body)
{
    try {
        return body();
    } catch (const QV::OutOfMemory&) {
        throw;
    } catch (const QV::Err&) {
        return false;
    }
}

} // namespace books

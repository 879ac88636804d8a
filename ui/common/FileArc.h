#pragma once
// An engine stream over a C file: short reads and failed writes raise the
// stream error, so a document written or read through it fails as a whole.
// With it the file's owner, the guard that turns a stream error into a
// failed read or write, a reader of kind-led lists, and whole-file reads
// and safe whole-file writes.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "ui/common/FileReplace.h"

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

// Reads a count and then that many entries, each led by its kind, through
// `readEntry(kind)`; false at a negative count, a false entry or a stream
// error. Nothing is reserved from the count: a damaged count ends at the
// first short entry.
template <class F>
bool readKindedList(QV::ARCBase& archive, F&& readEntry)
{
    return withoutStreamError([&] {
        const int32_t count = QV::readI32(archive);
        if (count < 0)
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (!readEntry(QV::readI32(archive)))
                return false;
        return true;
    });
}

// What `read` answers for the file's stream; false when it does not open.
template <class F>
bool readArcFile(const std::string& path, F&& read)
{
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return false;
    FileArc arc(f.get());
    return read(arc);
}

// Writes through `write` into path + ".tmp" and moves that over the path
// only when the writes, the flush and the close all succeeded; a failed
// temporary file is removed.
template <class F>
bool writeArcFileSafely(const std::string& path, F&& write)
{
    const std::string temp = path + ".tmp";
    bool ok = false;
    {
        FilePtr f(std::fopen(temp.c_str(), "wb"));
        if (!f)
            return false;
        FileArc arc(f.get());
        ok = write(arc);
        ok = std::fflush(f.get()) == 0 && ok;
        ok = std::fclose(f.release()) == 0 && ok;
    }
    if (ok && replaceFileWith(temp, path))
        return true;
    std::remove(temp.c_str());
    return false;
}

} // namespace books

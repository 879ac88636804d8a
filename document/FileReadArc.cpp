/*
 * Reads a file forward for the engine: the constructor opens it, read and skip move one shared
 * position, and the destructor closes it. A failed open raises nothing by itself; isOpen tells,
 * and the first read raises.
 */
#include "document/FileReadArc.h"

#include "engine/tiles/Err.h"

FileReadArc::FileReadArc(const char* path) : file_(path ? std::fopen(path, "rb") : nullptr) {}

FileReadArc::~FileReadArc()
{
    if (file_)
        std::fclose(file_);
}

int32_t FileReadArc::read(void* buffer, int32_t count)
{
    if (count < 0 || !file_)
        QV::throwError(QV::ErrStream);
    if (count > 0 && std::fread(buffer, 1, static_cast<size_t>(count), file_) != static_cast<size_t>(count))
        QV::throwError(QV::ErrStream);
    return count;
}

int32_t FileReadArc::write(const void*, int32_t) { QV::throwError(QV::ErrStream); }

void FileReadArc::skip(int32_t count)
{
    // Zero and negative counts do nothing, so the position never moves back.
    if (count <= 0)
        return;
    if (!file_ || std::fseek(file_, count, SEEK_CUR) != 0)
        QV::throwError(QV::ErrStream);
}

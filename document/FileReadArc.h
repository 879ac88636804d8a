#pragma once
// An engine stream reading a file through the C runtime; a short read
// raises 100005 like the framework archive's wrapper.
#include <cstdint>
#include <cstdio>

#include "engine/tiles/ARCBase.h"

class FileReadArc : public QV::ARCBase {
public:
    explicit FileReadArc(const char* path);
    ~FileReadArc() override;
    FileReadArc(const FileReadArc&) = delete;
    FileReadArc& operator=(const FileReadArc&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;
    void skip(int32_t count) override;

private:
    std::FILE* file_;
};

#pragma once
// A temporary folder per test and whole-file helpers.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "ui/books/undo/UndoBookFolder.h"
#include "ui/common/testing/WholeFiles.h"

namespace undotest {

class TempFolder {
public:
    TempFolder()
    {
        namespace fs = std::filesystem;
        static std::atomic<int> serial{0};
        const auto tick = static_cast<long long>(std::time(nullptr)) ^ static_cast<long long>(reinterpret_cast<uintptr_t>(this));
        dir_ = fs::temp_directory_path() / ("tv_undo_" + std::to_string(tick) + "_" + std::to_string(serial++));
        fs::create_directories(dir_);
        root_ = dir_.string();
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& root() const { return root_; }
    std::string path(const std::string& name) const { return books::joinPath(root_, name); }

private:
    std::filesystem::path dir_;
    std::string root_;
};

using test_files::readBytes;
using test_files::writeBytes;

inline bool exists(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

} // namespace undotest

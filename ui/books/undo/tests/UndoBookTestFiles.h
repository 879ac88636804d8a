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

inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline bool exists(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

} // namespace undotest

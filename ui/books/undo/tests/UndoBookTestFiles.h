/*
 * Gives the undo book tests a scratch folder of their own, file helpers and fixed times, so that
 * they can work on real files without meeting each other's.
 */
#pragma once
// A temporary folder per test, whole-file helpers and local times.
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
        // The serial separates folders made within one process; time and object address make a
        // clash with another run unlikely.
        static std::atomic<int> serial{0};
        const auto tick = static_cast<long long>(std::time(nullptr)) ^ static_cast<long long>(reinterpret_cast<uintptr_t>(this));
        dir_ = fs::temp_directory_path() / ("tv_undo_" + std::to_string(tick) + "_" + std::to_string(serial++));
        fs::create_directories(dir_);
        root_ = dir_.string();
    }
    ~TempFolder()
    {
        // With an error code remove_all does not throw on failure, which in a destructor would end
        // the program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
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

// A local time as written (2026, 12 for December) for labels and clocks.
inline std::tm localTime(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm t{};
    // tm counts years from 1900 and months from 0: 2026 becomes 126, December 11.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

inline bool exists(const std::string& path)
{
    // A file that cannot be opened for reading counts as missing.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

} // namespace undotest

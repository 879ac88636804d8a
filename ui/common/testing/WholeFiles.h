#pragma once
// A file's bytes read and written whole, for the tests of the pages and
// stores that keep files.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_files {

// Empty when the file cannot be read.
inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace test_files

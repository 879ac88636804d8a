#pragma once
// Writes a fuzzing harness's seed corpus: with the named variable set, each
// seed goes into that folder as seed_<index>, the index `digits` wide.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace QV::testkit {

inline void writeSeedCorpus(const char* variable, const std::vector<std::vector<uint8_t>>& seeds, int digits)
{
    const char* dir = std::getenv(variable);
    if (!dir || !*dir)
        return;
    std::filesystem::create_directories(dir);
    for (size_t i = 0; i < seeds.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "seed_%0*u", digits, static_cast<unsigned>(i));
        std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
        ASSERT_TRUE(out.good());
    }
}

} // namespace QV::testkit

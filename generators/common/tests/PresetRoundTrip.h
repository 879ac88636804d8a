#pragma once
// The generators' preset files written and read back through the INI
// backend, in a temporary folder of their own that is removed again.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "ui/common/params/IniProfileStore.h"
#include "ui/common/params/ParamFile.h"

namespace generators_test {

inline CParamFile presetRoundTrip(const CParamFile& out, const char* fileName)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tv_generator_presets_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::string path = (dir / fileName).string();
    IniProfileStore store;
    EXPECT_EQ(out.Save(store, path), 1);
    CParamFile in;
    EXPECT_TRUE(in.Load(store, path));
    std::error_code ec;
    fs::remove_all(dir, ec);
    return in;
}

} // namespace generators_test

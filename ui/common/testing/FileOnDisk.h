#pragma once
// A test with a folder of its own under the temporary one, empty before
// the test and removed after it, and the path of the file it works on.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>

#include "ui/common/testing/WholeFiles.h"

class FileOnDisk : public ::testing::Test {
protected:
    // The folder is named after `prefix` and the test; `fileName` lies in it.
    FileOnDisk(std::string prefix, std::string fileName) : prefix_(std::move(prefix)), fileName_(std::move(fileName))
    {
    }
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 (prefix_ + "-" + std::to_string(std::random_device{}()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / fileName_).string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::vector<uint8_t> fileBytes(const std::string& p) { return test_files::readBytes(p); }
    static void writeBytes(const std::string& p, const std::vector<uint8_t>& b) { test_files::writeBytes(p, b); }

    std::filesystem::path folder;
    std::string path;

private:
    std::string prefix_, fileName_;
};

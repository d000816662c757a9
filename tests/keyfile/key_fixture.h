// A private folder per test into which fixtures are written as files, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/byte_order.h"

// Gives each test an empty folder of its own, named by process id, suite and test so that runs and
// tests never share one, and removes it in TearDown.
class KeyFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
            ("clavora-keyfile-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" +
                info->name());
        // Clears anything left behind by an earlier run that had the same folder name.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Writes the bytes unchanged into the test folder and returns the full path for the code under
    // test to open.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path folder_;
};

// A private world for each shell test: HOME, the XDG folders and the floppy folder point into a
// fresh temporary folder, removed afterwards, so that no test sees another's settings or the
// user's own files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "clavora-shell-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const char* folder : {"home", "config", "cache", "data", "run", "floppy"})
            std::filesystem::create_directory(root_ / folder);
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        setenv("HOME", Path("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
        setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
        setenv("CLAVORA_FLOPPY", Path("floppy").c_str(), 1);
        // A meeting point of the test's own: viewers of tests running side by side stay apart.
        setenv("CLAVORA_INSTANCE", root_.c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // A path inside the test's folder.
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

    // Writes a file (and its folder) inside the test's folder; returns its path.
    std::string WriteFile(const std::string& relative, const std::string& contents = "key")
    {
        const std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path root_;
};

// A private folder in a safe place for the tests of the registration: one whose every folder up to
// the root belongs to root or this user and is writable by neither group nor others. The shell
// tests' own folders lie under /tmp, which is not such a place; the build tree usually is, else
// the user's home. Judged here on its own terms, not by the code under test.
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

inline bool FolderChainIsSafe(std::filesystem::path path)
{
    path = std::filesystem::weakly_canonical(path);
    for (;; path = path.parent_path()) {
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0 || (info.st_uid != 0 && info.st_uid != ::getuid()) ||
            (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return false;
        if (path == path.parent_path())
            return true;
    }
}

// A new folder (mode 0700) in a safe place, or nullopt when there is none; the caller removes it.
inline std::optional<std::filesystem::path> MakeSafeFolder()
{
    const passwd* user = ::getpwuid(::getuid());
    for (const std::string& base :
        {std::string(CLAVORA_BUILD_DIR) + "/test-home", std::string(user ? user->pw_dir : "")}) {
        if (base.empty() || !std::filesystem::is_directory(base) || !FolderChainIsSafe(base))
            continue;
        std::string pattern = base + "/clavora-safe-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            return std::filesystem::path(pattern);
    }
    return std::nullopt;
}

// The ownership and permission walk from the executable up to the root folder.
#include "app/registration_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

std::optional<std::string> UnsafeRegistrationPlace(const std::string& executable)
{
    std::error_code error;
    // canonical resolves every link and fails on a path that does not exist, so the walk below
    // checks the real folders the desktop would pass through.
    std::filesystem::path path = std::filesystem::canonical(executable, error);
    if (error)
        return executable + ": " + error.message();
    const uid_t user = ::getuid();
    while (true) {
        struct stat info { };
        // lstat is enough here: after canonical no component of the path is a link.
        if (::lstat(path.c_str(), &info) != 0)
            return path.string() + ": " + std::strerror(errno);
        if (info.st_uid != 0 && info.st_uid != user)
            return path.string() + " belongs to another user (uid " + std::to_string(info.st_uid) +
                ")";
        if (info.st_mode & S_IWOTH)
            return path.string() + " can be written by others";
        if (info.st_mode & S_IWGRP)
            return path.string() + " can be written by its group";
        // The root is its own parent, so the loop ends once it is checked; for /opt/app/viewer the
        // walk checks viewer, /opt/app, /opt and then /.
        if (path == path.parent_path())
            return std::nullopt;
        path = path.parent_path();
    }
}

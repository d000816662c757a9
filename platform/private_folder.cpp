// Private folders on POSIX.
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int MakePrivateFolder(const std::string& folder)
{
    // Missing folders above it are the user's base folders (~/.cache or ~/.config on a fresh
    // account): made private as well, as the desktop's base folder rules ask. Most exist already;
    // a failure shows below.
    for (size_t slash = folder.find('/', 1);
         slash != std::string::npos && slash + 1 < folder.size();
         slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), 0700);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat info { };
    if (lstat(folder.c_str(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (info.st_uid != getuid())
        return EPERM;
    if ((info.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0)
        return errno;
    return 0;
}

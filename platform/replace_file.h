// Writing a file so that it is never seen half-written: the contents go to a temporary file in the
// target's own folder, which is then renamed over the target. A failed or interrupted write leaves
// the old target (or no target) and no temporary file. The floppy copy and the settings file are
// written this way.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

// fill writes the contents to the open descriptor and returns 0 or an errno value. The result is
// 0 or the errno value of the first failure; the new file gets the permission bits in mode.
int ReplaceFile(const std::string& target, mode_t mode, const std::function<int(int fd)>& fill);

// Byte copy of the regular file at source onto target (replacing it).
int CopyFileReplacing(const std::string& source, const std::string& target, mode_t mode);

int WriteFileReplacing(const std::string& target, std::string_view contents, mode_t mode);

// The system's message text for an errno value ("No such file or directory").
std::string SystemMessage(int error);

// Whether the running executable may be registered as the desktop's program for key files. A
// registration outlives the run: the desktop starts whatever sits at the registered path, later
// and for every key the user opens. That is only sound when nobody but the user (or root) can put
// another program there: the executable and every folder above it must belong to root or the user
// and be writable by neither group nor others. A sticky world-writable folder such as /tmp counts
// as unsafe too: the build folder in it may be gone tomorrow and its name taken by someone else.
#pragma once

#include <optional>
#include <string>

// Why executable is no safe place to register (the first offending path and what is wrong with
// it), or nullopt when it is safe. The path is resolved first, so a link cannot hide a folder.
std::optional<std::string> UnsafeRegistrationPlace(const std::string& executable);

// A folder private to the user: created with every missing folder above it, and accepted only
// when it is a real folder (not a link) owned by the user, with mode 0700. The settings folder
// and the folder of the single-instance socket are made this way, so that no other account can
// read them or put something in them. So is the cache folder of the key's temporary copy.
#pragma once

#include <string>

// 0 when folder is ready, else the errno value of the cause (ENOTDIR when something else has its
// place, EPERM when it belongs to another user).
int MakePrivateFolder(const std::string& folder);

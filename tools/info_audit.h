// clavora-info --audit: the archive audit of the folders and files given, written as JSON Lines,
// CSV or a table for people, with a progress line on a terminal.
#pragma once

#include <cstdio>

struct InfoOptions;
class Profile;

// Exit status: 0 when every file was read, 1 when some were refused (or a folder or the
// database could not be used).
int RunInfoAudit(
    const InfoOptions& options, const Profile* cardTemplate, std::FILE* out, std::FILE* err);

// The file associations of ".key" and ".pdb" with the viewer, written at every start: a desktop
// entry in $XDG_DATA_HOME/applications and a shared-mime-info package in
// $XDG_DATA_HOME/mime/packages, which declare the two types and name the viewer as their
// handler. When either file had to change (first start, or the program moved), the desktop's
// database tools are run so that file managers see the change, and the viewer is made the
// default for both types; an unchanged pair is left alone, so that a user's own choice of
// default survives. Failures are silent.
#pragma once

#include <string>
#include <string_view>

// The two types: identifier (the MIME type's name after "application/x-") and description.
inline constexpr const char* KEY_FILE_TYPE = "application/x-znkeyfile";
inline constexpr const char* PALM_KEY_FILE_TYPE = "application/x-znpalmkeyfile";
inline constexpr const char* DESKTOP_ENTRY_NAME = "clavora.desktop";
inline constexpr const char* MIME_PACKAGE_NAME = "clavora.xml";

// $XDG_DATA_HOME ($HOME/.local/share when unset or not absolute), without a trailing slash.
std::string DataFolder();

// The executable as one argument of an Exec line: in double quotes, with the characters that
// are special there escaped, and escaped once more as a desktop entry string value.
std::string ExecArgument(std::string_view executable);

std::string DesktopEntryText(std::string_view executable);
std::string MimePackageText();

// Writes both files for executable (its path's case kept) and, when they changed, runs the
// tools. Returns whether anything changed.
bool WriteFileAssociations(const std::string& executable);

// The file associations of ".key" and ".pdb" with the viewer, looked after at every start.
//
// When the package (or an administrator) has installed the desktop entry and the MIME package for
// this very executable in a system data folder ($XDG_DATA_DIRS), the desktop already knows the
// viewer: a copy of the user's own would hide the installed entry (and, from older versions, its
// icon), so none is written and a stale one of ours is taken away; the viewer then only makes
// itself the default for its two types when the user has no default for them
// (DefaultHandlerClaim, which the start runs in the background).
//
// Otherwise (a build tree, an unpacked copy) the user's data folder ($XDG_DATA_HOME) gets the
// installed desktop entry with its Exec line naming this executable, the MIME package and the
// icon. When one of them had to change (first start, or the program moved), the desktop's
// database tools are run and the viewer is made the default for both types; an unchanged set is
// left alone, so that a user's own choice of default survives. Failures are silent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The two types: identifier (the MIME type's name after "application/x-") and description.
inline constexpr const char* KEY_FILE_TYPE = "application/x-znkeyfile";
inline constexpr const char* PALM_KEY_FILE_TYPE = "application/x-znpalmkeyfile";
inline constexpr const char* DESKTOP_ENTRY_NAME = "clavora.desktop";
inline constexpr const char* MIME_PACKAGE_NAME = "clavora.xml";
inline constexpr const char* ICON_FILE_NAME = "clavora.svg";

// $XDG_DATA_HOME ($HOME/.local/share when unset or not absolute), without a trailing slash.
std::string DataFolder();

// The executable as one argument of an Exec line: in double quotes, with the characters that
// are special there escaped, and escaped once more as a desktop entry string value.
std::string ExecArgument(std::string_view executable);

// The installed desktop entry with its Exec line running executable.
std::string DesktopEntryText(std::string_view executable);
std::string MimePackageText();

// The folder of $XDG_DATA_DIRS whose installed desktop entry is the one the desktop uses, when
// that entry and the installed MIME package are ours and the entry's Exec line starts this
// executable (found as the desktop finds it: a bare name through $PATH).
std::optional<std::string> InstalledRegistrationFolder(const std::string& executable);

// Writes the user's desktop entry, MIME package and icon for executable (its path's case kept)
// and, when they changed, runs the tools. Returns whether anything changed.
bool WriteFileAssociations(const std::string& executable);

enum class Registration {
    UnsafePlace,   // others could replace the executable: nothing registered, nothing changed
    Installed,     // the installed registration serves this executable
    UserWritten,   // the user's files were written (first start, or the program moved)
    UserUnchanged  // the user's files were already right
};

// What a start does: registration for executable as described above.
Registration RegisterFileAssociations(const std::string& executable);

// The card template file "Clavora.cdl" as a profile: read once from disk in either of the forms
// it is written in (UTF-8, or code page 936 from the systems that made the older templates), and
// the two program settings it carries for key presentation.
#pragma once

#include <optional>
#include <string>

#include "platform/profile.h"

// The general section of the template, "常规".
inline constexpr const char* CARD_GENERAL_SECTION = "常规";

// The template's text as a profile; nullopt when the file cannot be read. Text that is not valid
// UTF-8 is taken as code page 936.
std::optional<Profile> LoadCardTemplate(const std::string& path);

// "RememberSeller": greater than 0 marks the reseller row's caption with " *".
int RememberSeller(const Profile& cardTemplate);

// "LicenseOwner" (at most 259 characters): the licence owner shown when a key names none.
std::string TemplateLicenseOwner(const Profile& cardTemplate);

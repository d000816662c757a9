// Reading the card template file.
#include "present/card_template.h"

#include <fstream>
#include <iterator>

#include "keyfile/code_page.h"
#include "keyfile/key_file_access.h"

std::optional<Profile> LoadCardTemplate(const std::string& path)
{
    // A FIFO would block the open and a device would never end: only regular files are templates.
    if (!NotARegularFile(path.c_str()).empty())
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return Profile::Parse(IsValidUtf8(bytes) ? bytes : Cp936ToUtf8(bytes));
}

int RememberSeller(const Profile& cardTemplate)
{
    return cardTemplate.GetInt(CARD_GENERAL_SECTION, "RememberSeller", 0);
}

std::string TemplateLicenseOwner(const Profile& cardTemplate)
{
    return cardTemplate.GetString(CARD_GENERAL_SECTION, "LicenseOwner", "", 259);
}

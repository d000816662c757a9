// FontPool: interning of font descriptions by their bytes.
#include "grid/font_pool.h"

#include <string_view>

size_t FontPool::Hash::operator()(const LogFont& font) const
{
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(&font), sizeof font));
}

const LogFont* FontPool::Intern(const LogFont& font) { return &*fonts_.insert(font).first; }

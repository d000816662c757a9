// Window classes: the process-wide registry by name.
#include "platform/window_class.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

struct CaseBlindLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    }
};

using ClassRegistry =
    std::map<std::string, std::function<std::unique_ptr<Window>()>, CaseBlindLess>;

ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}

}  // namespace

bool RegisterWindowClass(std::string name, std::function<std::unique_ptr<Window>()> make)
{
    if (name.empty() || !make)
        return false;
    return Registry().emplace(std::move(name), std::move(make)).second;
}

bool IsWindowClassRegistered(std::string_view name) { return Registry().contains(name); }

std::unique_ptr<Window> CreateWindowOfClass(std::string_view name)
{
    auto found = Registry().find(name);
    if (found == Registry().end())
        return nullptr;
    return found->second();
}

// Window classes: the process-wide registry by name. Grids are made on worker threads too (the
// archive audit presents keys into grids of its own), and each grid makes sure its class is
// registered, so the registry is locked.
#include "platform/window_class.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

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

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

bool RegisterWindowClass(std::string name, std::function<std::unique_ptr<Window>()> make)
{
    if (name.empty() || !make)
        return false;
    std::lock_guard lock(RegistryLock());
    return Registry().emplace(std::move(name), std::move(make)).second;
}

bool IsWindowClassRegistered(std::string_view name)
{
    std::lock_guard lock(RegistryLock());
    return Registry().contains(name);
}

std::unique_ptr<Window> CreateWindowOfClass(std::string_view name)
{
    std::function<std::unique_ptr<Window>()> make;
    {
        std::lock_guard lock(RegistryLock());
        auto found = Registry().find(name);
        if (found == Registry().end())
            return nullptr;
        make = found->second;
    }
    // Made outside the lock: a window may register classes of its own as it is made.
    return make();
}

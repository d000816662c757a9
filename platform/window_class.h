// Window classes: custom windows made by class name, as a dialog template names the class of a
// custom control ("ZGridCtrl" makes a grid). Names compare without regard to ASCII case.
#pragma once

#include "platform/window.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Registers a class; false (and the first registration kept) when the name is taken already.
bool RegisterWindowClass(std::string name, std::function<std::unique_ptr<Window>()> make);
bool IsWindowClassRegistered(std::string_view name);
// A new window object of the class; null when no class of that name is registered.
std::unique_ptr<Window> CreateWindowOfClass(std::string_view name);

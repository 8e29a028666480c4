#pragma once
// The display of an X server through Xlib. Only this folder's sources see
// Xlib; the rest of the program knows the driver by its interface.

#include <memory>
#include <string>

class IDisplayDriver;

namespace qvX11 {
// Opens the display that DISPLAY names (or displayName when given); nullptr
// with the reason in error when it cannot.
std::unique_ptr<IDisplayDriver> OpenDriver(const char* displayName, std::string& error);
}  // namespace qvX11

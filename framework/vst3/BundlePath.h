#pragma once

#include <string>

// The resource folder of the bundle that holds a module: <bundle>/Contents/<arch>/<name>.so gives
// <bundle>/Contents/Resources. Empty when the module does not sit in an architecture folder of a bundle's
// Contents folder.
std::string BundleResourcePathFromModulePath(const std::string& modulePath);

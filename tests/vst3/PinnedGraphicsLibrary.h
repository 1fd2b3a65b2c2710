#pragma once

#include <dlfcn.h>

namespace vst3test
{
// cairo's pixel library keeps its list of drawing implementations in a global for the life of the
// process. Loaded only with a bundle, it is unmapped when the bundle unloads and the leak checker then
// finds that list unreachable. Pinning the library keeps the global, and the list, in view.
inline void PinGraphicsLibrary()
{
  dlopen("libpixman-1.so.0", RTLD_NOW | RTLD_NODELETE);
}
} // namespace vst3test

#pragma once

#include "pluginterfaces/base/fplatform.h"

// Module hooks, defined by the plug-in: InitModule runs when the host takes the first reference to the
// module, DeinitModule when it releases the last one. A false result fails the entry or exit.
bool InitModule();
bool DeinitModule();

// The Contents/Resources folder of the bundle this module was loaded from; empty outside a bundle.
const char* GetBundleResourcePath();

// The entry and exit a Linux VST3 host calls around its use of the module; they nest by count.
extern "C" {
SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle);
SMTG_EXPORT_SYMBOL bool ModuleExit();
}

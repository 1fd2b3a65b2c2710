#pragma once

// The module's registration entry and the description it runs.

#include "AAX.h"

class AAX_ICollection;

// Provided by the plug-in: describes its effect into the host's collection.
AAX_Result DescribeAaxEffect(AAX_ICollection* collection);

// Runs DescribeAaxEffect once. A failed description step comes back as its
// result and any other failure (memory running out) as
// AAX_ERROR_UNKNOWN_EXCEPTION; a non-zero result is traced to the host.
AAX_Result AAXRegisterPlugin(AAX_ICollection* collection);

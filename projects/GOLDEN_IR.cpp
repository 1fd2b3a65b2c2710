#include "GOLDEN_IR.h"

// Placeholder until the designed table is generated.
const float GOLDEN_IR[kGoldenIRLength] = {1.0f};

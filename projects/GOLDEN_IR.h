#pragma once

// The built-in impulse response: 4096 taps sampled at 44,100 Hz. Tap n is the
// response n samples after a unit impulse. The values are designed and
// written by tools/ir/design_ir.py.
constexpr int kGoldenIRLength = 4096;
extern const float GOLDEN_IR[kGoldenIRLength];

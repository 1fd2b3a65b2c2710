#pragma once

#include <string>
#include <vector>

// What the host knows of one parameter of a plug-in, as the plug-in itself reports it: its plain
// range (the plug-in's plain values at normalised 0 and 1), its unit, its steps and their texts.
struct ParameterDescription
{
    std::string name;
    std::string unit;
    int stepCount = 0; // 0: continuous
    double plainMinimum = 0.0;
    double plainMaximum = 1.0;
    bool readOnly = false;
    // The plug-in's text at each step k, for the normalised value k / stepCount; empty when continuous.
    std::vector<std::string> stepTexts;
};

// A value the user gave, not yet normalised: a plain value (to convert with the plug-in's own
// conversion) or a normalised one.
struct ParameterValue
{
    bool normalised = false;
    double value = 0.0;
};

// Reads a value for the parameter; throws std::runtime_error with a one-line reason that names the
// parameter and what it takes. Accepted, in this order:
// - "norm:<number>", a normalised value from 0 to 1;
// - a step's text of a stepped parameter, such as "0.4ms - 2sec" (letter case ignored);
// - a plain number within the range, with or without the parameter's unit ("-6", "-6 dB", "-6dB");
//   a stepped parameter's number must lie on a step.
ParameterValue parseParameterValue (const ParameterDescription& parameter, const std::string& text);

// "Mix takes 0 to 100 %", "Time Constant takes 0 to 5 in whole steps or one of "0.2ms - 0.3sec", …".
std::string describeValues (const ParameterDescription& parameter);

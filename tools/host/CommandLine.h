#pragma once

#include <string>
#include <vector>

// One --set NAME_OR_INDEX=NORMALISED option.
struct ParameterSetting
{
    std::string parameter;
    double normalisedValue = 0.0;
};

// The arguments of the process command.
struct ProcessOptions
{
    std::string bundle;
    std::string input;
    std::string output;
    std::string sidechain;
    std::string stateIn;
    std::string stateOut;
    int blockSize = 512;
    bool doublePrecision = false;
    bool mono = false;
    std::vector<ParameterSetting> settings;
};

// Parses the arguments that follow "process"; throws std::runtime_error with a one-line message.
ProcessOptions parseProcessOptions (const std::vector<std::string>& arguments);

extern const char* const usageText;

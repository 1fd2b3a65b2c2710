#pragma once

#include <iomanip>
#include <sstream>
#include <string>

// Numbers in the host's reports: shortest form that keeps 9 significant digits.
inline std::string formatNumber (double value)
{
    std::ostringstream text;
    text.precision (9);
    text << value;
    return text.str();
}

// Levels in dB for people to read: two decimals; "-inf" for silence.
inline std::string formatDecibels (double decibels)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision (2) << decibels;
    return text.str();
}

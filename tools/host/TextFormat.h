#pragma once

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

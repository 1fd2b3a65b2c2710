/*
 * Reads a value typed for a plug-in parameter against what the plug-in reports of it.
 * parseParameterValue tries, in turn, a "norm:" prefix, an exact step text and a number with an
 * optional unit. plainValue checks the number's unit, range and step, and each refusal goes
 * through refuse, which appends describeValues so the message says what the parameter takes.
 * hasDisplayTexts decides whether step texts are real labels or only spell numbers, which changes
 * both the error wording and whether texts are listed.
 */
#include "ParameterValues.h"

#include "NumberParsing.h"
#include "TextFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace
{
    const std::string normalisedPrefix = "norm:";

    std::string trimmed (const std::string& text)
    {
        // Only spaces and tabs are trimmed.
        const auto first = text.find_first_not_of (" \t");

        if (first == std::string::npos)
            return {};

        return text.substr (first, text.find_last_not_of (" \t") - first + 1);
    }

    bool equalIgnoringCase (const std::string& a, const std::string& b)
    {
        return a.size() == b.size()
               && std::equal (a.begin(), a.end(), b.begin(), [] (unsigned char x, unsigned char y)
                              { return std::tolower (x) == std::tolower (y); });
    }

    bool startsIgnoringCase (const std::string& text, const std::string& start)
    {
        return text.size() >= start.size() && equalIgnoringCase (text.substr (0, start.size()), start);
    }

    // A number, then the unit or nothing: "-6", "-6 dB", "-6dB". The unit is what follows the number.
    struct NumberWithUnit
    {
        double number = 0.0;
        std::string unit;
    };

    std::optional<NumberWithUnit> splitNumber (const std::string& text)
    {
        std::size_t used = 0;
        const auto number = parseLeadingNumber (text, used);

        if (! number)
            return std::nullopt;

        return NumberWithUnit { *number, trimmed (text.substr (used)) };
    }

    // A step text that spells its own number ("1", "50 %") is no display text of its own.
    bool hasDisplayTexts (const ParameterDescription& parameter)
    {
        // E.g. step texts "0", "50 %", "100 %" on a "%" parameter only spell numbers, so this is
        // false; one text such as "Off" makes it true.
        return std::any_of (parameter.stepTexts.begin(), parameter.stepTexts.end(), [&parameter] (const std::string& text)
        {
            const auto number = splitNumber (trimmed (text));
            return ! number || ! (number->unit.empty() || equalIgnoringCase (number->unit, parameter.unit));
        });
    }

    double stepSize (const ParameterDescription& parameter)
    {
        return (parameter.plainMaximum - parameter.plainMinimum) / parameter.stepCount;
    }

    std::string withUnit (double value, const std::string& unit)
    {
        return formatNumber (value) + (unit.empty() ? "" : " " + unit);
    }

    [[noreturn]] void refuse (const ParameterDescription& parameter, const std::string& problem)
    {
        throw std::runtime_error (problem + "; " + describeValues (parameter));
    }

    // A tolerance for the plug-in's own rounding at the ends of its range and between steps.
    bool nearlyWhole (double value)
    {
        return std::abs (value - std::round (value)) <= 1.0e-6;
    }

    double plainValue (const ParameterDescription& parameter, const NumberWithUnit& number, const std::string& text)
    {
        if (! number.unit.empty() && ! equalIgnoringCase (number.unit, parameter.unit))
            refuse (parameter, parameter.unit.empty() ? parameter.name + " has no unit, so not " + number.unit
                                                      : number.unit + " is not the unit of " + parameter.name);

        const auto range = parameter.plainMaximum - parameter.plainMinimum;
        // The range check allows one billionth of the range beyond each end, for the plug-in's
        // rounding at normalised 0 and 1.
        const auto tolerance = 1.0e-9 * range;

        if (number.number < parameter.plainMinimum - tolerance || number.number > parameter.plainMaximum + tolerance)
            refuse (parameter, text + " is out of range");

        // A zero range skips the step test. E.g. 0 to 100 in 5 steps has steps of 20: 50 is 2.5
        // steps and refused, 40 is 2 steps and accepted.
        if (parameter.stepCount > 0 && range > 0.0
            && ! nearlyWhole ((number.number - parameter.plainMinimum) / stepSize (parameter)))
            refuse (parameter, text + " lies between two steps");

        return number.number;
    }
}

ParameterValue parseParameterValue (const ParameterDescription& parameter, const std::string& givenText)
{
    const auto text = trimmed (givenText);

    // Thrown directly rather than through refuse, so no list of values follows.
    if (parameter.readOnly)
        throw std::runtime_error (parameter.name + " is read-only: the plug-in reports it, a host cannot set it");

    if (text.empty())
        refuse (parameter, "no value given");

    if (startsIgnoringCase (text, normalisedPrefix))
    {
        const auto value = parseNumber (trimmed (text.substr (normalisedPrefix.size())));

        if (! value || *value < 0.0 || *value > 1.0)
            refuse (parameter, "\"" + text + "\" is no normalised value: those run from norm:0 to norm:1");

        return { true, *value };
    }

    // Step texts are tried before numbers, so a text such as "1" picks its step by position, not
    // by value: with stepCount 5, the text at index 2 gives 2 / 5 = 0.4.
    for (std::size_t step = 0; step < parameter.stepTexts.size(); ++step)
        if (equalIgnoringCase (trimmed (parameter.stepTexts[step]), text))
            return { true, static_cast<double> (step) / parameter.stepCount };

    const auto number = splitNumber (text);
    // With display texts, a number followed by a foreign unit is taken as a misspelt text and
    // refused below; without them it reaches plainValue, which names the wrong unit.
    const auto displayTexts = hasDisplayTexts (parameter);

    // "0.2ms - 0.3sec" misspelt starts with a number, but was meant as a text.
    if (! number || (displayTexts && ! number->unit.empty() && ! equalIgnoringCase (number->unit, parameter.unit)))
        refuse (parameter, "\"" + text + "\" is " + (displayTexts ? "neither a number nor a text of the parameter" : "not a number"));

    return { false, plainValue (parameter, *number, text) };
}

std::string describeValues (const ParameterDescription& parameter)
{
    auto description = parameter.name + " takes " + formatNumber (parameter.plainMinimum) + " to "
                       + withUnit (parameter.plainMaximum, parameter.unit);

    if (parameter.stepCount > 0)
    {
        const auto step = stepSize (parameter);
        // A step of 1, within 1e-9, reads "in whole steps"; e.g. 0 to 5 in 5 steps.
        description += std::abs (step - 1.0) <= 1.0e-9 ? " in whole steps" : " in steps of " + formatNumber (step);
    }

    if (hasDisplayTexts (parameter))
    {
        description += " or one of";

        for (std::size_t step = 0; step < parameter.stepTexts.size(); ++step)
            description += std::string (step == 0 ? " " : ", ") + "\"" + trimmed (parameter.stepTexts[step]) + "\"";
    }

    return description;
}

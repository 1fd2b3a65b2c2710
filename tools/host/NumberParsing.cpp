/*
 * Parses command-line numbers with std::from_chars, which does not depend on the locale. The
 * leading and whole-text readers share one parser; whole numbers are read in base 10 and checked
 * against a range.
 */
#include "NumberParsing.h"

#include <charconv>
#include <cmath>

std::optional<double> parseLeadingNumber (std::string_view text, std::size_t& used)
{
    // from_chars takes a minus sign but no plus sign.
    const std::size_t sign = ! text.empty() && text.front() == '+' ? 1 : 0;

    // Refuses "+-5", which from_chars would otherwise read as -5 after the skipped plus.
    if (sign == 1 && text.size() > 1 && text[1] == '-')
        return std::nullopt;

    double value = 0.0;
    const auto* begin = text.data() + sign;
    const auto [end, error] = std::from_chars (begin, text.data() + text.size(), value, std::chars_format::general);

    // from_chars in general format also reads "inf" and "nan"; isfinite rejects them.
    if (error != std::errc() || ! std::isfinite (value))
        return std::nullopt;

    // Counted from the text's start, so a skipped plus is included: "+2dB" gives 2 with used = 2.
    used = static_cast<std::size_t> (end - text.data());
    return value;
}

std::optional<double> parseNumber (std::string_view text)
{
    std::size_t used = 0;
    const auto value = parseLeadingNumber (text, used);
    return value && used == text.size() ? value : std::nullopt;
}

std::optional<long> parseWholeNumber (std::string_view text, long minimum, long maximum)
{
    long value = 0;
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value, 10);

    if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        return std::nullopt;

    return value;
}

#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Numbers as people type them on the command line: an optional sign, decimal digits with an
// optional fraction and exponent; no blanks, no hexadecimal, nothing that is not finite. The
// same in every locale.

// The number at the start of text; used tells how many characters it took.
std::optional<double> parseLeadingNumber (std::string_view text, std::size_t& used);

// The number that the whole text spells: a partial parse such as "0.5x" is refused, not truncated.
std::optional<double> parseNumber (std::string_view text);

// A whole number that the whole text spells, within [minimum, maximum].
std::optional<long> parseWholeNumber (std::string_view text, long minimum, long maximum);

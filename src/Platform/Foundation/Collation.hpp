#pragma once

// Locale-aware ordering of texts for lists shown to the user: the order of the user's locale,
// with differences of case ignored and accents and other marks kept; digits compare as
// characters, not as numbers ("x10" before "x2"). Without a language (the "C" or "POSIX" locale,
// or none set) the order is ICU's root order, so "alpha" still comes before "Beta".

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Negative when `a` orders before `b`, 0 when the two compare as the same, positive after.
/// Thread-safe.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);

/// The order of names as a file browser lists them: the locale's order with case ignored and
/// runs of digits compared by their value ("x2" before "x10"). Texts that differ only in case
/// (or digit width) still get a fixed order, case breaking the tie, so sorting is repeatable.
/// Thread-safe.
int localizedStandardCompare(std::string_view a, std::string_view b);

/// The text in Unicode normalisation form C, so that canonically equivalent texts ("é" as one
/// code point or as "e" with a combining accent) compare equal byte for byte. Bytes that are no
/// valid UTF-8 become replacement characters (U+FFFD). Thread-safe.
std::string canonicalComposition(std::string_view text);

/// Pins the locale of the comparison ("en_US", "sv_SE", "C", ...); none returns to the process's
/// current locale (LC_ALL, LC_COLLATE, LANG, read when the next comparison needs it). Tests pin it so their order does not depend on the
/// machine.
void setCollationLocale(std::optional<std::string> localeName);

} // namespace platform

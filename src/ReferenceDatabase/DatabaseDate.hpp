#pragma once

// The text form of date columns in the reference database, shared by every table.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Date.hpp"

namespace referencedatabase {

/// "yyyy-MM-dd'T'HH:mm:ss.SSS" in UTC, milliseconds rounded down.
std::string databaseDateText(const platform::Date& date);
/// The date of such a text; none for any other text.
std::optional<platform::Date> databaseDate(std::string_view text);

} // namespace referencedatabase

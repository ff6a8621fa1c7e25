#pragma once

// Template lines on the clipboard: one JSON array of coded template types under the type
// "com.Tolvo.Chemistry.templateType". Pasted data comes from outside: an element that does not
// decode as a template type is left out with a log line, and data that is no JSON array (or a
// lone record) gives nothing.

#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Templates/TemplateType.hpp"

namespace chemistryui {

/// The clipboard form of the template types, in their order.
std::string templateTypeTransferData(const std::vector<chemistry::TemplateType>& types);
/// The template types of clipboard data, in their order.
std::vector<chemistry::TemplateType> templateTypesFromTransferData(std::string_view data);

} // namespace chemistryui

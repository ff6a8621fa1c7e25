/*
 * Appends each number straight into one growing string, with the separator written before all but
 * the first.
 */
#include "Platform/Foundation/NumberText.hpp"

namespace platform {

std::string numberListText(std::span<const double> values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        appendNumberText(text, values[i]);
    }
    text += ']';
    return text;
}

} // namespace platform

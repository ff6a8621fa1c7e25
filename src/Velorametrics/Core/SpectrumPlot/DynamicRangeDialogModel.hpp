#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/NumberFormatter.hpp"

namespace velorametrics {

/// The value the dynamic range dialog edits. A dynamic range becomes the plot's baseline
/// 1 / range on a logarithmic axis, so only a range a detector's amplitudes can have is taken
/// (`quantityranges::dynamicRange`): any other text keeps the value before it.
class DynamicRangeDialogModel {
public:
    explicit DynamicRangeDialogModel(double dynamicRange, platform::Locale locale = platform::Locale::current());

    double dynamicRange() const noexcept { return dynamicRange_; }
    /// The value as the text field shows it.
    std::string text() const;
    /// Takes the text as the field committed it; false (value unchanged) when it is no number of
    /// the range.
    bool commit(std::string_view text);
    static bool isAcceptable(double value);

private:
    double dynamicRange_;
    platform::NumberFormatter formatter_;
};

} // namespace velorametrics

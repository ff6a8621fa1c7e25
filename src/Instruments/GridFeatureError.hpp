#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "Platform/Foundation/Error.hpp"

namespace instruments {

/// The error of the grid-feature evaluation and fit: a grid sensor, parameter list or time list
/// that holds fewer numbers than the feature needs. Such values come from the reference database,
/// archives and the data service, so they are reported, never trusted.
class GridFeatureError : public platform::Error {
public:
    using platform::Error::Error;

    /// "<what>: <needed> needed, <given> given".
    static GridFeatureError tooFew(std::string_view what, std::size_t needed, std::size_t given) {
        return GridFeatureError(fmt::format("{}: {} needed, {} given", what, needed, given));
    }
};

/// Throws `GridFeatureError::tooFew` unless `given` reaches `needed`.
inline void requireCount(std::size_t given, std::size_t needed, std::string_view what) {
    if (given < needed) throw GridFeatureError::tooFew(what, needed, given);
}

} // namespace instruments

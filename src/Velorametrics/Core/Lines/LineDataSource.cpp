/*
 * Maps the source of a line's values to a system colour at full opacity.
 */
#include "Velorametrics/Core/Lines/LineDataSource.hpp"

#include "Support/Color.hpp"

namespace velorametrics {

platform::PlatformColor color(LineDataSource source) {
    using Kind = support::Color::Kind;
    // Kept for a value outside the five cases, which an enum with a fixed underlying type can
    // hold.
    Kind kind = Kind::macOsLabelColor;
    switch (source) {
    case LineDataSource::unknown: kind = Kind::macOsLabelColor; break;
    case LineDataSource::data: kind = Kind::macOsSystemGreen; break;
    case LineDataSource::computed: kind = Kind::macOsSystemYellow; break;
    case LineDataSource::fitted: kind = Kind::macOsSystemOrange; break;
    case LineDataSource::predicted: kind = Kind::macOsSystemBlue; break;
    }
    return support::Color(kind, 1.0).nsColor();
}

} // namespace velorametrics

#pragma once

// The label colour that chemistry items carry, in its two stored forms: inside a record's keyed
// coding as the one-field record chemistry::Color ({"color": <keyed archive of the colour>}),
// and in a BLOB column of the reference database as the colour's keyed archive.

#include <optional>
#include <string_view>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/PlatformColor.hpp"

namespace chemistry {

/// Carries a platform colour through keyed coding. Not the named colour support::Color.
struct Color {
    platform::PlatformColor _color;

    /// Writes {"color": archive}: a data value in property lists, Base64 text in JSON.
    void encode(platform::Encoder& encoder) const;
    /// Fails when "color" is missing, holds no bytes, is no keyed archive or archives an object
    /// of another class; an archive whose root is nil gives the label colour.
    static Color decode(platform::Decoder& decoder);
};

/// The colours of the platform that chemistry items use by default.
platform::PlatformColor labelColor();
platform::PlatformColor systemBlueColor();
platform::PlatformColor systemRedColor();
platform::PlatformColor systemOrangeColor();
platform::PlatformColor systemYellowColor();
platform::PlatformColor systemPurpleColor();
platform::PlatformColor cyanColor();
platform::PlatformColor redColor();
platform::PlatformColor whiteColor();
platform::PlatformColor blackColor();

/// The BLOB column form of a platform colour.
struct ColorColumn {
    static constexpr std::string_view declaredType = "BLOB";
    /// The colour's keyed archive.
    static platform::Data value(const platform::PlatformColor& color);
    /// The colour of a stored archive; none (logged) for bytes that hold no colour.
    static std::optional<platform::PlatformColor> color(const platform::Data& blob);
};

/// Equality of a stored field: a colour by its stored form (its components may carry more digits
/// than the column keeps), any other value by its own equality.
template <typename T> bool sameStored(const T& a, const T& b) { return a == b; }
inline bool sameStored(const platform::PlatformColor& a, const platform::PlatformColor& b) {
    return ColorColumn::value(a) == ColorColumn::value(b);
}

} // namespace chemistry

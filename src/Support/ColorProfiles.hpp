#pragma once

// Conversion of colours given in the colour space of an ICC profile to sRGB (Little CMS), for
// colours that the platform archived with their colour space's profile.

#include <array>
#include <optional>
#include <vector>

#include "Platform/Foundation/Data.hpp"

namespace support::colorprofiles {

/// The colour of `components` (one grey level, or red, green and blue) in the colour space that
/// the ICC profile describes, converted to sRGB with relative colorimetric intent. Nothing is
/// clamped: colours outside sRGB keep components below 0 or above 1. Nothing when the profile
/// cannot be read, is neither a grey nor an RGB profile, or the number of components is not the
/// one its colour space has. Thread-safe.
std::optional<std::array<double, 3>> convertToSRGB(const platform::Data& iccProfile,
                                                   const std::vector<double>& components);

/// Profiles of the platform's colour spaces that archives name by number alone: Display P3
/// (P3 primaries, D65 white, the sRGB tone curve) and grey with gamma 2.2.
const platform::Data& displayP3Profile();
const platform::Data& gamma22GrayProfile();

} // namespace support::colorprofiles

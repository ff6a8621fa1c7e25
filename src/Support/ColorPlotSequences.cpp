/*
 * Maps plot positions and colour numbers to cases of the colour table, always with alpha 1. One
 * sequence starts at 0 and repeats, the other covers a fixed range starting at 1 and ends there.
 */
#include <array>
#include <string>

#include "Platform/Foundation/Error.hpp"
#include "Support/Color.hpp"

namespace support {

namespace {
using Kind = Color::Kind;

// The order is the order in which plots receive their colours; the length has to match the divisor
// in plotColor().
constexpr std::array<Kind, 16> openSequence{
    Kind::redOrangeCrayola,   Kind::yellowOrangeCrayola, Kind::fernCrayola,         Kind::caribbeanGreenCrayola,
    Kind::turquoiseBlueCrayola, Kind::blueCrayola,       Kind::indigoCrayola,       Kind::royalPurpleCrayola,
    Kind::brilliantRoseCrayola, Kind::ceruleanCrayola,   Kind::dandelionCrayola,    Kind::jungleGreenCrayola,
    Kind::rawSiennaCrayola,   Kind::yellowGreenCrayola,  Kind::beaverCrayola,       Kind::aquamarineCrayola,
};

constexpr std::array<Kind, 14> shortSequence{
    Kind::scarletCrayola,     Kind::burntOrangeCrayola, Kind::yellowOrangeCrayola, Kind::inchwormCrayola,
    Kind::fernCrayola,        Kind::caribbeanGreenCrayola, Kind::pineGreenCrayola, Kind::turquoiseBlueCrayola,
    Kind::blueCrayola,        Kind::indigoCrayola,      Kind::royalPurpleCrayola,  Kind::lavenderCrayola,
    Kind::brilliantRoseCrayola, Kind::melonCrayola,
};
} // namespace

Color Color::plotColor(std::int64_t index) {
    // Index 17 leaves 1 and gives yellowOrangeCrayola, -16 leaves 0 and is accepted, -1 stays -1
    // and stops the program.
    const std::int64_t remainder = index % 16; // truncating: keeps the index's sign
    if (remainder < 0) platform::fatalError("This cannot happen: " + std::to_string(index));
    return Color(openSequence[static_cast<std::size_t>(remainder)], 1.0);
}

std::optional<Color> Color::plotColorNumber(std::int64_t number) {
    if (number < 1 || number > 14) return std::nullopt;
    // Number 1 gives scarletCrayola, number 14 melonCrayola.
    return Color(shortSequence[static_cast<std::size_t>(number - 1)], 1.0);
}

} // namespace support

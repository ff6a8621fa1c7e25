/*
 * Turns platform colours into keyed archives and back, once as a record coded under "color" and
 * once as the bytes of a BLOB column. Both forms go through the same support::nscolor helpers and
 * part ways only when the bytes give no colour: decode throws or falls back to the label colour,
 * while ColorColumn logs and returns none. The free functions supply the default colours, and
 * decode uses one of them as its fallback.
 */
#include "Chemistry/Colours/Color.hpp"

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Support/Color.hpp"
#include "Support/NSColorPlot.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "NSColor+SQLite");
    return log;
}

platform::PlatformColor platformCase(support::Color::Kind kind) { return support::Color(kind, 1.0).nsColor(); }

} // namespace

void Color::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("color", support::nscolor::archivedData(_color));
}

Color Color::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    const auto archive = container.decode<platform::Data>("color");
    if (auto color = support::nscolor::unarchived(archive)) return Color{std::move(*color)};
    // No colour came back: a nil root gives the label colour; anything else (no archive, an
    // object of another class, an unreadable colour) fails with the unarchiver's error.
    const auto root = platform::KeyedUnarchiver::unarchivedObject(archive, {"NSColor"});
    // Reached when the archive does open to a root object but the helper above made no colour of
    // it; only a nil root may become the label colour.
    if (!root.isNil()) throw platform::ArchiveError("The archived colour cannot be read.");
    return Color{labelColor()};
}

platform::PlatformColor labelColor() { return platformCase(support::Color::Kind::macOsLabelColor); }
platform::PlatformColor systemBlueColor() { return platformCase(support::Color::Kind::macOsSystemBlue); }
platform::PlatformColor systemRedColor() { return platformCase(support::Color::Kind::macOsSystemRed); }
platform::PlatformColor systemOrangeColor() { return platformCase(support::Color::Kind::macOsSystemOrange); }
platform::PlatformColor systemYellowColor() { return platformCase(support::Color::Kind::macOsSystemYellow); }
platform::PlatformColor systemPurpleColor() {
    // The platform's system purple in the light appearance (175, 82, 222).
    return platform::PlatformColor::catalog("System", "systemPurpleColor",
                                            platform::PlatformColor::sRGB(175.0 / 255.0, 82.0 / 255.0, 222.0 / 255.0, 1.0));
}
platform::PlatformColor cyanColor() { return platform::PlatformColor::calibratedRGB(0.0, 1.0, 1.0, 1.0); }
platform::PlatformColor redColor() { return platformCase(support::Color::Kind::macOsRed); }
platform::PlatformColor whiteColor() { return platformCase(support::Color::Kind::macOsWhite); }
platform::PlatformColor blackColor() { return platformCase(support::Color::Kind::macOsBlack); }

// sameStored compares colours by these bytes, so changing the archive form also changes which
// colours count as different.
platform::Data ColorColumn::value(const platform::PlatformColor& color) { return support::nscolor::archivedData(color); }

std::optional<platform::PlatformColor> ColorColumn::color(const platform::Data& blob) {
    auto color = support::nscolor::unarchived(blob);
    // A nil root also ends here as none, whereas Color::decode turns it into the label colour.
    if (!color) logger().error("A colour column holds no colour.");
    return color;
}

} // namespace chemistry

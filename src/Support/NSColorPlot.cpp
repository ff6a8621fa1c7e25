/*
 * Supplies plot colours from a JSON asset catalogue and turns platform colours into keyed archives
 * and back. Asset requests run through loadCatalog(), which opens and parses the file, and
 * lookup(), which makes an sRGB colour of one entry. Archiving wraps the colour in ArchivedColor,
 * which nests a colour-space object for sRGB and a second ArchivedColor for catalogue colours.
 * Decoding prefers components stated in a known colour space and falls back to the generic runs.
 * The mutable shared state is the catalogue override, guarded by a mutex.
 */
#include "Support/NSColorPlot.hpp"

#include <array>
#include <charconv>
#include <fstream>
#include <mutex>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "Support/Color.hpp"
#include "Support/ColorProfiles.hpp"

namespace support::nscolor {

namespace {

using platform::PlatformColor;

// The function-local static is built on first use, so logging does not depend on the
// initialisation order of other globals.
const platform::Logger& logger() {
    static const platform::Logger log("Support", "NSColor+Plot");
    return log;
}

struct PaletteEntry {
    std::string_view assetName;
    int red, green, blue;
};

// Position gives the palette number: index 0 is number 1, which plotColor() relies on. The names
// are also the lookup keys in the catalogue, so renaming one here detaches it from its asset and
// leaves plotPalette() with the numbers beside it.
constexpr std::array<PaletteEntry, 9> palette{{
    {"Crayola 1 Scarlet", 252, 40, 71},
    {"Crayola 2 Yellow-Orange", 255, 174, 66},
    {"Crayola 3 Fern", 113, 188, 120},
    {"Crayola 4 Caribbean Green", 0, 204, 153},
    {"Crayola 5 Turquoise Blue", 119, 221, 231},
    {"Crayola 6 Blue III", 31, 117, 254},
    {"Crayola 7 Indigo", 93, 118, 203},
    {"Crayola 8 Royal Purple", 120, 81, 169},
    {"Crayola 9 Brilliant Rose", 255, 85, 163},
}};

// ---------------------------------------------------------------------------------------------
// Asset catalogue

std::mutex overrideMutex;
// Read and written only under overrideMutex, together with the flag below, which is true exactly
// when a path is set.
std::optional<std::filesystem::path> catalogOverride;
bool catalogOverridden = false;

std::optional<std::filesystem::path> catalogFile() {
    {
        // The inner block releases the lock before the default resource lookup runs. The returned
        // path is copied while the lock is still held.
        std::lock_guard lock(overrideMutex);
        if (catalogOverridden) return catalogOverride;
    }
    return platform::resourceFile("ColorAssets.json");
}

// The catalogue's colours: {"colors": {name: {"red", "green", "blue" (0...255), "alpha" (0...1)}}}.
// A missing or unreadable catalogue holds no colours; an unreadable one is logged.
nlohmann::json loadCatalog() {
    const auto file = catalogFile();
    if (!file) return nlohmann::json::object();
    std::ifstream stream(*file);
    // A file that cannot be opened counts as an empty catalogue and is not logged, unlike one that
    // opens but has the wrong content.
    if (!stream) return nlohmann::json::object();
    try {
        auto json = nlohmann::json::parse(stream);
        // The order of the tests matters: indexing a JSON array by name would throw, and indexing
        // an object without the key would insert a null.
        if (json.is_object() && json.contains("colors") && json["colors"].is_object()) return json["colors"];
        logger().warning("The colour asset catalogue {} has no \"colors\" object.", file->string());
    } catch (const nlohmann::json::exception& error) {
        logger().warning("The colour asset catalogue {} cannot be read: {}", file->string(), error.what());
    }
    return nlohmann::json::object();
}

// An absent name, or an entry that is not an object, gives nothing silently; an entry with bad
// channels gives nothing and a warning. A red of 51 becomes 51 / 255 = 0.2.
std::optional<PlatformColor> lookup(const nlohmann::json& catalog, std::string_view name) {
    const auto it = catalog.find(std::string(name));
    if (it == catalog.end() || !it->is_object()) return std::nullopt;
    // Three outcomes: the number, the fallback when the key is absent, or nothing when the value
    // is present but not a number.
    auto component = [&](const char* key, double fallback) -> std::optional<double> {
        const auto value = it->find(key);
        if (value == it->end()) return fallback;
        if (!value->is_number()) return std::nullopt;
        return value->get<double>();
    };
    // The fallback of -1 makes a missing channel fail the negative test below, so colour channels
    // are mandatory, while a missing alpha means opaque.
    const auto red = component("red", -1), green = component("green", -1), blue = component("blue", -1);
    const auto alpha = component("alpha", 1.0);
    if (!red || !green || !blue || !alpha || *red < 0 || *green < 0 || *blue < 0) {
        logger().warning("The colour asset \"{}\" is malformed.", name);
        return std::nullopt;
    }
    return PlatformColor::sRGB(*red / 255.0, *green / 255.0, *blue / 255.0, *alpha);
}

// ---------------------------------------------------------------------------------------------
// Keyed-archive form of a colour: class "NSColor" with "NSColorSpace" 1 (calibrated RGB) or 2
// (device RGB) and "NSRGB", 3 / 4 (calibrated / device grey) and "NSWhite", or 6 (catalogue
// colour) with "NSCatalogName", "NSColorName" and the colour itself under "NSColor". The
// component runs are ASCII numbers separated by spaces; "NSRGB" and "NSWhite" end in a NUL
// byte and hold alpha only when it is not 1. A colour of another colour space adds
// "NSComponents" (in that space, with alpha, no NUL) and "NSCustomColorSpace", an
// "NSColorSpace" object with its number ("NSID", or "NSSpaceID" for Display P3) and/or its ICC
// profile ("NSICC"); "NSRGB" / "NSWhite" then hold the colour converted to the generic space.
// The writer gives sRGB colours that form with "NSID" 7.

constexpr std::int64_t calibratedRGBSpace = 1, deviceRGBSpace = 2, calibratedWhiteSpace = 3, deviceWhiteSpace = 4,
                       catalogSpace = 6;
constexpr std::int64_t sRGBColorSpaceID = 7, gamma22GrayColorSpaceID = 9, displayP3ColorSpaceID = 12;

// Values 0.5 and 0.25 become the text "0.5 0.25", plus a NUL byte if requested. fmt writes the
// shortest text that reads back as the same double, so parseComponents() recovers the exact
// values.
platform::Data componentBytes(std::initializer_list<double> values, bool nulTerminated = true) {
    std::string text;
    for (double v : values) text += (text.empty() ? "" : " ") + fmt::format("{}", v);
    platform::Data bytes(text.begin(), text.end());
    if (nulTerminated) bytes.push_back(0);
    return bytes;
}

// Stops at the first NUL or at the end of the data, so runs with and without a terminator read
// alike. Empty data gives an empty vector; checking the number of values is left to the callers.
std::vector<double> parseComponents(const platform::Data& bytes, std::string_view key) {
    std::vector<double> values;
    std::size_t i = 0;
    auto isSpace = [](std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < bytes.size() && bytes[i] != 0) {
        if (isSpace(bytes[i])) {
            ++i;
            continue;
        }
        // The token starts at a byte that is neither space nor NUL, so it has at least one
        // character and the outer loop advances.
        std::size_t end = i;
        while (end < bytes.size() && bytes[end] != 0 && !isSpace(bytes[end])) ++end;
        const char* first = reinterpret_cast<const char*>(bytes.data() + i);
        const char* last = reinterpret_cast<const char*>(bytes.data() + end);
        double value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        // The end pointer is checked as well because from_chars accepts a valid prefix: for "0.5x"
        // it reports success with 0.5 and stops at the x.
        if (ec != std::errc() || ptr != last)
            throw platform::ArchiveError(fmt::format("The colour components under \"{}\" are not numbers.", key));
        values.push_back(value);
        i = end;
    }
    return values;
}

// Colour space nested in an archived colour. Number and profile are both optional on reading;
// encode() writes the number alone, and the one instance ArchivedColor::encode() creates has no
// profile.
class ArchivedColorSpace : public platform::ArchivableObject {
public:
    // Two constructors, not a defaulted profile: g++ 12 with the sanitizers warns that moving an
    // empty optional profile reads it uninitialised.
    explicit ArchivedColorSpace(std::optional<std::int64_t> id) : id(id) {}
    ArchivedColorSpace(std::optional<std::int64_t> id, std::optional<platform::Data> iccProfile)
        : id(id), iccProfile(std::move(iccProfile)) {}
    std::string archiveClassName() const override { return "NSColorSpace"; }
    void encode(platform::KeyedArchiver& archiver) const override {
        if (id) archiver.encode("NSID", *id);
    }
    // "NSID" wins when both keys are present. An unfamiliar number is not an error here:
    // componentsColor() gives nothing for it, and the colour is read from its generic run instead.
    static std::shared_ptr<ArchivedColorSpace> decode(platform::KeyedUnarchiver& unarchiver) {
        std::optional<std::int64_t> id;
        if (unarchiver.containsValue("NSID"))
            id = unarchiver.decodeInteger("NSID");
        else if (unarchiver.containsValue("NSSpaceID"))
            id = unarchiver.decodeInteger("NSSpaceID");
        return std::make_shared<ArchivedColorSpace>(id, unarchiver.decodeBytes("NSICC"));
    }
    std::optional<std::int64_t> id; ///< the platform's number of a named colour space
    std::optional<platform::Data> iccProfile;
};

// The colour under "NSComponents" when its colour space is known: through the space's ICC
// profile (or the platform's profile of a space given by number alone) to sRGB, or as sRGB for
// the sRGB space. Nothing when there are no components or the space is not known.
std::optional<PlatformColor> componentsColor(platform::KeyedUnarchiver& unarchiver, const ArchivedColorSpace* space,
                                             bool isGray) {
    const auto bytes = unarchiver.decodeBytes("NSComponents");
    if (!bytes || !space) return std::nullopt;
    const auto values = parseComponents(*bytes, "NSComponents");
    // The value after the colour channels is alpha, and later ones are ignored. A grey run "0.5
    // 0.8" has one channel, so the level is 0.5 and alpha 0.8; "0.5" alone is opaque.
    const std::size_t channels = isGray ? 1 : 3;
    if (values.size() < channels) throw platform::ArchiveError("The colour has too few components under \"NSComponents\".");
    const double alpha = values.size() > channels ? values[channels] : 1.0;
    // Alpha is kept out of the vector passed to the profile conversion and is put back unchanged
    // afterwards.
    const std::vector<double> colour(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(channels));

    // Borrowed pointer, valid while the colour space object lives. An embedded profile takes
    // precedence over the number, and the numbered profiles apply only if their kind, RGB or grey,
    // matches the colour.
    const platform::Data* profile = nullptr;
    if (space->iccProfile)
        profile = &*space->iccProfile;
    else if (space->id == displayP3ColorSpaceID && !isGray)
        profile = &colorprofiles::displayP3Profile();
    else if (space->id == gamma22GrayColorSpaceID && isGray)
        profile = &colorprofiles::gamma22GrayProfile();
    if (profile) {
        const auto converted = colorprofiles::convertToSRGB(*profile, colour);
        // A profile that fails to convert makes decoding fail; there is no retreat to "NSRGB" or
        // "NSWhite" once a profile has been chosen.
        if (!converted)
            throw platform::ArchiveError("The ICC profile of the colour's colour space cannot be read or does not fit "
                                         "the colour's components.");
        return PlatformColor::sRGB((*converted)[0], (*converted)[1], (*converted)[2], alpha);
    }
    // sRGB components need no conversion. Any other combination without a profile returns nothing,
    // which sends decode() on to the generic run.
    if (space->id == sRGBColorSpaceID && !isGray) return PlatformColor::sRGB(colour[0], colour[1], colour[2], alpha);
    return std::nullopt;
}

// Linear search by exact name over the kinds numbered 1 to platformCaseCount, so those values must
// stay contiguous. The match is returned at full opacity.
std::optional<PlatformColor> systemColorNamed(const std::string& name) {
    for (std::size_t i = 1; i <= Color::platformCaseCount; ++i) {
        const auto color = Color(static_cast<Color::Kind>(i), 1.0).nsColor();
        if (color.colorName == name) return color;
    }
    return std::nullopt;
}

// Archivable wrapper around one colour. It can contain another of its own type, the appearance of
// a catalogue colour, so both encode() and decode() may recurse.
class ArchivedColor : public platform::ArchivableObject {
public:
    explicit ArchivedColor(PlatformColor color) : color(std::move(color)) {}
    std::string archiveClassName() const override { return "NSColor"; }

    void encode(platform::KeyedArchiver& archiver) const override {
        using Space = PlatformColor::ColorSpace;
        // Tested before the component forms so that a named colour keeps its names whatever space
        // its appearance is in.
        if (color.isCatalogColor()) {
            archiver.encode("NSColorSpace", catalogSpace);
            archiver.encodeObject("NSCatalogName", color.catalogName.empty() ? "System" : color.catalogName);
            archiver.encodeObject("NSColorName", color.colorName);
            // The nested copy must lose its names to be written by its components. If it still
            // counted as a catalogue colour, encode() would nest another copy without end.
            PlatformColor appearance = color;
            appearance.catalogName.clear();
            appearance.colorName.clear();
            archiver.encodeObject("NSColor", std::make_shared<ArchivedColor>(appearance));
            return;
        }
        // A grey colour carries its level in the red field. Any grey that is not calibrated is
        // written as device grey.
        if (color.isGray()) {
            archiver.encode("NSColorSpace", color.colorSpace == Space::calibratedWhite ? calibratedWhiteSpace
                                                                                       : deviceWhiteSpace);
            archiver.encodeBytes("NSWhite", color.alpha == 1 ? componentBytes({color.red})
                                                             : componentBytes({color.red, color.alpha}));
            return;
        }
        // sRGB has no number of its own here and goes out as calibrated RGB; the block below adds
        // what tells it apart.
        archiver.encode("NSColorSpace", color.colorSpace == Space::deviceRGB ? deviceRGBSpace : calibratedRGBSpace);
        archiver.encodeBytes("NSRGB", color.alpha == 1 ? componentBytes({color.red, color.green, color.blue})
                                                       : componentBytes({color.red, color.green, color.blue, color.alpha}));
        // On reading, componentsColor() meets these components with the sRGB number and returns an
        // sRGB colour, so the space survives a round trip. Without them the colour would come back
        // as calibrated RGB.
        if (color.colorSpace == Space::sRGB) {
            archiver.encodeBytes("NSComponents",
                                 componentBytes({color.red, color.green, color.blue, color.alpha}, false));
            archiver.encodeObject("NSCustomColorSpace", std::make_shared<ArchivedColorSpace>(sRGBColorSpaceID));
        }
    }

    static std::shared_ptr<ArchivedColor> decode(platform::KeyedUnarchiver& unarchiver) {
        const std::int64_t space = unarchiver.decodeInteger("NSColorSpace");
        switch (space) {
        case calibratedRGBSpace:
        case deviceRGBSpace:
        case calibratedWhiteSpace:
        case deviceWhiteSpace: {
            const bool isGray = space == calibratedWhiteSpace || space == deviceWhiteSpace;
            std::shared_ptr<ArchivedColorSpace> custom;
            if (unarchiver.containsValue("NSCustomColorSpace"))
                custom = unarchiver.decodeObject<ArchivedColorSpace>("NSCustomColorSpace");
            // The components in their own colour space state the colour; the generic-space runs
            // hold it converted (sRGB drawn darker), so they serve only without known components.
            if (auto color = componentsColor(unarchiver, custom.get(), isGray)) return make(*color);
            const char* key = isGray ? "NSWhite" : "NSRGB";
            auto bytes = unarchiver.decodeBytes(key);
            // The assignment inside the condition is intended: without the usual run, the
            // components are taken as values of the space given by "NSColorSpace". The key changes
            // too, so a parse error names the run that was read.
            if (!bytes && (bytes = unarchiver.decodeBytes("NSComponents"))) key = "NSComponents";
            if (!bytes)
                throw platform::ArchiveError(isGray ? "The grey colour has no \"NSWhite\" level."
                                                    : "The colour has no \"NSRGB\" components.");
            const auto values = parseComponents(*bytes, key);
            // One value is enough for grey, with a second as alpha: "0.5 0.25" gives level 0.5 and
            // alpha 0.25. RGB below needs three, with a fourth as alpha.
            if (isGray) {
                if (values.empty()) throw platform::ArchiveError("The grey colour has no white level.");
                const double alpha = values.size() > 1 ? values[1] : 1.0;
                return make(space == calibratedWhiteSpace ? PlatformColor::calibratedWhite(values[0], alpha)
                                                          : PlatformColor::deviceWhite(values[0], alpha));
            }
            if (values.size() < 3) throw platform::ArchiveError("The colour has too few RGB components.");
            const double alpha = values.size() > 3 ? values[3] : 1.0;
            if (space == calibratedRGBSpace)
                return make(PlatformColor::calibratedRGB(values[0], values[1], values[2], alpha));
            return make(PlatformColor::deviceRGB(values[0], values[1], values[2], alpha));
        }
        case catalogSpace: {
            const auto catalogName = unarchiver.decodeString("NSCatalogName");
            const auto colorName = unarchiver.decodeString("NSColorName");
            if (!catalogName || !colorName) throw platform::ArchiveError("The catalogue colour has no name.");
            // Known system colours take their fixed light appearance; others the colour archived with them.
            std::optional<PlatformColor> appearance;
            if (*catalogName == "System") appearance = systemColorNamed(*colorName);
            if (!appearance) {
                if (const auto fallback = unarchiver.decodeObject<ArchivedColor>("NSColor")) appearance = fallback->color;
            }
            // Reached when the name is no known system colour and the archive holds no nested
            // colour to stand in for it.
            if (!appearance)
                throw platform::ArchiveError(
                    fmt::format("The catalogue colour \"{}\" of \"{}\" is not known.", *colorName, *catalogName));
            return make(PlatformColor::catalog(*catalogName, *colorName, *appearance));
        }
        default:
            throw platform::ArchiveError(fmt::format("Colours of colour space {} cannot be read.", space));
        }
    }

    // Public because decode() reads it from the nested object and unarchived() copies it out.
    PlatformColor color;

private:
    static std::shared_ptr<ArchivedColor> make(PlatformColor color) {
        return std::make_shared<ArchivedColor>(std::move(color));
    }
};

} // namespace

// The names must equal those returned by archiveClassName(), since they link an archived object to
// the type that decodes it.
void registerArchiveClasses() {
    platform::KeyedUnarchiver::registerClass<ArchivedColor>("NSColor");
    platform::KeyedUnarchiver::registerClass<ArchivedColorSpace>("NSColorSpace");
}

// Loads the catalogue once for the whole palette. The fallback is decided per entry, so assets and
// built-in colours can mix, and the result has one colour for each palette entry.
std::vector<PlatformColor> plotPalette() {
    const auto catalog = loadCatalog();
    std::vector<PlatformColor> colors;
    colors.reserve(palette.size());
    for (const auto& entry : palette) {
        if (auto asset = lookup(catalog, entry.assetName))
            colors.push_back(*asset);
        else
            colors.push_back(PlatformColor::sRGB(entry.red / 255.0, entry.green / 255.0, entry.blue / 255.0, 1.0));
    }
    return colors;
}

std::optional<PlatformColor> plotColor(std::int64_t number) {
    // The range is checked while the number is still signed, so zero and negatives are rejected
    // before the cast. Number 9 maps to index 8.
    if (number < 1 || number > static_cast<std::int64_t>(palette.size())) return std::nullopt;
    return assetColor(palette[static_cast<std::size_t>(number - 1)].assetName);
}

// Reads and parses the catalogue anew on every call, so an override or an edited file takes effect
// at once, at the cost of file access per lookup.
std::optional<PlatformColor> assetColor(std::string_view name) { return lookup(loadCatalog(), name); }

void setAssetCatalogOverride(std::optional<std::filesystem::path> file) {
    // One lock covers both assignments, so catalogFile() cannot see the flag of one call with the
    // path of another.
    std::lock_guard lock(overrideMutex);
    catalogOverridden = file.has_value();
    catalogOverride = std::move(file);
}

// A failure to encode ends in fatalError() instead of being reported to the caller, in contrast to
// unarchived().
platform::Data archivedData(const PlatformColor& color) {
    try {
        return platform::KeyedArchiver::archivedData(std::make_shared<ArchivedColor>(color), true);
    } catch (const platform::Error& error) {
        platform::fatalError(std::string("Failed to archive NSColor object: ") + error.what());
    }
}

// Absent data and a nil root give nothing without a log entry; only a caught error is logged.
// Exceptions not derived from platform::Error pass through to the caller.
std::optional<PlatformColor> unarchived(const std::optional<platform::Data>& data) {
    if (!data) return std::nullopt;
    try {
        const auto color = platform::KeyedUnarchiver::unarchivedObject<ArchivedColor>(*data);
        if (!color) return std::nullopt;
        return color->color;
    } catch (const platform::Error& error) {
        logger().error("Failed to unarchive NSColor object: {}", error.what());
        return std::nullopt;
    }
}

} // namespace support::nscolor

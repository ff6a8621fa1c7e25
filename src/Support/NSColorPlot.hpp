#pragma once

// Platform colours for plots: the nine-colour plot palette drawn from the colour assets, asset
// lookup, and the keyed-archive stored form of a platform colour.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/PlatformColor.hpp"

namespace support::nscolor {

/// The nine palette colours in palette-number order: each the colour asset "Crayola 1 Scarlet"
/// ... "Crayola 9 Brilliant Rose", or its fixed sRGB fallback when the asset catalogue lacks it.
std::vector<platform::PlatformColor> plotPalette();

/// The colour asset of palette number 1...9; nothing for other numbers or a missing asset.
std::optional<platform::PlatformColor> plotColor(std::int64_t number);

/// The colour asset of that name (matched character for character); nothing when the asset
/// catalogue has none.
std::optional<platform::PlatformColor> assetColor(std::string_view name);

/// The colour as a keyed archive with the colour as root object (secure coding).
platform::Data archivedData(const platform::PlatformColor& color);

/// The colour of a keyed archive written by archivedData() or by the platform's own archiver in
/// earlier builds (RGB, grey and catalogue colours). Components given in a colour space with an
/// ICC profile, or in Display P3 or gamma-2.2 grey, come back converted to sRGB (unclamped).
/// Nothing for absent data, data that is no such archive or holds an unusable colour space
/// (the failure is logged) or an archive whose root is nil.
std::optional<platform::PlatformColor> unarchived(const std::optional<platform::Data>& data);

/// The asset catalogue file: the resource "ColorAssets.json" (platform::resourceFile).
/// Tests point it to another file; std::nullopt restores the default lookup.
void setAssetCatalogOverride(std::optional<std::filesystem::path> file);

/// Registers the colour and colour-space archive classes (support::registerArchiveClasses()).
void registerArchiveClasses();

} // namespace support::nscolor

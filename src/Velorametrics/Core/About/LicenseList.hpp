#pragma once

// The libraries the program is built with, as the about window's licence pane lists them: the
// libraries this build links, each with the licence its Debian copyright file states and that
// file as its licence text (resources/Licenses/<name>.txt, written by
// scripts/generate_licenses.sh). The program has no self-updating part, so no entry for one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velorametrics {

struct LicenseEntry {
    /// Shown as it is; also the base name of the licence text.
    std::string name;
    /// The project's web page.
    std::string url;
    /// The kind of licence, shown as it is.
    std::string license;
    /// A remark shown after the name in parentheses.
    std::optional<std::string> description;
};

/// The entries in the order shown.
const std::vector<LicenseEntry>& licenseEntries();

/// The licence text of an entry: the resource "Licenses/<name>.txt" read as UTF-8, unchanged.
/// None when it is missing, larger than 4 MiB, unreadable or not UTF-8 (nothing is reported).
std::optional<std::string> licenseText(std::string_view name);

} // namespace velorametrics

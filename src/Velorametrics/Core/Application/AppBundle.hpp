#pragma once

// The information dictionary of the application's bundle and the four values read from it. On
// Linux the program's own dictionary is made from the build's values; the accessors read any
// dictionary, so that a value that is missing or not text reads as none.

#include <optional>
#include <string>

#include "Platform/Coding/PlistValue.hpp"

namespace velorametrics {

class AppBundle {
public:
    explicit AppBundle(platform::PlistValue::Dictionary info) : info_(std::move(info)) {}

    /// The program's bundle: "CFBundleName", "CFBundleShortVersionString", "CFBundleVersion",
    /// "NSHumanReadableCopyright" and "VelorametricsAppGroup" from the build.
    static const AppBundle& main();

    /// "CFBundleName".
    std::optional<std::string> name() const { return text("CFBundleName"); }
    /// "CFBundleShortVersionString".
    std::optional<std::string> version() const { return text("CFBundleShortVersionString"); }
    /// "CFBundleVersion".
    std::optional<std::string> build() const { return text("CFBundleVersion"); }
    /// "NSHumanReadableCopyright".
    std::optional<std::string> copyright() const { return text("NSHumanReadableCopyright"); }

    const platform::PlistValue::Dictionary& infoDictionary() const noexcept { return info_; }

private:
    std::optional<std::string> text(const std::string& key) const;

    platform::PlistValue::Dictionary info_;
};

} // namespace velorametrics

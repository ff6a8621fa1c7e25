/*
 * Builds the program's information dictionary once from the build's values and looks up text in a
 * dictionary by key.
 */
#include "Velorametrics/Core/Application/AppBundle.hpp"

#include "Velorametrics/Core/Application/AppInfo.hpp"

namespace velorametrics {

const AppBundle& AppBundle::main() {
    // The keys must match those the accessors pass to `text`; a misspelt one would read as none.
    static const AppBundle bundle(platform::PlistValue::Dictionary{
        {"CFBundleName", platform::PlistValue(std::string("Velorametrics"))},
        {"CFBundleShortVersionString", platform::PlistValue(AppInfo::versionString())},
        {"CFBundleVersion", platform::PlistValue(AppInfo::buildString())},
        {"NSHumanReadableCopyright", platform::PlistValue(AppInfo::copyright())},
        {"VelorametricsAppGroup", platform::PlistValue(AppInfo::appGroupIdentifier())},
    });
    return bundle;
}

std::optional<std::string> AppBundle::text(const std::string& key) const {
    const auto found = info_.find(key);
    // The type is tested before `asString`, so a number under the key reads as none.
    if (found == info_.end() || !found->second.isString()) return std::nullopt;
    return found->second.asString();
}

} // namespace velorametrics

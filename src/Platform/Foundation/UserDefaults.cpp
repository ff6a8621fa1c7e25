/*
 * Keeps two dictionaries under one mutex: the stored values, loaded at construction, and the
 * registered defaults, held in memory only. Reads go through object(), and the typed getters
 * convert its result. Writes edit a copy, save the whole copy and only then replace the stored
 * values, so memory never gets ahead of the file. The changed key is announced last, after the
 * lock is released.
 */
#include "Platform/Foundation/UserDefaults.hpp"

#include <charconv>

#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/Paths.hpp"

namespace platform {

namespace {

const Logger& logger() {
    static const Logger instance("Platform", "UserDefaults");
    return instance;
}

} // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code error;
    // A missing file is the normal first start: the settings begin empty and nothing is logged.
    if (!std::filesystem::exists(file_, error)) return;
    try {
        PlistValue stored = PlistValue::readFile(file_);
        if (stored.isDictionary())
            values_ = std::move(stored.asDictionary());
        else
            logger().error("The settings file \"{}\" holds no dictionary; it is ignored.", file_.string());
    } catch (const PlistError& failure) {
        logger().error("The settings file \"{}\" could not be read: {}", file_.string(), failure.description());
    }
}

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(configurationDirectory() / "Velorametrics.plist");
    return defaults;
}

void UserDefaults::registerDefaults(const PlistValue::Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    // Registering a key again replaces its earlier default; keys not named here keep theirs, and
    // no change is announced.
    for (const auto& [key, value] : defaults) defaults_.insert_or_assign(key, value);
}

std::optional<PlistValue> UserDefaults::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const std::string name(key);
    if (auto it = values_.find(name); it != values_.end()) return it->second;
    if (auto it = defaults_.find(name); it != defaults_.end()) return it->second;
    return std::nullopt;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    const auto value = object(key);
    if (!value) return false;
    if (value->isBoolean()) return value->asBoolean();
    // A large unsigned value is tested first, since it lies beyond the signed range and cannot be
    // zero.
    if (value->isInteger()) return value->isLargeUnsigned() || value->asInteger() != 0;
    if (value->isReal()) return value->asReal() != 0;
    if (value->isString()) {
        const std::string& text = value->asString();
        return text == "YES" || text == "true" || text == "1";
    }
    return false;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    const auto value = object(key);
    if (!value) return 0;
    if (value->isInteger()) return value->isLargeUnsigned() ? 0 : value->asInteger();
    if (value->isReal()) {
        const double real = value->asReal();
        // The bounds lie just inside the 64-bit range, so the cast is always defined. NaN fails
        // both comparisons and gives 0; 2.9 is cut to 2.
        return real >= -9.2e18 && real <= 9.2e18 ? static_cast<std::int64_t>(real) : 0;
    }
    if (value->isBoolean()) return value->asBoolean() ? 1 : 0;
    if (value->isString()) {
        std::int64_t number = 0;
        const std::string& text = value->asString();
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be a number: "42" gives 42, while "42 km" stops early and gives 0,
        // as does a number that overflows.
        return error == std::errc() && end == text.data() + text.size() ? number : 0;
    }
    return 0;
}

// Texts are not parsed here, unlike in integerForKey: a stored "42" reads as 0.0.
double UserDefaults::doubleForKey(std::string_view key) const {
    const auto value = object(key);
    if (!value) return 0.0;
    if (value->isReal()) return value->asReal();
    if (value->isInteger())
        return value->isLargeUnsigned() ? static_cast<double>(value->asUnsignedInteger())
                                        : static_cast<double>(value->asInteger());
    if (value->isBoolean()) return value->asBoolean() ? 1.0 : 0.0;
    return 0.0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    const auto value = object(key);
    if (value && value->isString()) return value->asString();
    return std::nullopt;
}

std::optional<Data> UserDefaults::dataForKey(std::string_view key) const {
    const auto value = object(key);
    if (value && value->isData()) return value->asData();
    return std::nullopt;
}

void UserDefaults::set(std::string_view key, PlistValue value) {
    {
        std::lock_guard lock(mutex_);
        // Setting the value already stored changes nothing: the file is left as it is and no one
        // is told (a rewrite syncs the disk, which can take long on the thread that asked).
        if (const auto stored = values_.find(std::string(key)); stored != values_.end() && stored->second == value)
            return;
        // A value that could not be written is not kept either.
        PlistValue::Dictionary changed = values_;
        changed.insert_or_assign(std::string(key), std::move(value));
        // If this throws, the next line is not reached, so the former values stay and no change is
        // announced.
        save(changed);
        values_ = std::move(changed);
    }
    // Sent without the lock because handlers run on this thread and may read the settings, which
    // would deadlock on the non-recursive mutex.
    changes_.send(std::string(key));
}

void UserDefaults::removeObject(std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        PlistValue::Dictionary changed = values_;
        // A key with only a registered default counts as absent: no write, no announcement. After
        // a real removal, reads fall back to that default.
        if (changed.erase(std::string(key)) == 0) return;
        save(changed);
        values_ = std::move(changed);
    }
    changes_.send(std::string(key));
}

// Callers hold the mutex, which keeps writes in order. A directory that cannot be created is not
// reported here but shows up as a failed write.
void UserDefaults::save(const PlistValue::Dictionary& values) const {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    PlistValue(values).writeFile(file_, true);
}

} // namespace platform

#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace platform {

/// User settings: typed values by key, falling back to registered defaults, stored as a
/// property-list file (written atomically on every change). Safe to use from any thread.
class UserDefaults {
public:
    /// The settings stored in `file` (created on the first change). A file that cannot be read
    /// is logged and left untouched until the first change replaces it.
    explicit UserDefaults(std::filesystem::path file);

    /// The application's settings: "Velorametrics.plist" in platform::configurationDirectory().
    static UserDefaults& standard();

    /// Values used for keys that hold no stored value; never written to the file.
    void registerDefaults(const PlistValue::Dictionary& defaults);

    /// The stored value, else the registered default, else nothing.
    std::optional<PlistValue> object(std::string_view key) const;
    /// false / 0 / 0.0 when the key has no value or one of another kind; numbers convert
    /// between each other and from booleans, booleans also from the texts "YES"/"true"/"1".
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<Data> dataForKey(std::string_view key) const;

    /// Stores a value and writes the file; throws PlistError, keeping the former value, when the
    /// file cannot be written.
    void set(std::string_view key, PlistValue value);
    void removeObject(std::string_view key);

    /// The key of every change made through set() or removeObject().
    PassthroughSubject<std::string>& changes() { return changes_; }
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    void save(const PlistValue::Dictionary& values) const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    PlistValue::Dictionary values_;
    PlistValue::Dictionary defaults_;
    PassthroughSubject<std::string> changes_;
};

} // namespace platform

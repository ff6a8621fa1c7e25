#pragma once

// The program's state for tests of its scenes and windows: an application model over its own
// settings file, preferences and notification centre. Kept behind this header so that window
// tests need not see the settings store's declarations.

#include <filesystem>
#include <memory>

namespace platform {
class NotificationCenter;
class UserDefaults;
} // namespace platform

namespace velorametrics {

class PreferenceManager;
class VelorametricsAppModel;

class TestAppModel {
public:
    explicit TestAppModel(const std::filesystem::path& settingsFile);
    ~TestAppModel();
    VelorametricsAppModel& model();
    PreferenceManager& preferences();
    platform::UserDefaults& defaults();
    platform::NotificationCenter& center();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace velorametrics

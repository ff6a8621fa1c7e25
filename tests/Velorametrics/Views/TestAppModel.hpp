#pragma once

// An application model over its own settings file and notification centre, for window tests.
// Kept behind this header so that window tests need not see the settings store's declarations.

#include <filesystem>
#include <memory>

namespace velorametrics {

class VelorametricsAppModel;

class TestAppModel {
public:
    explicit TestAppModel(const std::filesystem::path& settingsFile);
    ~TestAppModel();
    VelorametricsAppModel& model();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace velorametrics

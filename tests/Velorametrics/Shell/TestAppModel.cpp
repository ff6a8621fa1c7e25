/*
 * Builds a settings store, preferences, notification centre and application model as one unit and
 * hands out references into it, valid for as long as the owning object lives.
 */
#include "TestAppModel.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"

namespace velorametrics {

// Members are built from top to bottom and destroyed in reverse. The preferences refer to the
// store, and the model to the preferences and the centre, so this order must stay.
struct TestAppModel::Parts {
    explicit Parts(const std::filesystem::path& file) : defaults(file) {}
    platform::UserDefaults defaults;
    PreferenceManager preferences{defaults};
    platform::NotificationCenter center;
    VelorametricsAppModel model{preferences, center};
};

TestAppModel::TestAppModel(const std::filesystem::path& settingsFile)
    : parts_(std::make_unique<Parts>(settingsFile)) {}
TestAppModel::~TestAppModel() = default;
VelorametricsAppModel& TestAppModel::model() { return parts_->model; }
PreferenceManager& TestAppModel::preferences() { return parts_->preferences; }
platform::UserDefaults& TestAppModel::defaults() { return parts_->defaults; }
platform::NotificationCenter& TestAppModel::center() { return parts_->center; }

} // namespace velorametrics

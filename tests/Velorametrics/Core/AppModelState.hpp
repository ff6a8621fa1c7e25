#pragma once

// An application model of its own for a Core test: a test executor as main queue, a settings
// file in a temporary folder and a notification centre of its own.

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

namespace velorametrics::testing {

struct AppModelState {
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    testsupport::TemporaryFolder folder;
    platform::UserDefaults defaults{folder.path / "settings.plist"};
    PreferenceManager preferences{defaults};
    platform::NotificationCenter center;
    VelorametricsAppModel appModel{preferences, center};
};

} // namespace velorametrics::testing

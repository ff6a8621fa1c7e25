#pragma once

// The program's own state for tests of its scenes and windows (TestAppModel: settings in a
// temporary folder, preferences, a notification centre, the application model) with the intent
// service on a test executor; for windows also the window manager and the offscreen Qt
// application; and documents with numbered spectra.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "../Views/QtTestApplication.hpp"
#include "TestAppModel.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ZorvikQuery/AccountPasswords.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics::testing {

/// The message box on show, if one is.
inline QMessageBox* shownBox() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) return box;
    return nullptr;
}

/// Clicks the button of `box` titled `text`.
inline void press(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text) return button->click();
    ADD_FAILURE() << "no button " << text.toStdString();
}

/// A secret store that holds nothing and keeps nothing.
class NoSecrets : public zorvikquery::SecretStore {
public:
    std::optional<platform::Data> read(const std::string&, const std::stop_token&) override { return std::nullopt; }
    Result write(const std::string&, const platform::Data&, const std::stop_token&) override { return {}; }
    Result remove(const std::string&, const std::stop_token&) override { return {Status::itemNotFound, "not found"}; }
};

/// A document of the project "Saturn ring impacts" with `count` spectra named "Impact 1", ...
inline std::shared_ptr<VelorametricsDocument> documentWithSpectra(std::size_t count) {
    const auto project = Project::makeNew();
    project->projectName = "Saturn ring impacts";
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (std::size_t i = 0; i < count; ++i) {
        spectra.push_back(Spectrum::makeUntitled());
        spectra.back()->name = "Impact " + std::to_string(i + 1);
    }
    project->setSpectra(spectra);
    return VelorametricsDocument::read(VelorametricsDocument::fileData(*project));
}

class ProgramStateFixture : public ::testing::Test {
protected:
    platform::TestExecutor::Installation executor;
    testsupport::TemporaryFolder folder;
    TestAppModel state{folder.path / "settings.plist"};
    platform::UserDefaults& defaults = state.defaults();
    PreferenceManager& preferences = state.preferences();
    platform::NotificationCenter& center = state.center();
    VelorametricsAppModel& appModel = state.model();
    AppIntentService service;
};

class ProgramWindowsFixture : public ProgramStateFixture {
protected:
    ProgramWindowsFixture() { testsupport::qtApplication(); }

    WindowManager windows;
};

} // namespace velorametrics::testing

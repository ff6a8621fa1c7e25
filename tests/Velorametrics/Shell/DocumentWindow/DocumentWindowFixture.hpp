#pragma once

// A document window under test: its application model, intent service, settings and reference
// database, the document it shows, and a way to let its queued work and timers run.

#include <memory>

#include <gtest/gtest.h>

#include "../../Core/ViewModelFixtures.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "../../Views/QtTestApplication.hpp"
#include "../TestAppModel.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModels.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Shell/VelorametricsDocumentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsContentView.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsView.hpp"

namespace velorametrics::testing {

class DocumentWindowFixture : public ::testing::Test {
protected:
    DocumentWindowFixture() { testsupport::qtApplication(); }
    ~DocumentWindowFixture() override {
        window_.reset();
        executor_->runUntilIdle();
    }
    /// Opens a window on the project as read back from its file, in this environment with the
    /// fixture's settings; the window model's defaults for what it leaves out.
    void open(const Project& project, DocumentWindowModel::Environment environment = {},
              uiextensions::TableLayoutStore splitLayout = {}) {
        document_ = VelorametricsDocument::read(VelorametricsDocument::fileData(project));
        environment.preferences = preferences_;
        window_ = std::make_unique<VelorametricsDocumentView>(document_, appModel_, std::move(environment),
                                                              LineTableLayoutStore{}, windows_, nullptr,
                                                              std::move(splitLayout));
        window_->show();
        settle();
    }
    /// Lets events, queued work, debounces and delays pass.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            executor_->runUntilIdle();
            executor_->advance(0.6);
        }
        QApplication::processEvents();
    }
    /// A picture of the window once its plot has been published.
    void writeWindowScreenshot(const std::string& name) {
        settle();
        ASSERT_TRUE(mainModel().plot().plotData()) << "no plot published for " << name;
        testsupport::writeScreenshot(*window_, name);
    }
    /// The document's project, writable for setting up a test directly.
    std::shared_ptr<Project> project() const { return testing::writable(document_->project); }
    VelorametricsView& dataView() const { return *window_->content()->dataView(); }
    VelorametricsViewModel& mainModel() const { return *dataView().model(); }

    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    ReferenceDatabaseFixture database_;
    TestAppModel app_{database_.folder.path / "settings.plist"};
    VelorametricsAppModel& appModel_ = app_.model();
    AppIntentService intents_;
    DocumentWindowModels windows_{intents_};
    std::shared_ptr<FakePreferences> preferences_ = std::make_shared<FakePreferences>();
    std::shared_ptr<VelorametricsDocument> document_;
    std::unique_ptr<VelorametricsDocumentView> window_;
};

} // namespace velorametrics::testing

// The progress and the cancellation of a document model's data-set import.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"

namespace velorametrics {
namespace {

using Model = VelorametricsDocumentModel;

class DocumentModelImportTest : public ::testing::Test {
protected:
    /// A model whose importer reports half of its spectra read, then runs `during`, then ends
    /// as the data-set reader does: with the cancellation when a stop was requested.
    std::shared_ptr<Model> makeModel(std::function<void(Model&)> during) {
        DocumentModelServices services;
        auto holder = std::make_shared<std::weak_ptr<Model>>();
        services.importH5 = [holder, during](const H5ImportRequest& request, std::stop_token stop) {
            if (request.progress) request.progress(1, 2);
            if (const auto model = holder->lock(); model && during) during(*model);
            platform::checkCancellation(stop);
            return H5ImportData{{}, {}, Project::makeNew()};
        };
        auto model = Model::make(std::make_shared<VelorametricsDocument>(), services);
        *holder = model;
        subscriptions.push_back(model->progressFraction.sink([this](double f) { fractions.push_back(f); }));
        subscriptions.push_back(model->isImporting.sink([this](bool i) { importing.push_back(i); }));
        return model;
    }

    platform::TestExecutor::Installation executor;
    std::vector<double> fractions;
    std::vector<bool> importing;
    std::vector<platform::Cancellable> subscriptions;
};

TEST_F(DocumentModelImportTest, AnImportReportsItsProgressWhileItRuns) {
    const auto model = makeModel([](Model&) {});
    bool finished = false;
    model->importData(Model::ImportSource::addH5Data, "run.h5", [&](auto) { finished = true; });
    executor->runUntilIdle();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(model->presentImportSelectionDialog.value());
    EXPECT_EQ(importing, (std::vector<bool>{false, true, false}));
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_EQ(fractions[1], 0.0);
    EXPECT_EQ(fractions.back(), 0.5);
}

// Whoever waits for it (a later start's request) hears that nothing was imported, in words.
TEST_F(DocumentModelImportTest, ACancelledImportPublishesNothingAndRaisesNoAlert) {
    const auto model = makeModel([](Model& m) {
        // The user's Cancel, while the file is read.
        platform::mainQueue()->execute([&m] { m.cancelImport(); });
    });
    const std::string cutShort = "The import was stopped before it ended: its window was closed, or another import "
                                 "took its place.";
    std::optional<std::optional<platform::Alert>> finished;
    model->importData(Model::ImportSource::addH5Data, "run.h5", [&](const auto& failure) { finished = failure; });
    executor->runUntilIdle();
    ASSERT_TRUE(finished);
    ASSERT_TRUE(*finished) << "no success";
    EXPECT_EQ((*finished)->title, "Failed to import H5 dataset!");
    EXPECT_EQ((*finished)->message, cutShort);
    EXPECT_FALSE(model->presentImportSelectionDialog.value());
    EXPECT_FALSE(model->alert);
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_FALSE(model->isImporting.value());

    // Creating a project from a file: cancelled, it neither alerts nor dismisses the window.
    std::optional<std::optional<ImportedData>> created;
    std::optional<platform::Alert> failure;
    model->createProject(std::filesystem::path("run.h5"),
                         [&](std::optional<ImportedData> data, const std::optional<platform::Alert>& failed) {
                             created = data;
                             failure = failed;
                         });
    executor->runUntilIdle();
    ASSERT_TRUE(created);
    EXPECT_FALSE(*created);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, cutShort);
    EXPECT_FALSE(model->presentAlertAndDismiss.value());
    EXPECT_FALSE(model->alert);
}

} // namespace
} // namespace velorametrics

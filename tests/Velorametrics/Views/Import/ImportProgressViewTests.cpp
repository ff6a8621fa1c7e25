/*
 * A document model runs an import on a test executor while a progress view follows it, and Cancel
 * is pressed from inside the reading step. The test steps the executor just far enough for the
 * import to be announced, creates the view, then lets everything run, so the order of these steps
 * matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QPointer>

#include "../QtTestApplication.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Views/Import/ImportProgressView.hpp"

namespace velorametrics {
namespace {

TEST(ImportProgress, FollowsTheImportAndCancelEndsIt) {
    testsupport::qtApplication();
    platform::TestExecutor::Installation executor;
    QPointer<ImportProgressView> view;
    DocumentModelServices services;
    // `view` is captured by reference because it is still null here; it is set before the executor
    // reaches this function.
    services.importH5 = [&view](const H5ImportRequest&, std::stop_token stop) {
        // The user presses Cancel while the file is read.
        if (view) emit view->canceled();
        platform::checkCancellation(stop);
        return H5ImportData{{}, {}, Project::makeNew()};
    };
    const auto model = VelorametricsDocumentModel::make(std::make_shared<VelorametricsDocument>(), services);
    model->importData(VelorametricsDocumentModel::ImportSource::addH5Data, "run.h5");
    // Up to the start of the import, before its reading runs.
    while (!model->isImporting.value() && executor->runPendingBlock()) {
    }
    ASSERT_TRUE(model->isImporting.value());
    view = new ImportProgressView(model, nullptr);
    view->setAttribute(Qt::WA_DeleteOnClose);
    model->progressFraction.send(0.25);
    // The bar counts in thousandths: 0.25 is shown as 250.
    EXPECT_EQ(view->value(), 250);
    EXPECT_EQ(view->labelText(), "Reading the data set…");

    executor->runUntilIdle();
    EXPECT_FALSE(model->isImporting.value());
    EXPECT_FALSE(model->presentImportSelectionDialog.value());
    EXPECT_FALSE(model->alert);
    // Deletion on close is a posted event, and no event loop runs here to deliver it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull()) << "the progress closes with the import";
}

} // namespace
} // namespace velorametrics

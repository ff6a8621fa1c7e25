/*
 * The import selection sheet is shown with made-up spectra and driven through its list, switch and
 * buttons, with each result it delivers collected in the fixture. The tests cover the text and
 * order of the rows, what Import and Cancel hand back, the size limits, and a sheet that opens and
 * closes with a published value. Imported spectra end up in the fixture's project, so a test can
 * check both the result and the project.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "../QtTestApplication.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Views/Import/ImportSelectionView.hpp"

namespace velorametrics {
namespace {

// 14 March 2024, 13:05:09 UTC.
constexpr double march14 = 1710421509.0;

// Without a title the row label falls back to the number and the time, so `nr` and `eventTime`
// matter mainly for untitled spectra.
H5Spectrum h5Spectrum(std::optional<std::string> title, std::int64_t nr, double eventTime) {
    H5Spectrum spectrum;
    spectrum.nr = nr;
    spectrum.title = std::move(title);
    spectrum.eventTime = platform::Date::fromTimeIntervalSince1970(eventTime);
    spectrum.stretchParameter = 4.7e-7;
    return spectrum;
}

using Result = ImportSelectionViewModel::Result;

class ImportSelectionSheet : public ::testing::Test {
protected:
    ImportSelectionSheet() {
        testsupport::qtApplication();
        project_->projectName = "Gold target";
    }

    // The project is shared with the sheet, not copied, so an import shows up in `project_`. The
    // callback refers to the fixture, which outlives the sheets made in its tests.
    std::unique_ptr<ImportSelectionView> sheet(std::vector<H5Spectrum> spectra, std::vector<H5Spectrum> sums = {}) {
        ImportedData data{platform::UUID::random(), std::move(spectra), std::move(sums), project_};
        auto view = std::make_unique<ImportSelectionView>(std::move(data), dataplot::PlotTheme::white, nullptr,
                                                          [this](const Result& result) { results_.push_back(result); });
        view->open();
        return view;
    }
    static std::vector<std::string> rows(const ImportSelectionView& view) {
        std::vector<std::string> texts;
        for (int i = 0; i < view.list()->count(); ++i) texts.push_back(view.list()->item(i)->text().toStdString());
        return texts;
    }

    platform::TestExecutor::Installation executor_;
    std::shared_ptr<Project> project_ = Project::makeNew();
    std::vector<Result> results_;
};

TEST_F(ImportSelectionSheet, RowsShowTheTitleOrNumberAndUTCTimeWhateverTheUsersSettings) {
    // The user's zone and locale must not leak into the text.
    const auto saved = [](const char* name) {
        // The value is copied because a later `setenv` may invalidate the pointer. An unset
        // variable stays distinct from an empty one, so that restoring can unset it again.
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto tz = saved("TZ");
    const auto lang = saved("LANG");
    // Auckland is 13 hours ahead of UTC on that day, so a leaked zone would give 2:05:09 AM on 15
    // March instead of 1:05:09 PM on 14 March.
    setenv("TZ", "Pacific/Auckland", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    // Makes the C library read the changed TZ; the same call follows the restoring below.
    tzset();
    const auto formatter = ImportSelectionView::makeDateFormatter();
    // The time and PM are separated by a narrow no-break space (U+202F), so an ordinary space in
    // the expected text would not match.
    EXPECT_EQ(ImportSelectionView::rowLabel(h5Spectrum(std::nullopt, 3, march14), *formatter),
              "3: 3/14/24, 1:05:09\u202FPM");
    EXPECT_EQ(ImportSelectionView::rowLabel(h5Spectrum("Calibration", 3, march14), *formatter), "Calibration");
    restore("TZ", tz);
    restore("LANG", lang);
    tzset();
}

TEST_F(ImportSelectionSheet, ListsTheModelsSpectraAndImportsTheSelectedOne) {
    const auto later = h5Spectrum(std::nullopt, 2, march14 + 60);
    const auto earlier = h5Spectrum(std::nullopt, 9, march14);
    const auto sum = h5Spectrum("Sum of all", 0, march14);
    // The later spectrum is passed first, yet the rows come out by time: number 9 at 1:05:09, then
    // number 2 a minute later. The sum is held back until the switch is on.
    auto view = sheet({later, earlier}, {sum});
    EXPECT_EQ(rows(*view), (std::vector<std::string>{"9: 3/14/24, 1:05:09\u202FPM", "2: 3/14/24, 1:06:09\u202FPM"}));
    EXPECT_EQ(view->list()->currentRow(), 0) << "the first spectrum is selected";
    EXPECT_EQ(view->list()->width(), 195);
    testsupport::writeScreenshot(*view, "import-selection");

    view->sumSpectraSwitch()->setChecked(true);
    EXPECT_EQ(rows(*view), std::vector<std::string>{"Sum of all"});
    view->sumSpectraSwitch()->setChecked(false);

    // The switch has replaced the list twice by now, so this also checks that row 1 again stands
    // for the later spectrum.
    view->list()->setCurrentRow(1);
    EXPECT_EQ(view->model().selection.value(), later.uuid);
    view->importButton()->click();
    EXPECT_FALSE(view->isVisible());
    ASSERT_EQ(results_.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const Project>>(results_[0]));
    const auto spectra = project_->spectra();
    // Just the selected spectrum is added, and it keeps the uuid it had in the imported data.
    ASSERT_EQ(spectra.size(), 1u);
    EXPECT_EQ(spectra[0]->id(), later.uuid);
}

TEST_F(ImportSelectionSheet, AnEmptyDataSetHasNothingToImportAndCancelIsDeliveredOnce) {
    auto empty = sheet({});
    EXPECT_EQ(empty->list()->count(), 0);
    // With no spectrum to select, Import still closes the sheet and delivers an error, so the
    // caller is not left waiting.
    empty->importButton()->click();
    EXPECT_FALSE(empty->isVisible());
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(std::get<ImportError>(results_[0]), ImportError::failedToFetchSpectrum());

    results_.clear();
    auto cancelled = sheet({h5Spectrum("A", 1, march14)});
    cancelled->cancelButton()->click();
    cancelled->reject(); // closing again (Escape) adds nothing
    EXPECT_FALSE(cancelled->isVisible());
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(std::get<ImportError>(results_[0]), ImportError::userCancelled());
    EXPECT_EQ(project_->projectName, "Gold target");
}

TEST_F(ImportSelectionSheet, KeepsTheListWidthAtTheMinimumSize) {
    auto view = sheet({h5Spectrum("A", 1, march14)});
    // Sizes are clamped at both ends: 100 × 100 becomes 600 × 300, and 2000 × 2000 becomes 1100 ×
    // 400.
    view->resize(100, 100);
    EXPECT_EQ(view->size(), QSize(600, 300));
    view->resize(2000, 2000);
    EXPECT_EQ(view->size(), QSize(1100, 400));
    view->resize(600, 300);
    // Lets the layout settle before the widths of the children are read.
    QApplication::processEvents();
    EXPECT_EQ(view->list()->width() + 5, 200);
    // Of the 600 pixels, 200 go to the list with its 5 pixel margin and 10 to other spacing, which
    // leaves 390 for the plot.
    EXPECT_EQ(view->plotArea()->width(), 600 - 200 - 10);
}

TEST_F(ImportSelectionSheet, FollowsTheDocumentModelsImportedData) {
    QWidget window;
    window.show();
    platform::Published<std::optional<ImportedData>> presented{std::nullopt};
    // The subscription is declared after the window and the published value, so it ends before
    // either is destroyed.
    auto subscription = presentImportSelectionSheet(
        &window, presented, [] { return dataplot::PlotTheme::black; }, nullptr,
        [this](const Result& result) { results_.push_back(result); });
    const auto findSheet = [&] { return window.findChild<ImportSelectionView*>(); };

    presented.send(ImportedData{platform::UUID::random(), {h5Spectrum("A", 1, march14)}, {}, project_});
    auto* view = findSheet();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    view->cancelButton()->click();
    EXPECT_FALSE(presented.value()) << "closing the sheet clears the imported data";
    ASSERT_EQ(results_.size(), 1u);
    // Without this the closed sheet would remain a child of the window, and the search below would
    // still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(findSheet()) << "the closed sheet is gone";

    presented.send(ImportedData{platform::UUID::random(), {h5Spectrum("B", 2, march14)}, {}, project_});
    // Looked up again, because the first sheet has been deleted and the old pointer is dangling.
    view = findSheet();
    ASSERT_TRUE(view);
    presented.send(std::nullopt);
    EXPECT_FALSE(view->isVisible()) << "clearing the data closes the sheet";
}

} // namespace
} // namespace velorametrics

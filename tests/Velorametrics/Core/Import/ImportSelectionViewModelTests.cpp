/*
 * Tests the view model that lists imported spectra, previews the selected one and imports it into
 * a carrier project. The fixture supplies a project holding two untitled spectra and an executor
 * that runs queued work when told to, so a test decides when a preview is computed. Imports are
 * checked through their result and through the project's state before and after, previews through
 * a builder that records its calls. The remaining test covers equality of the imported data and of
 * the import errors.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "LogCapture.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Import/ImportSelectionViewModel.hpp"
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {
namespace {

// Builds a spectrum that differs from others by its random uuid, which the tests use to recognise
// it later. The defaults describe a positive spectrum with a usable stretch parameter, so a test
// passes only the values it depends on.
H5Spectrum h5Spectrum(std::optional<std::string> title, std::int64_t nr = 1, double eventTime = 0,
                      customunits::Polarity polarity = customunits::Polarity::positive, double stretch = 4.7e-7) {
    H5Spectrum spectrum;
    spectrum.uuid = platform::UUID::random();
    spectrum.nr = nr;
    spectrum.title = std::move(title);
    spectrum.eventTime = platform::Date::fromTimeIntervalSince1970(eventTime);
    spectrum.polarity = polarity;
    spectrum.stretchParameter = stretch;
    Line line;
    line.massAtPeak = 23.0;
    line.shapeParameter = {1e-6, 1e-9, 2.0};
    // One line is enough for the preview test to see that the lines reach the plot model.
    spectrum.lines = {line};
    return spectrum;
}

/// Remembers what it was asked for; gives empty plot data, or fails.
class RecordingBuilder : public SpectrumPlotDataBuilder {
public:
    struct Call {
        VelorametricsPlotModel model;
        bool pinsPlotRangeToLine;
        double lower, upper;
    };
    std::vector<Call> calls;
    std::vector<std::shared_ptr<const SpectrumPlotData>> results;
    bool fails = false;

    std::shared_ptr<const SpectrumPlotData> plotData(const VelorametricsPlotModel& model, bool pinsPlotRangeToLine,
                                                     double lower, double upper, const std::stop_token&) override {
        // The call is recorded before the failure is raised, so a failing builder still shows that
        // it was asked, while results stays empty.
        calls.push_back({model, pinsPlotRangeToLine, lower, upper});
        if (fails) throw std::runtime_error("no plot");
        results.push_back(std::make_shared<SpectrumPlotData>());
        return results.back();
    }
};

std::vector<platform::UUID> uuids(const std::vector<H5Spectrum>& spectra) {
    std::vector<platform::UUID> out;
    for (const auto& spectrum : spectra) out.push_back(spectrum.uuid);
    return out;
}

class ImportSelectionViewModelTest : public ::testing::Test {
protected:
    ImportSelectionViewModelTest() {
        project_ = Project::makeNew();
        project_->projectName = "Set";
        // Two placeholder spectra make both outcomes visible: a successful import leaves one
        // spectrum, a failed one leaves these same two objects.
        project_->setSpectra({Spectrum::makeUntitled(), Spectrum::makeUntitled()});
    }
    std::shared_ptr<ImportSelectionViewModel> model(std::vector<H5Spectrum> spectra,
                                                    std::vector<H5Spectrum> sums = {},
                                                    std::shared_ptr<SpectrumPlotDataBuilder> builder = nullptr) {
        ImportedData data{platform::UUID::random(), std::move(spectra), std::move(sums), project_};
        return ImportSelectionViewModel::make(std::move(data), dataplot::PlotTheme::white, std::move(builder));
    }
    // Runs the import and returns what its callback received. The callback is expected exactly
    // once and before importSelectedSpectrum returns, as the executor is not run here.
    static ImportSelectionViewModel::Result importSelected(ImportSelectionViewModel& model) {
        std::optional<ImportSelectionViewModel::Result> result;
        int calls = 0;
        model.importSelectedSpectrum([&](const ImportSelectionViewModel::Result& r) {
            result = r;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return *result;
    }
    // Gives nullopt for a successful import, so comparing with an error case fails in that event
    // too.
    static std::optional<ImportError::Case> errorOf(const ImportSelectionViewModel::Result& result) {
        const auto* error = std::get_if<ImportError>(&result);
        return error ? std::optional(error->errorCase()) : std::nullopt;
    }
    /// Name, ion type, spectra and acceleration voltage of the carrier project.
    struct Snapshot {
        std::string name;
        customunits::IonType ionType;
        // The defaulted comparison compares these pointers, so a snapshot matches only if the
        // project still holds the same spectrum objects in the same order.
        std::vector<std::shared_ptr<const Spectrum>> spectra;
        double voltage;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const {
        return {project_->projectName, project_->ionType, project_->spectra(), project_->accelerationVoltage.value()};
    }

    // Member initializers run before the constructor body, so the executor is installed before the
    // project is made. Being declared first, it is also destroyed after the project.
    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    std::shared_ptr<Project> project_;
};

TEST_F(ImportSelectionViewModelTest, DataSetWithoutSpectraHasNothingToImport) {
    testsupport::LogCapture log(std::string(applicationIdentifier), "ImportSelectionViewModel");
    const auto before = snapshot();
    auto m = model({});
    executor_->runUntilIdle();
    EXPECT_TRUE(m->spectra().empty());
    EXPECT_EQ(m->selection.value(), std::nullopt);
    // Even after the executor has run, the action still has its starting state: no plot data and a
    // range ending at 1.
    EXPECT_FALSE(m->plotAction.value().plotData);
    EXPECT_EQ(m->plotAction.value().range.x1, 1.0);
    EXPECT_EQ(m->project(), project_);
    EXPECT_EQ(errorOf(importSelected(*m)), ImportError::Case::failedToFetchSpectrum);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(log.messages().back(), "Failed to fetch selected spectrum");
}

TEST_F(ImportSelectionViewModelTest, SpectraAreListedByEventTimeAndSumSpectraByTitle) {
    const auto late = h5Spectrum("late", 1, 300), early = h5Spectrum("early", 2, 100);
    // These two share an event time and are passed to the model as b before a. The expected list
    // keeps that order, so neither title nor number breaks the tie.
    const auto tieA = h5Spectrum("tie a", 3, 200), tieB = h5Spectrum("tie b", 4, 200);
    const auto b = h5Spectrum("b"), a = h5Spectrum("A"), untitled = h5Spectrum(std::nullopt);
    auto m = model({late, early, tieB, tieA}, {b, a, untitled});
    EXPECT_EQ(uuids(m->spectra()), (std::vector{early.uuid, tieB.uuid, tieA.uuid, late.uuid}));
    EXPECT_EQ(m->selection.value(), early.uuid);

    m->importSumSpectra.send(true);
    // A sum spectrum without a title comes before the titled ones. Switching the list also moves
    // the selection to its first entry.
    EXPECT_EQ(uuids(m->spectra()), (std::vector{untitled.uuid, a.uuid, b.uuid}));
    EXPECT_EQ(m->selection.value(), untitled.uuid);

    m->selection.send(b.uuid);
    m->importSumSpectra.send(true); // unchanged: no relisting
    // A relisting would have put the selection back on the untitled spectrum.
    EXPECT_EQ(m->selection.value(), b.uuid);

    auto singles = model({late, early});
    singles->selection.send(late.uuid);
    singles->importSumSpectra.send(true); // no sum spectra: the singles again, the first selected
    EXPECT_EQ(uuids(singles->spectra()), (std::vector{early.uuid, late.uuid}));
    EXPECT_EQ(singles->selection.value(), early.uuid);
}

TEST_F(ImportSelectionViewModelTest, ImportMakesTheChosenSpectrumTheProjectsOnlySpectrum) {
    struct Case {
        std::optional<std::string> title;
        std::int64_t nr;
        customunits::Polarity polarity;
        std::string projectName, spectrumName;
        customunits::IonType ionType;
    };
    // The project name becomes the old name, a space and the spectrum name. Without a title the
    // spectrum name is built from the number, so nr 12 gives "Spectrum 12" and "Set Spectrum 12".
    // Positive polarity gives cations; negative and dual both give anions.
    const std::vector<Case> cases{
        {"Run 7", 7, customunits::Polarity::positive, "Set Run 7", "Run 7", customunits::IonType::cation},
        {std::nullopt, 12, customunits::Polarity::negative, "Set Spectrum 12", "Spectrum 12", customunits::IonType::anion},
        {std::nullopt, -1, customunits::Polarity::dual, "Set Spectrum -1", "Spectrum -1", customunits::IonType::anion},
    };
    for (const auto& c : cases) {
        // The previous case renamed the project and replaced its spectra, so both are reset before
        // a new model is made.
        project_->projectName = "Set";
        project_->setSpectra({Spectrum::makeUntitled(), Spectrum::makeUntitled()});
        const auto chosen = h5Spectrum(c.title, c.nr, 5, c.polarity);
        auto m = model({h5Spectrum("other", 1, 1), chosen});
        // The other spectrum has the earlier event time and is selected at first, so the choice
        // has to be made explicitly.
        m->selection.send(chosen.uuid);
        // The second attempt shows that importing again does not append the name twice: it stays
        // "Set Run 7" and does not become "Set Run 7 Run 7".
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto result = importSelected(*m);
            ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const Project>>(result));
            EXPECT_EQ(std::get<std::shared_ptr<const Project>>(result), project_);
            EXPECT_EQ(project_->projectName, c.projectName); // also after a second import
            EXPECT_EQ(project_->ionType, c.ionType);
            const auto spectra = project_->spectra();
            ASSERT_EQ(spectra.size(), 1u);
            EXPECT_EQ(spectra[0]->id(), chosen.uuid);
            EXPECT_EQ(spectra[0]->name, c.spectrumName);
        }
    }
}

TEST_F(ImportSelectionViewModelTest, AccelerationVoltageFollowsTheSpectrumsStretchParameter) {
    const auto derived = project_->stretchParameter();
    ASSERT_TRUE(derived);
    // The spectrum has the very stretch parameter the project already yields, so the voltage must
    // stay exactly equal, without rounding drift.
    auto same = model({h5Spectrum("same", 1, 0, customunits::Polarity::positive, *derived)});
    const double before = project_->accelerationVoltage.value();
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const Project>>(importSelected(*same)));
    EXPECT_EQ(project_->accelerationVoltage.value(), before);

    const auto& settings = *project_->spectrometers().at(project_->instrument);
    auto other = model({h5Spectrum("other", 1, 0, customunits::Polarity::positive, 5.2e-7)});
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const Project>>(importSelected(*other)));
    // The voltage scales with the inverse square of the stretch parameter. If the reference
    // parameter were 2.6e-7, the ratio would be 0.5 and the voltage a quarter of the reference
    // voltage.
    const double ratio = settings.stretchParameter / 5.2e-7;
    EXPECT_DOUBLE_EQ(project_->accelerationVoltage.value(), settings.referenceVoltage.value() * ratio * ratio);
}

TEST_F(ImportSelectionViewModelTest, FailedVoltageLeavesTheProjectAsItWas) {
    testsupport::LogCapture log(std::string(applicationIdentifier), "ImportSelectionViewModel");
    // A stretch parameter of zero yields no voltage. As a successful import replaces the name and
    // the spectra, an unchanged snapshot shows that nothing was applied before the failure.
    auto m = model({h5Spectrum("Run 7", 7, 0, customunits::Polarity::negative, 0.0)});
    const auto before = snapshot();
    EXPECT_EQ(errorOf(importSelected(*m)), ImportError::Case::failedToAssignAccelerationVoltage);
    EXPECT_TRUE(snapshot() == before);

    // Removes the spectrometer of the current instrument, so the voltage fails for a second reason
    // although the stretch parameter is valid. Snapshot does not hold spectrometers, so the
    // earlier one still serves for comparison.
    project_->setSpectrometer(project_->instrument, nullptr);
    auto missing = model({h5Spectrum("Run 8", 8, 0, customunits::Polarity::negative, 5e-7)});
    const auto result = importSelected(*missing);
    ASSERT_EQ(errorOf(result), ImportError::Case::failedToAssignAccelerationVoltage);
    EXPECT_STREQ(std::get<ImportError>(result).what(), "Failed to assign acceleration voltage.");
    try {
        // The import error wraps the cause as an exception pointer; rethrowing it is the way to
        // reach the details of the ProjectError.
        std::rethrow_exception(std::get<ImportError>(result).underlying());
    } catch (const ProjectError& error) {
        EXPECT_EQ(error.details, "NeSk does not have associated Spectrometer");
    }
    EXPECT_TRUE(snapshot() == before);
    // With six decimals, 5e-7 is also printed as 0.000000, because its nearest double lies just
    // below the rounding midpoint. The prefix therefore fits either import.
    EXPECT_EQ(log.messages().back().rfind("Failed to compute acceleration voltage for stretch parameter 0.000000: ", 0),
              0u);
}

TEST_F(ImportSelectionViewModelTest, PreviewShowsTheLatestSelection) {
    const auto first = h5Spectrum("first", 1, 1), second = h5Spectrum("second", 2, 2);
    auto builder = std::make_shared<RecordingBuilder>();
    auto m = model({first, second}, {}, builder);
    std::vector<PlotAction> actions;
    // The subscription delivers the current value at once, which is why the starting action is
    // counted below.
    auto subscription = m->plotAction.publisher().sink([&](const PlotAction& a) { actions.push_back(a); });
    m->selection.send(second.uuid); // supersedes the preview that construction started
    // Nothing has been computed up to here: the selection changed while the first preview was
    // still queued.
    executor_->runUntilIdle();
    ASSERT_EQ(builder->calls.size(), 1u) << "the superseded preview is cancelled before it computes";
    const auto& call = builder->calls.back();
    EXPECT_EQ(call.model.spectrum->id(), second.uuid);
    EXPECT_EQ(call.model.lines.size(), 1u);
    EXPECT_EQ(call.model.theme, dataplot::PlotTheme::white);
    EXPECT_EQ(call.model.resolutionType, ResolutionType::detectorLimited);
    EXPECT_EQ(call.model.detectorResponse, 5e-9);
    EXPECT_EQ(call.model.minimumAbundance, 0.001);
    EXPECT_EQ(call.model.baseline, 0.001);
    EXPECT_EQ(call.model.relativeAmplitudeRange, (std::vector<double>{0.05, 0.8}));
    EXPECT_FALSE(call.pinsPlotRangeToLine); // a filled spectrum
    EXPECT_EQ(call.lower, 0.0);
    EXPECT_EQ(call.upper, 200.0);

    ASSERT_EQ(actions.size(), 2u); // the starting value and the one applied preview
    EXPECT_FALSE(actions.front().plotData);
    EXPECT_EQ(actions.front().range.x1, 1.0);
    const auto& shown = actions.back();
    EXPECT_EQ(shown.kind, PlotAction::Kind::show);
    // The applied range ends at 0, which sets it apart from the starting range that ends at 1.
    EXPECT_EQ(shown.range.x0, 0.0);
    EXPECT_EQ(shown.range.x1, 0.0);
    // Compares pointers, so the shown data must be the very object the builder returned.
    EXPECT_EQ(shown.plotData, builder->results.back()); // the second selection's, not the first's
    EXPECT_EQ(m->plotData(), shown.plotData);
}

TEST_F(ImportSelectionViewModelTest, FailedPreviewKeepsThePlot) {
    auto builder = std::make_shared<RecordingBuilder>();
    builder->fails = true;
    auto m = model({h5Spectrum("first")}, {}, builder);
    executor_->runUntilIdle();
    // The builder was asked and threw, so the missing plot data comes from a failed preview and
    // not from one that did not run.
    EXPECT_EQ(builder->calls.size(), 1u);
    EXPECT_FALSE(m->plotAction.value().plotData);
    EXPECT_FALSE(m->plotData());
}

TEST(ImportedDataTest, EqualityComparesTheSpectraOnly) {
    const auto a = h5Spectrum("a"), b = h5Spectrum("b");
    const ImportedData one{platform::UUID::random(), {a, b}, {}, nullptr};
    // Differs from the first in id, sum spectra and project, yet counts as equal because the
    // spectra match.
    const ImportedData same{platform::UUID::random(), {a, b}, {a}, Project::makeNew()};
    // Shares the id of the first, so only the order of the spectra makes it unequal.
    const ImportedData reversed{one.id, {b, a}, {}, nullptr};
    EXPECT_EQ(one, same);
    EXPECT_NE(one, reversed);
    // Errors of the same case are equal whatever cause they wrap, even when one has none.
    EXPECT_EQ(ImportError::failedToAssignAccelerationVoltage(nullptr),
              ImportError::failedToAssignAccelerationVoltage(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_NE(ImportError::userCancelled(), ImportError::failedToFetchSpectrum());
    EXPECT_STREQ(ImportError::userCancelled().what(), "User cancelled.");
    EXPECT_STREQ(ImportError::failedToFetchSpectrum().what(), "Failed to fetch spectrum.");
}

} // namespace
} // namespace velorametrics

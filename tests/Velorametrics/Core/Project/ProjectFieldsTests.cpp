/*
 * Changes each row of the project, spectrum and sheet field tables by the type of its value, then
 * checks that the change survives coding to a property list, copying, undo and redo, keys taken
 * out of a record, and sending through the sheet's view model. The tables are X-macros: a test
 * passes a small macro that is expanded once for each row. Two values are first shown to differ
 * before they are expected to agree, since a row that never changed would otherwise pass
 * unnoticed. Executors are installed before the first project is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "../ModelFixtures.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

// Every value declared in the field tables goes through the generated coding, copying, missing-key
// defaults and undo: each row is changed here by its type alone, so a new row needs no new test.

namespace velorametrics {
namespace {

namespace units = customunits::measurement;
using Voltage = Project::Voltage;
using Colors = Project::Colors;
using CSVExportItems = Project::CSVExportItems;
using UUIDs = Project::UUIDs;
using Speed = Spectrum::Speed;

// A value of the same type that differs from `v`.
double changed(double v) { return v + 1.5; }
std::int64_t changed(std::int64_t v) { return v + 7; }
bool changed(bool v) { return !v; }
std::string changed(const std::string& v) { return v + " changed"; }
platform::UUID changed(const platform::UUID&) { return platform::UUID::random(); }
std::optional<platform::UUID> changed(const std::optional<platform::UUID>&) { return platform::UUID::random(); }
platform::Date changed(const platform::Date& v) { return platform::Date(v.timeIntervalSinceReferenceDate() + 100); }
// Any value other than kevu turns into kevu, and kevu itself into ykt, so the result differs from
// the input for every instrument. The enum overloads below work the same way.
Instrument changed(Instrument v) { return v == Instrument::kevu ? Instrument::ykt : Instrument::kevu; }
InstrumentTimezone changed(InstrumentTimezone v) {
    return v == InstrumentTimezone::met ? InstrumentTimezone::mt : InstrumentTimezone::met;
}
customunits::IonType changed(customunits::IonType v) {
    return v == customunits::IonType::anion ? customunits::IonType::cation : customunits::IonType::anion;
}
chemistry::LineShapeModel changed(const chemistry::LineShapeModel& v) {
    return v == chemistry::LineShapeModel::emg ? chemistry::LineShapeModel::fs : chemistry::LineShapeModel::emg;
}
Voltage changed(const Voltage& v) { return units::volts(v.value() + 3); }
// An absent speed becomes 4 km/s and a present one grows by 2, so the result always holds a value
// and its key has something to code.
std::optional<Speed> changed(const std::optional<Speed>& v) { return units::kilometersPerSecond(v ? v->value() + 2 : 4); }
UUIDs changed(UUIDs v) {
    v.push_back(platform::UUID::random());
    return v;
}
// An absent list counts as empty, so the result is present and holds at least the water type.
std::optional<std::vector<chemistry::LineType>> changed(const std::optional<std::vector<chemistry::LineType>>& v) {
    auto types = v.value_or(std::vector<chemistry::LineType>{});
    types.push_back(chemistry::LineType::water());
    return types;
}
CSVExportItems changed(CSVExportItems v) {
    v[CSVExportItem::height] = !v[CSVExportItem::height];
    return v;
}
// The random key makes sure that emplace adds an entry; with a key already in the map it would
// leave the colors unchanged.
Colors changed(Colors v) {
    v.emplace(platform::UUID::random(), support::Color::custom(0.1, 0.2, 0.3, 1.0));
    return v;
}
InstrumentType changed(InstrumentType v) {
    return v == InstrumentType::linear ? InstrumentType::reflectron : InstrumentType::linear;
}
ResolutionType changed(ResolutionType v) {
    return v == ResolutionType::detectorLimited ? ResolutionType::spectrometerLimited : ResolutionType::detectorLimited;
}
Spectrometer::Length changed(const Spectrometer::Length& v) { return units::meters(v.value() + 0.25); }

// The trailing dots swallow the columns of a row that are not needed here. A row whose type has no
// suitable overload above needs one added.
#define VELO_TEST_CHANGE(Type, name, ...) target.name = changed(target.name);
void changeAll(Project& target) { VELO_PROJECT_FIELDS(VELO_TEST_CHANGE) }
void changeAll(Spectrum& target) { VELO_SPECTRUM_FIELDS(VELO_TEST_CHANGE) }
#undef VELO_TEST_CHANGE

/// Takes an optional key out of a stored record and expects the value its row gives a missing key.
template <fields::Rule rule, class T, class Missing>
void dropOptionalKey(platform::PlistValue& record, const char* key, T& expected, Missing missing) {
    // Rows of other rules are left alone. Because the condition depends on a template parameter,
    // the branch is not instantiated for them, so their last column need not be assignable to the
    // field.
    if constexpr (rule == fields::Rule::fallback || rule == fields::Rule::nullable) {
        record.asDictionary().erase(key);
        expected = missing();
    }
}
// Expects locals named `older` and `expected` where it is expanded. The lambda captures nothing,
// so a row's default cannot refer to locals of the test.
#define VELO_TEST_MISSING(Type, name, initial, key, rule, missing)                                                      \
    dropOptionalKey<fields::Rule::rule>(older, key, expected.name, [] { return missing; });

TEST(FieldTables, EveryProjectValueIsCodedCopiedAndUndone) {
    auto executor = platform::TestExecutor::install();
    const auto project = Project::makeNew();
    const auto before = project->storedValues();
    ProjectEditHistory history(project);
    // The change goes through the history rather than straight to the project, so that undo below
    // has a step to take back.
    ASSERT_TRUE(history.apply(
        {"Everything", ProjectStatus::Kind::projectDidChange, {},
         [](const ProjectWriter& w) { Project& p = w.project(); changeAll(p); }}));
    const auto after = project->storedValues();
// Puts a single field back to its old value in a copy of the changed record. Inequality then
// proves two things at once: changed() altered the field, and the record's == looks at it. The
// comparisons that follow rely on both.
#define VELO_TEST_DIFFERS(Type, name, ...)                                                                              \
    {                                                                                                                  \
        auto one = after;                                                                                              \
        one.name = before.name;                                                                                        \
        EXPECT_FALSE(one == after) << #name " is compared";                                                            \
    }
    VELO_PROJECT_FIELDS(VELO_TEST_DIFFERS)
#undef VELO_TEST_DIFFERS

    const auto plist = testing::plistOf(*project);
    EXPECT_TRUE(testing::fromPlist<std::shared_ptr<Project>>(plist)->storedValues() == after) << "coded";
    EXPECT_TRUE(project->copy(false)->storedValues() == after) << "copied";
    history.undo();
    EXPECT_TRUE(project->storedValues() == before) << "undone";
    history.redo();
    EXPECT_TRUE(project->storedValues() == after) << "redone";

    // A file of an earlier build without the optional keys reads each as its default.
    auto older = plist;
    // Starts from the changed values; the rows with a default are then reset here while their keys
    // leave `older`, so the rest must still read back as changed.
    auto expected = after;
    VELO_PROJECT_FIELDS(VELO_TEST_MISSING)
    const auto read = testing::fromPlist<std::shared_ptr<Project>>(older);
    EXPECT_TRUE(read->storedValues() == expected);
    // The expectations above come from the same table as the reading code, so a wrong default
    // there would agree with itself. These lines state the values independently.
    EXPECT_EQ(read->speedStatisticsReferenceCluster, chemistry::ClusterType::wxH());
    EXPECT_EQ(read->mixing, 0.3) << "early builds' mixing, not a new project's";
    EXPECT_EQ(read->recordedWith, after.recordedWith);
}

/// A sheet row's value as `model` holds it for `project`: a stored value of the project, of its
/// entry for the instrument the sheet shows, or (the instrument row) the instrument shown.
template <class Access> auto rowValue(sheet::inProject, const Project& project, const ProjectViewModel&, Access access) {
    return access(project);
}
template <class Access> auto rowValue(sheet::inEntry, const Project& project, const ProjectViewModel& model, Access access) {
    return access(*project.spectrometer(model.currentInstrument));
}
// The tag in the first parameter selects the overload. This one ignores the accessor, because the
// row shows the sheet's choice and not a stored value.
template <class Access> Instrument rowValue(sheet::choosesEntry, const Project&, const ProjectViewModel& model, Access) {
    return model.currentInstrument;
}

TEST(FieldTables, EverySettingOfTheSheetIsLoadedAndWrittenBack) {
    auto executor = platform::TestExecutor::install();
    const auto source = Project::makeNew();
    changeAll(*source);
#define VELO_TEST_CHANGE_ENTRY(Type, shownName, place, stored, ...)                                                    \
    if constexpr (std::is_same_v<sheet::place, sheet::inEntry>) entry.stored = changed(entry.stored);
    // The lambda takes `auto&` so that it is a template: only then does the `if constexpr` of a
    // project row drop `entry.stored`, a member the entry need not have.
    source->changeSpectrometer(source->instrument, [](auto& entry) { VELO_PROJECT_SHEET_FIELDS(VELO_TEST_CHANGE_ENTRY) });
#undef VELO_TEST_CHANGE_ENTRY
    const auto target = Project::makeNew();
    const auto targetInstrument = target->instrument;
    // The first sheet is only read from, the second only sent to, so a row that matches afterwards
    // got its value through the sheet.
    ProjectViewModel shown(source), written(target);
    // Each row's value, as the sheet shows it for one project, written into another one's sheet.
#define VELO_TEST_SHEET_ROW(Type, shownName, place, stored, ...)                                                        \
    {                                                                                                                  \
        const auto access = [](auto& owner) -> auto& { return owner.stored; };                                         \
        const auto value = [&](const Project& p, const ProjectViewModel& m) {                                          \
            return rowValue(sheet::place{}, p, m, access);                                                             \
        };                                                                                                             \
        EXPECT_FALSE(fields::same(value(*source, shown), value(*target, written))) << #shownName;                      \
        written.shownName.send(shown.shownName.value());                                                               \
        EXPECT_TRUE(fields::same(value(*source, shown), value(*target, written))) << #shownName;                       \
    }
    // Rows run in table order on the same two sheets. Once the instrument row has been sent, the
    // entry rows after it compare the entry of the instrument it switched to.
    VELO_PROJECT_SHEET_FIELDS(VELO_TEST_SHEET_ROW)
#undef VELO_TEST_SHEET_ROW
    EXPECT_EQ(target->instrument, targetInstrument) << "the instrument row only chooses the entry shown";
}

TEST(FieldTables, EverySpectrumValueIsCodedSnapshotAndUndone) {
    auto executor = platform::TestExecutor::install();
    const auto project = Project::makeNew();
    // A single line keeps the area check at the end simple: its area is the area of the whole
    // spectrum.
    const auto spectrum = std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{testing::gaussianLine(12, 1)},
                                                     "S", 4.71e-7, std::nullopt);
    project->setSpectra({spectrum});
    const auto before = spectrum->storedValues();
    ProjectEditHistory history(project);
    // The step names the spectrum it touches, and the writer hands out that spectrum for changing.
    ASSERT_TRUE(history.apply(
        {"Everything", ProjectStatus::Kind::spectrumDidChange, {spectrum},
         [&](const ProjectWriter& w) { changeAll(w.spectrum(spectrum)); }}));
    const auto after = spectrum->storedValues();
#define VELO_TEST_DIFFERS(Type, name, ...) EXPECT_NE(before.name, after.name) << #name;
    VELO_SPECTRUM_FIELDS(VELO_TEST_DIFFERS)
#undef VELO_TEST_DIFFERS

    const auto plist = testing::plistOf(*spectrum);
    EXPECT_TRUE(testing::fromPlist<std::shared_ptr<Spectrum>>(plist)->storedValues() == after) << "coded";
    // The snapshot is taken before the undo, while the spectrum still holds the changed values.
    EXPECT_TRUE(spectrum->snapshot()->storedValues() == after) << "copied";
    history.undo();
    EXPECT_TRUE(spectrum->storedValues() == before) << "undone";
    history.redo();
    EXPECT_TRUE(spectrum->storedValues() == after) << "redone";

    auto older = plist;
    auto expected = after;
    VELO_SPECTRUM_FIELDS(VELO_TEST_MISSING)
#undef VELO_TEST_MISSING
    expected.totalArea = spectrum->lines().front().area; // computed when missing
    // The total area is handled apart from the table's defaults, since its value comes from the
    // lines and not from a constant. The expected value replaces the changed one, which proves
    // that it was recomputed.
    older.asDictionary().erase("totalArea");
    EXPECT_TRUE(testing::fromPlist<std::shared_ptr<Spectrum>>(older)->storedValues() == expected);
}

} // namespace
} // namespace velorametrics

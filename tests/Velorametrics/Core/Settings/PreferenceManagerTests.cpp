/*
 * Checks PreferenceManager against the UserDefaults file it stores into, mostly by setting a value
 * on one side and reading it on the other. The tests fix the key names, the registered defaults
 * and the simple stored forms, which existing settings files depend on. They also cover how
 * unreadable values are treated, how publishers report changes, and the two interfaces through
 * which other parts use the store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/AppZorvik.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

namespace velorametrics {
namespace {

using platform::PlistValue;

// The member order matters: the defaults need the folder's path and the store needs the defaults,
// and destruction runs the other way round. The temporary folder gives a test settings of its own,
// with no file written yet.
class SettingsStore : public ::testing::Test {
protected:
    testsupport::TemporaryFolder folder;
    platform::UserDefaults defaults{folder.path / "settings.plist"};
    PreferenceManager store{defaults};
};

TEST_F(SettingsStore, EverySettingReadsItsDefaultOnAFreshInstallation) {
    // The registered default of each key, as stored; optional settings register nothing.
    const std::vector<std::pair<std::string, std::optional<PlistValue>>> expected{
        {"installationID", std::nullopt},
        {"userID", std::nullopt},
        {"userName", std::nullopt},
        {"lastVersion", PlistValue(0)},
        {"enablesAutomaticUpdates", PlistValue(true)},
        {"enablesBetaUpdates", PlistValue(false)},
        {"enablesAsynchronousSaving", PlistValue(false)},
        {"enablesAutosaveInPlace", PlistValue(false)},
        {"autosavingDelay", PlistValue(0.0)},
        {"pendingRessourceUpdate", PlistValue(false)},
        {"projectLastLoaded", std::nullopt},
        {"reportingLevel", PlistValue(1)},
        {"projectPlotTheme", PlistValue(0)},
        {"plotSimplifyMethod", PlistValue(5)},
        {"pinsPlotRangeToLine", PlistValue(false)},
        {"dataBaseUser", PlistValue("zorvikuser")},
        {"dataBaseHost", PlistValue(ZorvikDatabase::shared().defaultHost)},
        {"accounts", PlistValue(PlistValue::Array{})},
        {"currentAccount", std::nullopt},
        {"showLineLabels", PlistValue(true)},
        {"onlyLabelMajor", PlistValue(true)},
        {"restrictToDynamicRange", PlistValue(true)},
        {"showClusterFit", PlistValue(true)},
        {"showClusterFractionUncertainties", PlistValue(true)},
        {"showMoleculeFit", PlistValue(true)},
        {"showMoleculeFractionUncertainties", PlistValue(true)},
        {"showClusterSpeedStatisticsUncertainties", PlistValue(true)},
        {"showMoleculeSpeedStatisticsUncertainties", PlistValue(true)},
        {"showMoleculeSpeedStatisticsFit", PlistValue(true)},
        {"finishedAppGroupMigration", PlistValue(false)},
        {"conserveSpectrumArea", PlistValue(false)},
        {"h5ImportTimeLimit", PlistValue(5.0)},
    };
    // Pins the length of the table, so that a row dropped or added by accident is noticed.
    ASSERT_EQ(expected.size(), 32u);
    // Nothing has been set, so object() answers with the registered default, or with nothing where
    // none is registered.
    for (const auto& [key, value] : expected) EXPECT_EQ(defaults.object(key), value) << key;

    // The stored numbers of the table become enum values here: level 1 is debug, theme 0 is black
    // and simplify method 5 is nthPoint.
    EXPECT_EQ(store.reportingLevel(), ReportingLevel::debug);
    EXPECT_EQ(store.projectPlotTheme(), dataplot::PlotTheme::black);
    EXPECT_EQ(store.plotSimplifyMethod(), PreferenceManager::SimplifyMethod::nthPoint);
    EXPECT_EQ(store.lastVersion(), 0);
    EXPECT_EQ(store.autosavingDelay(), 0.0);
    EXPECT_TRUE(store.enablesAutomaticUpdates());
    EXPECT_FALSE(store.enablesBetaUpdates());
    EXPECT_TRUE(store.accounts().empty());
    EXPECT_FALSE(store.currentAccount());
    EXPECT_FALSE(store.installationID());
    EXPECT_FALSE(store.projectLastLoaded());
    EXPECT_EQ(store.databaseUser(), "zorvikuser");
    EXPECT_FALSE(std::filesystem::exists(defaults.file())) << "reading writes nothing";
}

TEST_F(SettingsStore, ValuesAreStoredInTheirSimpleForms) {
    store.setReportingLevel(ReportingLevel::error);
    EXPECT_EQ(defaults.object("reportingLevel"), PlistValue(4));
    store.setProjectPlotTheme(dataplot::PlotTheme::print);
    EXPECT_EQ(defaults.object("projectPlotTheme"), PlistValue(2));
    const auto id = *platform::UUID::fromString("0f3c9a4e-1b2d-4c5e-8f90-a1b2c3d4e5f6");
    store.setCurrentAccount(id);
    // The id was parsed from lower case but is stored in upper case.
    EXPECT_EQ(defaults.object("currentAccount"), PlistValue("0F3C9A4E-1B2D-4C5E-8F90-A1B2C3D4E5F6"));
    store.setCurrentAccount(std::nullopt);
    EXPECT_FALSE(defaults.object("currentAccount")) << "an absent optional removes its key";
    EXPECT_FALSE(store.currentAccount());

    store.setAccounts({std::make_shared<zorvikquery::AccountData>(id, "ann", "example.org", 443)});
    const auto stored = defaults.object("accounts");
    // Accounts are stored as an array of strings, one JSON text for an account, and not as nested
    // dictionaries.
    ASSERT_TRUE(stored && stored->isArray() && stored->asArray().size() == 1);
    // Comparing parsed JSON keeps the check independent of key order and white space.
    const auto json = nlohmann::json::parse(stored->asArray()[0].asString());
    EXPECT_EQ(json, nlohmann::json::parse(R"({"id":"0F3C9A4E-1B2D-4C5E-8F90-A1B2C3D4E5F6","user":"ann",
                                             "host":"example.org","port":443})"));
    const auto accounts = store.accounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]->id(), id);
    EXPECT_EQ(accounts[0]->port(), 443);

    // A path below the home folder is stored with "~" in its place and expanded again on reading,
    // so the getter returns the full path.
    const auto document = std::filesystem::path(std::getenv("HOME")) / "Projects" / "dust.vlr";
    store.setProjectLastLoaded(document);
    EXPECT_EQ(defaults.object("projectLastLoaded"), PlistValue("~/Projects/dust.vlr"));
    EXPECT_EQ(store.projectLastLoaded(), document);
}

// Rank and stored number are different orders. By rank, error is lowest, then warning, info,
// debug, verbose and none; the stored numbers run verbose 0, debug 1, info 2, warning 3, error 4,
// none 5. Comparing levels by their numbers would therefore put error above debug, although
// reportsAtLeast ranks it below.
TEST_F(SettingsStore, ReportingLevelsCompareByRankAndStoreTheirCaseNumber) {
    const std::vector<ReportingLevel> ascending{ReportingLevel::error, ReportingLevel::warning, ReportingLevel::info,
                                                ReportingLevel::debug, ReportingLevel::verbose, ReportingLevel::none};
    for (std::size_t i = 1; i < ascending.size(); ++i)
        EXPECT_FALSE(reportsAtLeast(ascending[i - 1], ascending[i])) << i;
    const std::vector<std::pair<ReportingLevel, std::string_view>> labels{
        {ReportingLevel::verbose, "All"}, {ReportingLevel::debug, "Debug"}, {ReportingLevel::info, "Informational"},
        {ReportingLevel::warning, "Warning"}, {ReportingLevel::error, "Error"}, {ReportingLevel::none, "None"}};
    // The index into labels is the case number itself, so the order of that list is part of the
    // check. Number 6 is past the last case and gives no level.
    for (std::int64_t n = 0; n < 6; ++n) {
        EXPECT_EQ(reportingLevelFromCaseNumber(n), labels[n].first);
        EXPECT_EQ(description(labels[n].first), labels[n].second);
    }
    EXPECT_FALSE(reportingLevelFromCaseNumber(6));
}

TEST_F(SettingsStore, PublishersDeliverTheCurrentValueThenEveryChangeOfTheKey) {
    std::vector<bool> seen;
    auto subscription = store.showLineLabelsPublisher().sink([&](bool value) { seen.push_back(value); });
    store.setShowLineLabels(false);
    defaults.set("showLineLabels", true); // written past the store
    defaults.set("onlyLabelMajor", false); // another key
    defaults.removeObject("showLineLabels");
    // The four values are the default on subscribing, the setter's false, the direct write of
    // true, and true again when removing the key brings back the default. The repeated true shows
    // that equal values are not filtered out, while the write to the other key delivers nothing.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, true}));
    subscription.cancel();
    store.setShowLineLabels(false);
    EXPECT_EQ(seen.size(), 4u);
}

// The wrong values include numbers outside the enum's range (7 and -1), strings where a number or
// boolean belongs, a fraction for an integer, and a string that merely looks like an empty array.
// Their getters fall back to the default, or to nothing for an optional setting.
TEST_F(SettingsStore, StoredValuesOfTheWrongFormReadAsTheDefaultAndStayStored) {
    const std::vector<std::pair<std::string, PlistValue>> wrong{
        {"projectPlotTheme", PlistValue(7)},          {"reportingLevel", PlistValue("debug")},
        {"plotSimplifyMethod", PlistValue(-1)},       {"showLineLabels", PlistValue("YES")},
        {"lastVersion", PlistValue(2.5)},             {"installationID", PlistValue("not-a-uuid")},
        {"dataBaseUser", PlistValue(PlistValue::Array{})}, {"accounts", PlistValue("[]")},
    };
    for (const auto& [key, value] : wrong) defaults.set(key, value);
    EXPECT_EQ(store.projectPlotTheme(), dataplot::PlotTheme::black);
    EXPECT_EQ(store.reportingLevel(), ReportingLevel::debug);
    EXPECT_EQ(store.plotSimplifyMethod(), PreferenceManager::SimplifyMethod::nthPoint);
    EXPECT_TRUE(store.showLineLabels());
    EXPECT_EQ(store.lastVersion(), 0);
    EXPECT_FALSE(store.installationID());
    EXPECT_EQ(store.databaseUser(), "zorvikuser");
    EXPECT_TRUE(store.accounts().empty());
    // Reading must not repair or erase what is stored, so the values are compared once more after
    // all the getters have run.
    for (const auto& [key, value] : wrong) EXPECT_EQ(defaults.object(key), value) << key << " is left as stored";
    EXPECT_FALSE(store.accountsKeyIsEmpty()) << "an unreadable value is never replaced by the start-up";
    // The conversion works in this direction only: 3 reads as 3.0 here, whereas 2.5 was refused
    // for the integer lastVersion above.
    defaults.set("autosavingDelay", PlistValue(3)); // an integer where a real is expected
    EXPECT_DOUBLE_EQ(store.autosavingDelay(), 3.0);
}

TEST_F(SettingsStore, OnlyTheAccountsThatDoNotDecodeAreSkipped) {
    const auto good = platform::JSONEncoder().encode(zorvikquery::AccountData(platform::UUID::random(), "bo", "h", 1));
    // Three of the four entries fail, for different reasons: broken JSON, a number instead of a
    // string, and an object whose id is no UUID and which has no port. The good one between them
    // must survive.
    defaults.set("accounts", PlistValue(PlistValue::Array{PlistValue("{broken"), PlistValue(good), PlistValue(42),
                                                          PlistValue(R"({"id":"x","user":"u","host":"h"})")}));
    const auto accounts = store.accounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]->user(), "bo");
    // What counts is the stored array, not the accounts that decode from it; just an array without
    // entries makes the key empty.
    EXPECT_FALSE(store.accountsKeyIsEmpty());
    defaults.set("accounts", PlistValue(PlistValue::Array{}));
    EXPECT_TRUE(store.accountsKeyIsEmpty());
}

TEST_F(SettingsStore, ServesTheViewModelAndTheAccountsWindow) {
    // The interface refers to the same object as store, so a value set through one is read through
    // the other.
    VelorametricsViewModelPreferences& plot = store;
    plot.setPinsPlotRangeToLine(true);
    plot.setRestrictToDynamicRange(false);
    EXPECT_TRUE(store.pinsPlotRangeToLine());
    EXPECT_FALSE(plot.restrictToDynamicRange());
    std::optional<dataplot::PlotTheme> theme;
    // The sink first receives the current theme and then the change, so the optional ends up
    // holding the last one delivered.
    auto subscription = plot.projectPlotThemePublisher().sink([&](dataplot::PlotTheme t) { theme = t; });
    store.setProjectPlotTheme(dataplot::PlotTheme::white);
    EXPECT_EQ(theme, dataplot::PlotTheme::white);

    zorvikquery::AccountsProvider& provider = store;
    // The new account is prefilled with the database user, the default host and port 8080; keeping
    // it is a separate step for the caller.
    const auto account = provider.newAccount();
    EXPECT_EQ(account->user(), "zorvikuser");
    EXPECT_EQ(account->host(), ZorvikDatabase::shared().defaultHost);
    EXPECT_EQ(account->port(), 8080);
    EXPECT_TRUE(provider.accounts().empty()) << "a new account is not added";
}

} // namespace
} // namespace velorametrics

/*
 * Builds a PreferenceViewModel on an in-memory settings store and checks what it reads, writes
 * back and announces, both during construction and when values are sent to it later. The store
 * logs the name of the setting at every write, so the tests can compare which settings were
 * written and in what order. The fixture collects the senders of the theme notifications posted to
 * its own center. Stored values have to be set before the model is constructed, and the log and
 * the notices have to be cleared afterwards if only later edits are to count.
 */
#include "Velorametrics/Core/Settings/PreferenceViewModel.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velorametrics {
namespace {

/// A settings store that keeps what is written by key, and the order of the writes.
class RecordingSettings : public PreferenceSettings {
public:
    // Empty until written, so a test can tell a stored default from a setting that was never
    // stored. For the four settings below, the getters fill the gap with true, false, black and
    // debug.
    std::optional<std::string> storedUserName;
    std::optional<bool> automaticUpdates;
    std::optional<bool> betaUpdates;
    std::optional<dataplot::PlotTheme> theme;
    std::optional<ReportingLevel> level;
    std::vector<std::string> writes;

    std::optional<std::string> userName() const override { return storedUserName; }
    void setUserName(const std::optional<std::string>& name) override {
        storedUserName = name;
        writes.push_back("userName");
    }
    bool enablesAutomaticUpdates() const override { return automaticUpdates.value_or(true); }
    void setEnablesAutomaticUpdates(bool enabled) override {
        automaticUpdates = enabled;
        writes.push_back("enablesAutomaticUpdates");
    }
    bool enablesBetaUpdates() const override { return betaUpdates.value_or(false); }
    void setEnablesBetaUpdates(bool enabled) override {
        betaUpdates = enabled;
        writes.push_back("enablesBetaUpdates");
    }
    dataplot::PlotTheme projectPlotTheme() const override { return theme.value_or(dataplot::PlotTheme::black); }
    void setProjectPlotTheme(dataplot::PlotTheme value) override {
        theme = value;
        writes.push_back("projectPlotTheme");
    }
    ReportingLevel reportingLevel() const override { return level.value_or(ReportingLevel::debug); }
    void setReportingLevel(ReportingLevel value) override {
        level = value;
        writes.push_back("reportingLevel");
    }
    std::string resourcesHost() const override { return host; }
    void setResourcesHost(const std::string& address) override {
        host = address;
        writes.push_back("resourcesHost");
    }
    std::string host;
};

class SettingsViewModelTest : public ::testing::Test {
protected:
    SettingsViewModelTest() {
        // Registered before any model exists, so that a notice posted from the model's constructor
        // is caught too. The cast needs the exact pointer type: a sender stored as a pointer to
        // non-const would throw std::bad_any_cast.
        observer = center.addObserver(std::string(dataplot::plotThemeDidChange), [this](const platform::Notification& n) {
            notices.push_back(std::any_cast<const PreferenceViewModel*>(n.object));
        });
    }

    std::shared_ptr<RecordingSettings> settings = std::make_shared<RecordingSettings>();
    platform::NotificationCenter center;
    std::vector<const PreferenceViewModel*> notices;
    // Declared last, so the token is destroyed before the list its callback appends to and before
    // the center.
    platform::NotificationCenter::ObserverToken observer;
};

TEST_F(SettingsViewModelTest, ANewModelWritesAllFiveSettingsAndAnnouncesTheThemeOnce) {
    PreferenceViewModel model(settings, center);
    EXPECT_EQ(model.userName.value(), "");
    EXPECT_TRUE(model.automaticallyChecksForUpdates.value());
    EXPECT_FALSE(model.enablesBetaUpdates.value());
    EXPECT_EQ(model.plotTheme.value(), dataplot::PlotTheme::black);
    EXPECT_EQ(model.reportingLevel.value(), ReportingLevel::debug);
    EXPECT_FALSE(model.alert.value());

    EXPECT_EQ(settings->writes, (std::vector<std::string>{"userName", "enablesAutomaticUpdates", "enablesBetaUpdates",
                                                          "projectPlotTheme", "reportingLevel"}));
    EXPECT_EQ(settings->storedUserName, "") << "the empty name is stored, not removed";
    EXPECT_EQ(settings->automaticUpdates, true);
    EXPECT_EQ(settings->betaUpdates, false);
    EXPECT_EQ(settings->theme, dataplot::PlotTheme::black);
    EXPECT_EQ(settings->level, ReportingLevel::debug);
    EXPECT_EQ(notices, std::vector<const PreferenceViewModel*>{&model});
}

TEST_F(SettingsViewModelTest, StoredValuesAreShownAndWrittenBackUnchanged) {
    settings->storedUserName = "Kim";
    settings->theme = dataplot::PlotTheme::print;
    settings->level = ReportingLevel::warning;
    PreferenceViewModel model(settings, center);
    EXPECT_EQ(model.userName.value(), "Kim");
    EXPECT_EQ(model.plotTheme.value(), dataplot::PlotTheme::print);
    EXPECT_EQ(settings->storedUserName, "Kim");
    EXPECT_EQ(settings->level, ReportingLevel::warning);
}

TEST_F(SettingsViewModelTest, DuplicatesAreDroppedOnlyForTheNameAndTheLevel) {
    PreferenceViewModel model(settings, center);
    settings->writes.clear();
    notices.clear();

    // Four sends give three writes: the second "abc" equals the value before it and is dropped,
    // while the last one follows "abd" and is written again. The comparison is with the latest
    // value, not with all earlier ones.
    for (const char* name : {"abc", "abc", "abd", "abc"}) model.userName.send(name);
    model.reportingLevel.send(ReportingLevel::debug); // its current value
    // Unlike the level, an unchanged theme is still written and announced, which accounts for the
    // one notice expected below.
    model.plotTheme.send(dataplot::PlotTheme::black); // its current value
    model.automaticallyChecksForUpdates.send(false);
    EXPECT_EQ(settings->writes, (std::vector<std::string>{"userName", "userName", "userName", "projectPlotTheme",
                                                          "enablesAutomaticUpdates"}));
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(settings->automaticUpdates, false);

    model.userName.send("");
    EXPECT_EQ(settings->storedUserName, "");
}

} // namespace
} // namespace velorametrics

#pragma once

// The application's settings store: 32 named settings in the user defaults, each with a typed
// value, a default, a stored form and a change publisher. Every part of the program reads and
// writes settings through it:
//
//     auto& settings = velorametrics::PreferenceManager::shared();
//     settings.setShowLineLabels(false);
//     settings.projectPlotThemePublisher().sink([](dataplot::PlotTheme theme) { ... }).store(subscriptions);
//
// Values are read afresh from the user defaults on every access. A publisher delivers the
// current value on subscription and then the value after every change of its key, also when
// the key is written directly through the user defaults; it delivers on the writing thread.
// A stored value of the wrong form reads as the default (logged); the store never rewrites it.
// Safe to use from any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/PlotTheme.hpp"
#include "NumericalMethods/Signal/SimplifyPolyline.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Observation/Publisher.hpp"
#include "Velorametrics/Core/Settings/ReportingLevel.hpp"
#include "Velorametrics/Core/Settings/SequenceSettings.hpp"
#include "Velorametrics/Core/Settings/VelorametricsViewModelPreferences.hpp"
#include "ZorvikQuery/AccountsProvider.hpp"

namespace velorametrics {

/// One setting: its key, how its value is read from and written to the user defaults.
template <typename T> class Setting {
public:
    /// `read` turns the stored value (none when the key holds nothing) into the setting's value;
    /// `write` gives the stored form, none to remove the key.
    using Read = std::function<T(const std::optional<platform::PlistValue>&)>;
    using Write = std::function<std::optional<platform::PlistValue>(const T&)>;

    Setting(platform::UserDefaults& defaults, std::string key, std::optional<platform::PlistValue> registered,
            Read read, Write write)
        : defaults_(defaults), key_(std::move(key)), read_(std::move(read)), write_(std::move(write)) {
        if (registered) defaults_.registerDefaults({{key_, *registered}});
    }

    const std::string& key() const noexcept { return key_; }
    T value() const { return read_(defaults_.object(key_)); }
    void set(const T& value) const {
        if (auto stored = write_(value))
            defaults_.set(key_, std::move(*stored));
        else
            defaults_.removeObject(key_);
    }
    /// Usable as long as the user defaults exist (not only the setting).
    platform::Publisher<T> publisher() const {
        return platform::Publisher<T>([defaults = &defaults_, key = key_,
                                       read = read_](typename platform::Publisher<T>::Handler handler) {
            // Subscribed before the current value is read, so no change in between is missed.
            auto subscription = defaults->changes().sink([defaults, key, read, handler](const std::string& changed) {
                if (changed == key) handler(read(defaults->object(key)));
            });
            handler(read(defaults->object(key)));
            return subscription;
        });
    }

private:
    platform::UserDefaults& defaults_;
    std::string key_;
    Read read_;
    Write write_;
};

// A getter, a setter and a change publisher per setting.
#define VELO_SETTING(Type, name, Name)                                                                              \
public:                                                                                                            \
    Type name() const { return name##_.value(); }                                                                  \
    void set##Name(const Type& value) { name##_.set(value); }                                                      \
    platform::Publisher<Type> name##Publisher() const { return name##_.publisher(); }                              \
    const Setting<Type>& name##Setting() const { return name##_; }                                                 \
                                                                                                                   \
private:                                                                                                           \
    Setting<Type> name##_

class PreferenceManager final : public VelorametricsViewModelPreferences,
                                public SequenceSettings,
                                public zorvikquery::AccountsProvider {
public:
    using Accounts = std::vector<std::shared_ptr<zorvikquery::AccountData>>;
    using SimplifyMethod = numericalmethods::SimplifyPolyline::Method;

    /// The store over `defaults`, which must outlive it; registers the defaults.
    explicit PreferenceManager(platform::UserDefaults& defaults);
    PreferenceManager(const PreferenceManager&) = delete;
    PreferenceManager& operator=(const PreferenceManager&) = delete;

    /// The store of the standard user defaults, created on first use; it also becomes the
    /// source of `currentReportingLevel()`.
    static PreferenceManager& shared();

    platform::UserDefaults& userDefaults() const noexcept { return defaults_; }

private:
    platform::UserDefaults& defaults_;

    VELO_SETTING(std::optional<platform::UUID>, installationID, InstallationID);
    VELO_SETTING(std::optional<platform::UUID>, userID, UserID);
    VELO_SETTING(std::optional<std::string>, userName, UserName);
    VELO_SETTING(std::int64_t, lastVersion, LastVersion);
    VELO_SETTING(bool, enablesAutomaticUpdates, EnablesAutomaticUpdates);
    VELO_SETTING(bool, enablesBetaUpdates, EnablesBetaUpdates);
    VELO_SETTING(bool, enablesAsynchronousSaving, EnablesAsynchronousSaving);
    VELO_SETTING(bool, enablesAutosaveInPlace, EnablesAutosaveInPlace);
    VELO_SETTING(double, autosavingDelay, AutosavingDelay);
    VELO_SETTING(bool, pendingRessourceUpdate, PendingRessourceUpdate);
    /// The site's resource server (key "resourcesHost"); empty: the build's.
    VELO_SETTING(std::string, resourcesHost, ResourcesHost);
    VELO_SETTING(std::optional<std::filesystem::path>, projectLastLoaded, ProjectLastLoaded);
    VELO_SETTING(ReportingLevel, reportingLevel, ReportingLevel);
    VELO_SETTING(dataplot::PlotTheme, projectPlotTheme, ProjectPlotTheme);
    VELO_SETTING(SimplifyMethod, plotSimplifyMethod, PlotSimplifyMethod);
    VELO_SETTING(bool, pinsPlotRangeToLine, PinsPlotRangeToLine);
    /// Key "dataBaseUser".
    VELO_SETTING(std::string, databaseUser, DatabaseUser);
    /// Key "dataBaseHost".
    VELO_SETTING(std::string, databaseHost, DatabaseHost);
    /// Entries that do not decode are left out (logged).
    VELO_SETTING(Accounts, accounts, Accounts);
    VELO_SETTING(std::optional<platform::UUID>, currentAccount, CurrentAccount);
    VELO_SETTING(bool, showLineLabels, ShowLineLabels);
    VELO_SETTING(bool, onlyLabelMajor, OnlyLabelMajor);
    VELO_SETTING(bool, restrictToDynamicRange, RestrictToDynamicRange);
    VELO_SETTING(bool, showClusterFit, ShowClusterFit);
    VELO_SETTING(bool, showClusterFractionUncertainties, ShowClusterFractionUncertainties);
    VELO_SETTING(bool, showMoleculeFit, ShowMoleculeFit);
    VELO_SETTING(bool, showMoleculeFractionUncertainties, ShowMoleculeFractionUncertainties);
    VELO_SETTING(bool, showClusterSpeedStatisticsUncertainties, ShowClusterSpeedStatisticsUncertainties);
    VELO_SETTING(bool, showMoleculeSpeedStatisticsUncertainties, ShowMoleculeSpeedStatisticsUncertainties);
    VELO_SETTING(bool, showMoleculeSpeedStatisticsFit, ShowMoleculeSpeedStatisticsFit);
    VELO_SETTING(bool, finishedAppGroupMigration, FinishedAppGroupMigration);
    VELO_SETTING(bool, conserveSpectrumArea, ConserveSpectrumArea);
    /// Seconds the reader of a data-set file may take (raised for large files by their size);
    /// key "h5ImportTimeLimit".
    VELO_SETTING(double, h5ImportTimeLimit, H5ImportTimeLimit);

public:
    /// Whether the key "accounts" holds nothing or an empty list. Only then may the start-up
    /// store its default account: entries that cannot be read must never be replaced.
    bool accountsKeyIsEmpty() const;

    // AccountsProvider: `accounts` and `currentAccount` are the settings above.
    /// A new account of the user `databaseUser` at the service's default host and port.
    std::shared_ptr<zorvikquery::AccountData> newAccount() const override;
};

#undef VELO_SETTING

} // namespace velorametrics

/*
 * Translates between the raw values of the user defaults and typed settings. The Form
 * specialisations check and convert a single value; plain and optional wrap them into Setting
 * objects with a key and a fallback, while accountListSetting does its own conversion for the
 * account list. The constructor binds all settings to one user defaults object, and shared() keeps
 * the instance used across the program. Since nothing is cached, the readers given here run on
 * every access and for every published change.
 */
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

#include <cstdlib>
#include <string_view>

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Settings/ZorvikDatabase.hpp"

namespace velorametrics {

namespace {

using platform::PlistValue;
using Stored = std::optional<PlistValue>;

const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "PreferenceManager");
    return instance;
}

// Runs on each read of such a value, so one bad entry can be logged many times. The message names
// the value's type, not its content.
void logWrongForm(std::string_view key, const PlistValue& value) {
    logger().error("Setting {} holds a value of the wrong form ({}); using its default", key,
                   PlistValue::typeName(value.type()));
}

// Left undefined, so a setting of a type without a specialisation does not compile. In each one,
// read gives nothing for a form it does not accept, and the caller then logs and falls back.
template <typename T> struct Form;

template <> struct Form<bool> {
    static std::optional<bool> read(const PlistValue& v) {
        // Only a real boolean counts: an integer 1 is refused and the setting reads as its
        // default.
        if (v.isBoolean()) return v.asBoolean();
        return std::nullopt;
    }
    static PlistValue write(bool v) { return v; }
};
template <> struct Form<std::int64_t> {
    static std::optional<std::int64_t> read(const PlistValue& v) {
        // Integers flagged as large unsigned are refused here instead of being converted to a
        // signed value.
        if (v.isInteger() && !v.isLargeUnsigned()) return v.asInteger();
        return std::nullopt;
    }
    static PlistValue write(std::int64_t v) { return v; }
};
template <> struct Form<double> {
    static std::optional<double> read(const PlistValue& v) {
        if (v.isReal()) return v.asReal();
        // A whole number may be stored as an integer, so 5 for h5ImportTimeLimit reads as 5.0.
        if (v.isInteger()) return static_cast<double>(v.asInteger());
        return std::nullopt;
    }
    static PlistValue write(double v) { return v; }
};
template <> struct Form<std::string> {
    static std::optional<std::string> read(const PlistValue& v) {
        if (v.isString()) return v.asString();
        return std::nullopt;
    }
    static PlistValue write(const std::string& v) { return v; }
};
template <> struct Form<platform::UUID> {
    static std::optional<platform::UUID> read(const PlistValue& v) {
        if (v.isString()) return platform::UUID::fromString(v.asString());
        return std::nullopt;
    }
    static PlistValue write(const platform::UUID& v) { return v.uuidString(); }
};

std::optional<std::filesystem::path> homeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; otherwise "~" would expand to a relative path.
    if (!home || !*home) return std::nullopt;
    return std::filesystem::path(home);
}

// A file location is kept as its path with the home folder abbreviated to "~", so that it
// survives a moved home folder.
template <> struct Form<std::filesystem::path> {
    static std::optional<std::filesystem::path> read(const PlistValue& v) {
        if (!v.isString() || v.asString().empty()) return std::nullopt;
        std::string text = v.asString();
        if (text.rfind("file://", 0) == 0) text.erase(0, 7);
        if (text == "~" || text.rfind("~/", 0) == 0) {
            const auto home = homeFolder();
            if (!home) return std::nullopt;
            return text.size() == 1 ? *home : *home / text.substr(2);
        }
        std::filesystem::path path(text);
        if (!path.is_absolute()) return std::nullopt;
        return path;
    }
    static PlistValue write(const std::filesystem::path& v) {
        const auto home = homeFolder();
        if (home) {
            // Compares whole path components without touching the disk. With the home folder
            // /home/x, /home/x/runs gives "runs" and is stored as "~/runs", while /home/xy gives
            // "../xy" and stays absolute.
            const auto relative = v.lexically_relative(*home);
            if (!relative.empty() && *relative.begin() != "..") {
                // The home folder itself gives ".", which is stored as a bare "~", the form read
                // handles separately.
                return relative == "." ? std::string("~") : "~/" + relative.generic_string();
            }
        }
        return v.generic_string();
    }
};

/// Enumerations stored as their case number, with the number of cases.
template <typename E, std::int64_t count> struct CaseNumberForm {
    static std::optional<E> read(const PlistValue& v) {
        if (!v.isInteger() || v.isLargeUnsigned()) return std::nullopt;
        const auto n = v.asInteger();
        // Checked before the cast, so that no number outside the cases becomes an enumeration
        // value: with a count of 4, 0 to 3 pass and 4 is refused.
        if (n < 0 || n >= count) return std::nullopt;
        return static_cast<E>(n);
    }
    static PlistValue write(E v) { return static_cast<std::int64_t>(v); }
};
// The count must cover every case number of the enumeration. A case at or above it would still be
// written but would read back as the default, so adding a case means raising the count.
template <> struct Form<dataplot::PlotTheme> : CaseNumberForm<dataplot::PlotTheme, 4> {};
template <> struct Form<PreferenceManager::SimplifyMethod> : CaseNumberForm<PreferenceManager::SimplifyMethod, 8> {};
// Uses the level's own conversion functions in both directions instead of a cast, so its case
// numbers are defined in one place.
template <> struct Form<ReportingLevel> {
    static std::optional<ReportingLevel> read(const PlistValue& v) {
        if (!v.isInteger() || v.isLargeUnsigned()) return std::nullopt;
        return reportingLevelFromCaseNumber(v.asInteger());
    }
    static PlistValue write(ReportingLevel v) { return caseNumber(v); }
};

/// A non-optional setting: the default when the key holds nothing or a value of another form.
template <typename T> Setting<T> plain(platform::UserDefaults& d, std::string key, T fallback) {
    // The fallback is registered with the user defaults and also captured by the reader. The
    // captured copy is needed when a stored value of the wrong form hides the registered one.
    return Setting<T>(
        d, key, Form<T>::write(fallback),
        [key, fallback](const Stored& stored) {
            if (!stored) return fallback;
            if (auto value = Form<T>::read(*stored)) return *value;
            logWrongForm(key, *stored);
            return fallback;
        },
        [](const T& value) -> Stored { return Form<T>::write(value); });
}

/// An optional setting: registers nothing; absent removes the key.
template <typename T> Setting<std::optional<T>> optional(platform::UserDefaults& d, std::string key) {
    // With no registered default, a key that was never set stays distinguishable from one that
    // holds a value.
    return Setting<std::optional<T>>(
        d, key, std::nullopt,
        [key](const Stored& stored) -> std::optional<T> {
            if (!stored) return std::nullopt;
            if (auto value = Form<T>::read(*stored)) return value;
            logWrongForm(key, *stored);
            return std::nullopt;
        },
        [](const std::optional<T>& value) -> Stored {
            if (!value) return std::nullopt;
            return Form<T>::write(*value);
        });
}

// Accounts are stored as an array of JSON texts and decoded one by one, so an unreadable entry
// costs only itself. Each read builds new account objects: changing one has no effect on the
// setting until the list is set again.
Setting<PreferenceManager::Accounts> accountListSetting(platform::UserDefaults& d) {
    using Accounts = PreferenceManager::Accounts;
    return Setting<Accounts>(
        d, "accounts", PlistValue(PlistValue::Array{}),
        [](const Stored& stored) {
            Accounts accounts;
            if (!stored) return accounts;
            if (!stored->isArray()) {
                logWrongForm("accounts", *stored);
                return accounts;
            }
            std::size_t index = 0;
            for (const auto& entry : stored->asArray()) {
                try {
                    if (!entry.isString()) throw platform::Error("not a text");
                    const auto decoded =
                        platform::JSONDecoder().decode<std::shared_ptr<zorvikquery::AccountData>>(entry.asString());
                    // A fresh account of the default database type.
                    accounts.push_back(std::make_shared<zorvikquery::AccountData>(decoded->id(), decoded->user(),
                                                                                  decoded->host(), decoded->port()));
                } catch (const std::exception& error) {
                    logger().error("Skipped account {} of the setting accounts: {}", index, error.what());
                }
                // Counts skipped entries too, so the logged number is the zero-based position in
                // the stored array.
                ++index;
            }
            return accounts;
        },
        [](const Accounts& accounts) -> Stored {
            PlistValue::Array texts;
            for (const auto& account : accounts)
                if (account) texts.emplace_back(platform::JSONEncoder().encode(*account));
            return PlistValue(std::move(texts));
        });
}

} // namespace

// The quoted keys are the stored names and some differ from the member names ("dataBaseUser");
// changing one would orphan the values users have saved. The explicit template arguments matter: a
// bare 0 would deduce int and "" a character pointer, and neither has a Form.
PreferenceManager::PreferenceManager(platform::UserDefaults& d)
    : defaults_(d), installationID_(optional<platform::UUID>(d, "installationID")),
      userID_(optional<platform::UUID>(d, "userID")), userName_(optional<std::string>(d, "userName")),
      lastVersion_(plain<std::int64_t>(d, "lastVersion", 0)),
      enablesAutomaticUpdates_(plain(d, "enablesAutomaticUpdates", true)),
      enablesBetaUpdates_(plain(d, "enablesBetaUpdates", false)),
      enablesAsynchronousSaving_(plain(d, "enablesAsynchronousSaving", false)),
      enablesAutosaveInPlace_(plain(d, "enablesAutosaveInPlace", false)),
      autosavingDelay_(plain(d, "autosavingDelay", 0.0)),
      pendingRessourceUpdate_(plain(d, "pendingRessourceUpdate", false)),
      resourcesHost_(plain<std::string>(d, "resourcesHost", "")),
      projectLastLoaded_(optional<std::filesystem::path>(d, "projectLastLoaded")),
      reportingLevel_(plain(d, "reportingLevel", ReportingLevel::debug)),
      projectPlotTheme_(plain(d, "projectPlotTheme", dataplot::PlotTheme::black)),
      plotSimplifyMethod_(plain(d, "plotSimplifyMethod", SimplifyMethod::nthPoint)),
      pinsPlotRangeToLine_(plain(d, "pinsPlotRangeToLine", false)),
      databaseUser_(plain<std::string>(d, "dataBaseUser", "zorvikuser")),
      databaseHost_(plain<std::string>(d, "dataBaseHost", ZorvikDatabase::shared().defaultHost)),
      accounts_(accountListSetting(d)), currentAccount_(optional<platform::UUID>(d, "currentAccount")),
      showLineLabels_(plain(d, "showLineLabels", true)), onlyLabelMajor_(plain(d, "onlyLabelMajor", true)),
      restrictToDynamicRange_(plain(d, "restrictToDynamicRange", true)),
      showClusterFit_(plain(d, "showClusterFit", true)),
      showClusterFractionUncertainties_(plain(d, "showClusterFractionUncertainties", true)),
      showMoleculeFit_(plain(d, "showMoleculeFit", true)),
      showMoleculeFractionUncertainties_(plain(d, "showMoleculeFractionUncertainties", true)),
      showClusterSpeedStatisticsUncertainties_(plain(d, "showClusterSpeedStatisticsUncertainties", true)),
      showMoleculeSpeedStatisticsUncertainties_(plain(d, "showMoleculeSpeedStatisticsUncertainties", true)),
      showMoleculeSpeedStatisticsFit_(plain(d, "showMoleculeSpeedStatisticsFit", true)),
      finishedAppGroupMigration_(plain(d, "finishedAppGroupMigration", false)),
      conserveSpectrumArea_(plain(d, "conserveSpectrumArea", false)),
      h5ImportTimeLimit_(plain(d, "h5ImportTimeLimit", 5.0)) {}

PreferenceManager& PreferenceManager::shared() {
    // Allocated once and never deleted, so the pointer captured by the reporting level source
    // stays valid until the process ends. The source is set only after the store is fully built,
    // and asks it for the level on each call. A store constructed directly does not become the
    // source.
    static PreferenceManager* const instance = [] {
        auto* store = new PreferenceManager(platform::UserDefaults::standard());
        setReportingLevelSource([store] { return store->reportingLevel(); });
        return store;
    }();
    return *instance;
}

bool PreferenceManager::accountsKeyIsEmpty() const {
    // Looks at the stored value, not at accounts(): a list whose only entry fails to decode reads
    // as empty there but is not empty here. A value that is no array also counts as not empty. An
    // empty array must count as empty because the constructor registers one as the default.
    const auto stored = defaults_.object("accounts");
    return !stored || (stored->isArray() && stored->asArray().empty());
}

// The databaseHost setting plays no part here. The account gets a random id and is neither added
// to accounts nor made current, so it is kept only if the caller stores it.
std::shared_ptr<zorvikquery::AccountData> PreferenceManager::newAccount() const {
    const auto& service = ZorvikDatabase::shared();
    return std::make_shared<zorvikquery::AccountData>(platform::UUID::random(), databaseUser(), service.defaultHost,
                                                      service.defaultPort);
}

} // namespace velorametrics

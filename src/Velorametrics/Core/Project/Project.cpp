#include "Velorametrics/Core/Project/Project.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"

namespace velorametrics {

namespace units = customunits::measurement;

namespace {
const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Project");
    return instance;
}

std::string dateText(const platform::Date& date) {
    // Short date and medium time in UTC, as they read in the en_US_POSIX locale ("6/5/26, 3:07:09 PM").
    const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    return fmt::format("{}/{}/{:02}, {}:{:02}:{:02} {}", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100, hour, tm.tm_min,
                       tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
}
} // namespace

const std::string& applicationVersion() {
    static const std::string text = VELO_APPLICATION_VERSION;
    return text;
}
const std::string& applicationBuild() {
    static const std::string text = VELO_APPLICATION_BUILD;
    return text;
}

std::optional<std::int64_t> parseBuildNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (negative) {
        if (magnitude > 9223372036854775808ull) return std::nullopt;
        return magnitude == 9223372036854775808ull ? std::numeric_limits<std::int64_t>::min()
                                                   : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

Project::CSVExportItems Project::defaultCSVExportItems() {
    return {{CSVExportItem::lineName, true}, {CSVExportItem::mass, true}, {CSVExportItem::area, true}};
}

Project::Project() { VELO_PROJECT_FIELDS(VELO_FIELD_INITIALISE) }

bool operator==(const Project::StoredValues& a, const Project::StoredValues& b) {
    return true VELO_PROJECT_FIELDS(VELO_FIELD_SAME);
}

Project::StoredValues Project::storedValues() const {
    StoredValues to;
    const Project& from = *this;
    VELO_PROJECT_FIELDS(VELO_FIELD_COPY)
    return to;
}

void Project::restoreStoredValues(const StoredValues& values, const StoredValues& leaving) {
    VELO_PROJECT_FIELDS(VELO_FIELD_RESTORE)
}

std::shared_ptr<Project> Project::makeNew() {
    auto project = std::make_shared<Project>();
    project->lineTypeLibrary = chemistry::LineTypeLibrary::withDefault(true);
    project->spectrometers = Spectrometer::predefinedSettingsCopies();
    return project;
}

std::vector<std::shared_ptr<const Spectrum>> Project::spectra() const {
    const auto spectra = writableSpectra();
    return {spectra.begin(), spectra.end()};
}
void Project::setSpectra(std::vector<std::shared_ptr<Spectrum>> spectra) { spectra_.setWrappedValue(std::move(spectra)); }
platform::PassthroughSubject<ProjectStatus> Project::statusSubject() const { return statusSubject_.wrappedValue(); }
void Project::send(const Status& status) const { statusSubject().send(status); }

std::optional<ResolutionType> Project::resolutionType() const {
    const auto it = spectrometers.find(instrument);
    if (it == spectrometers.end() || !it->second) return std::nullopt;
    return it->second->resolutionType;
}
std::optional<double> Project::detectorResponse() const {
    const auto it = spectrometers.find(instrument);
    if (it == spectrometers.end() || !it->second) return std::nullopt;
    return it->second->detectorResponse;
}
std::optional<Project::Length> Project::driftLength() const {
    const auto it = spectrometers.find(instrument);
    if (it == spectrometers.end() || !it->second) return std::nullopt;
    return it->second->driftLength;
}
std::optional<double> Project::stretchParameter() const {
    if (instrument == recordedWith) {
        try {
            return velorametrics::stretchParameter(instrument, accelerationVoltage.value(), spectrometers);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    const auto it = spectrometers.find(instrument);
    if (it == spectrometers.end() || !it->second) return std::nullopt;
    return it->second->stretchParameter;
}
std::optional<Project::Length> Project::reflectronLength() const {
    try {
        return velorametrics::reflectronLength(instrument, accelerationVoltage.value(), reflectronVoltage.value(),
                                               spectrometers);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<chemistry::ClusterType> Project::clusterTypes() const {
    std::vector<chemistry::ClusterType> result;
    for (const auto& spectrum : spectra())
        for (auto& type : spectrum->clusterTypes())
            if (std::none_of(result.begin(), result.end(), [&](const auto& kept) { return kept.uuid == type.uuid; }))
                result.push_back(std::move(type));
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return platform::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return result;
}

std::shared_ptr<Project> Project::copy(bool deep) const {
    auto copy = std::make_shared<Project>();
    {
        Project& to = *copy;
        const Project& from = *this;
        VELO_PROJECT_FIELDS(VELO_FIELD_COPY)
    }
    if (deep) {
        for (const auto& [key, settings] : spectrometers)
            copy->spectrometers[key] = settings ? Spectrometer::makeCopying(*settings) : nullptr;
    } else {
        copy->spectrometers = spectrometers;
    }
    copy->setSpectra(writableSpectra());
    copy->selectedSpectrumIDSubject.send(selectedSpectrumIDSubject.value());
    copy->statusSubject_.setWrappedValue(statusSubject());
    copy->lineTypeLibrary = lineTypeLibrary;
    return copy;
}

void Project::handle(const ReferenceStatus& referenceStatus) const {
    using Kind = ReferenceStatus::Kind;
    switch (referenceStatus.kind) {
    case Kind::lineCatalogWillChange:
    case Kind::clusterCatalogWillChange: return;
    case Kind::lineCatalogDidChange:
        if (!lineTypeLibrary || lineTypeLibrary->uuid() != referenceStatus.uuid) return;
        send(Status::Kind::lineCatalogWillChange);
        chemistry::LineType::clearReferenceTypes();
        lineTypeLibrary->load(lineTypeLibrary->uuid(), false, chemistry::CatalogSource::dataBase);
        lineTypeLibrary->loadClusterTypeLibrary(false);
        send(Status::Kind::lineCatalogDidChange);
        return;
    case Kind::clusterCatalogDidChange: {
        if (!lineTypeLibrary) return;
        const auto clusterLibrary = lineTypeLibrary->clusterTypeLibrary();
        if (!clusterLibrary || clusterLibrary->uuid() != referenceStatus.uuid) return;
        send(Status::Kind::clusterCatalogWillChange);
        chemistry::ClusterType::reset();
        lineTypeLibrary->loadClusterTypeLibrary(false);
        send(Status::Kind::clusterCatalogDidChange);
        return;
    }
    }
}

void Project::logSummary() const {
    if (!logger().isEnabled(platform::Logger::Level::notice)) return;
    logger().notice("Velora Metrics v{} ({})", projectVersion, projectBuild);
    logger().notice("  Project: {} generated @ {} last changed @ {}", projectName, dateText(projectGenerated),
                    dateText(projectLastChanged));
    logger().notice("  Line Catalog: {} ({})", lineTypeLibrary ? lineTypeLibrary->name() : std::string(),
                    lineTypeLibrary ? lineTypeLibrary->uuid().uuidString() : std::string());
    const auto& defaults = platform::UserDefaults::standard();
    logger().notice("Autosave: {}\nAsynchronous saving: ({}",
                    defaults.boolForKey("enablesAutosaveInPlace") ? "Enabled" : "Disabled",
                    defaults.boolForKey("enablesAsynchronousSaving") ? "Enabled" : "Disabled");
}

void Project::setUpCatalogs() {
    if (!lineCatalogUUID) {
        if (lineCatalogName == "Default")
            lineCatalogUUID.reset();
        else if (lineTypeLibrary)
            lineCatalogUUID = lineTypeLibrary->uuid();
    }
    loadCatalogs();
}

void Project::loadCatalogs() {
    // The built-in default catalog is never loaded from the database, nor its cluster catalog.
    if (lineCatalogName == "Default") return;
    if (!lineTypeLibrary) lineTypeLibrary = chemistry::LineTypeLibrary::withDefault(true);
    try {
        lineTypeLibrary->load(lineCatalogUUID, false, chemistry::CatalogSource::dataBase);
        logger().info("Loaded Line Types Catalog <{} - ({}>", lineTypeLibrary->name(),
                      lineTypeLibrary->uuid().uuidString());
    } catch (const std::exception& error) {
        lineTypeLibrary->resetToDefault();
        logger().error("Failed to load Line Catalog -> {}", error.what());
    }
    logger().debug("Try to load cluster type libray");
    try {
        lineTypeLibrary->loadClusterTypeLibrary(false);
    } catch (const std::exception& error) {
        logger().error("Failed to load Cluster Type Catalog -> {}", error.what());
    }
}

void Project::updateLineCatalogInfo() {
    if (!lineTypeLibrary) return;
    lineCatalogUUID = lineTypeLibrary->uuid();
    lineCatalogName = lineTypeLibrary->name();
    lineCatalogRevision = lineTypeLibrary->revision();
}

} // namespace velorametrics

#include "Velorametrics/Core/Project/Project.hpp"

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

namespace velorametrics {

namespace units = customunits::measurement;

void Project::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("id", id);
    c.encode("projectName", projectName);
    c.encode("projectVersion", projectVersion);
    c.encode("projectBuild", projectBuild);
    c.encode("projectGenerated", projectGenerated);
    c.encode("projectLastChanged", projectLastChanged);
    c.encode("projectTimeZone", projectTimeZone);
    c.encode("projectDescription", projectDescription);
    c.encode("lineCatalogUUID", lineCatalogUUID);
    c.encode("lineCatalogName", lineCatalogName);
    c.encode("lineCatalogRevision", lineCatalogRevision);
    c.encode("ionType", ionType);
    c.encode("minimumAbundance", minimumAbundance);
    c.encode("accelerationVoltage", accelerationVoltage);
    c.encode("reflectronVoltage", reflectronVoltage);
    c.encode("plasmaTemperature", plasmaTemperature);
    c.encode("ionRetentionTime", ionRetentionTime);
    c.encode("ionDecayTime", ionDecayTime);
    c.encode("ionRetentionTimeMinus", ionRetentionTimeMinus);
    c.encode("ionDecayTimeMinus", ionDecayTimeMinus);
    c.encode("mixing", mixing);
    c.encode("defaultLineProfile", defaultLineProfile);
    c.encode("spectrometers", spectrometers);
    c.encode("instrument1", instrument);
    c.encode("recordedWith", recordedWith);
    c.encode("dynamicRange", dynamicRange);
    c.encode("spectra", spectra());
    c.encode("clusterBackbone", clusterBackbone);
    c.encode("usedLineTypes", usedLineTypes);
    c.encode("removedClusters", removedClusters);
    c.encode("speedStatisticsClusters", speedStatisticsClusters);
    c.encode("speedStatisticsReferenceCluster", speedStatisticsReferenceCluster);
    c.encode("speedStatisticsClusterNumber", speedStatisticsClusterNumber);
    c.encode("csvExportItems", csvExportItems);
    c.encode("lineTypeColors", lineTypeColors);
    c.encode("clusterTypeColors", clusterTypeColors);
}

std::shared_ptr<Project> Project::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    auto project = std::make_shared<Project>();
    Project& p = *project;
    p.instrument = c.decodeIfPresent<Instrument>("instrument1").value_or(Instrument::nesk);
    const auto clusterSequence = c.decodeIfPresent<platform::UUID>("clusterSequence");
    p.id = c.decode<platform::UUID>("id");
    p.projectName = c.decode<std::string>("projectName");
    p.projectVersion = c.decode<std::string>("projectVersion");
    p.projectBuild = c.decode<std::string>("projectBuild");
    p.projectGenerated = c.decode<platform::Date>("projectGenerated");
    p.projectLastChanged = c.decode<platform::Date>("projectLastChanged");
    p.projectTimeZone = c.decode<InstrumentTimezone>("projectTimeZone");
    p.projectDescription = c.decode<std::string>("projectDescription");
    // Written as null when the project has none: a null (or a missing key) reads as none.
    p.lineCatalogUUID = c.decodeIfPresent<platform::UUID>("lineCatalogUUID");
    p.lineCatalogName = c.decode<std::string>("lineCatalogName");
    p.lineCatalogRevision = c.decode<std::int64_t>("lineCatalogRevision");
    p.ionType = c.decode<customunits::IonType>("ionType");
    p.minimumAbundance = c.decodeIfPresent<double>("minimumAbundance").value_or(1e-6);
    p.accelerationVoltage = c.decode<Voltage>("accelerationVoltage");
    p.reflectronVoltage = c.decodeIfPresent<Voltage>("reflectronVoltage").value_or(units::volts(2100));
    p.plasmaTemperature = c.decodeIfPresent<Voltage>("plasmaTemperature").value_or(units::volts(5));
    p.ionRetentionTime = c.decodeIfPresent<double>("ionRetentionTime").value_or(1e-8);
    p.ionDecayTime = c.decodeIfPresent<double>("ionDecayTime").value_or(1e-8);
    p.ionRetentionTimeMinus = c.decodeIfPresent<double>("ionRetentionTimeMinus").value_or(1e-8);
    p.ionDecayTimeMinus = c.decodeIfPresent<double>("ionDecayTimeMinus").value_or(1e-8);
    p.mixing = c.decodeIfPresent<double>("mixing").value_or(0.3);
    if (c.decodeIfPresent<Spectrometer>("userSpectrometer")) {
        // Older files held one spectrometer: they get the whole table, as independent duplicates.
        p.spectrometers = Spectrometer::predefinedSettingsCopies();
    } else {
        p.spectrometers = c.decode<SpectrometerTable>("spectrometers");
        if (!p.spectrometers.contains(Instrument::iceTarget)) p.spectrometers[Instrument::iceTarget] = Spectrometer::iceTarget();
    }
    p.defaultLineProfile =
        c.decodeIfPresent<chemistry::LineShapeModel>("defaultLineProfile").value_or(chemistry::LineShapeModel::gs);
    p.recordedWith = c.decodeIfPresent<Instrument>("recordedWith").value_or(p.instrument);
    p.dynamicRange = c.decodeIfPresent<double>("dynamicRange").value_or(1000);
    std::vector<std::shared_ptr<Spectrum>> spectra;
    if (auto lines = c.decodeIfPresent<std::vector<Line>>("lines")) {
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(*lines), "Untitled", 4.71e-7,
                                                     std::nullopt));
    } else {
        spectra = c.decodeIfPresent<std::vector<std::shared_ptr<Spectrum>>>("spectra").value_or(
            std::vector<std::shared_ptr<Spectrum>>{});
    }
    if (clusterSequence)
        for (const auto& spectrum : spectra) spectrum->clusterSequence = *clusterSequence;
    p.setSpectra(std::move(spectra));
    p.clusterBackbone = c.decodeIfPresent<platform::UUID>("clusterBackbone").value_or(chemistry::LineType::waterUUID());
    p.usedLineTypes = c.decodeIfPresent<std::vector<chemistry::LineType>>("usedLineTypes");
    p.removedClusters = c.decodeIfPresent<std::vector<platform::UUID>>("removedClusters").value_or(std::vector<platform::UUID>{});
    p.speedStatisticsClusters =
        c.decodeIfPresent<std::vector<platform::UUID>>("speedStatisticsClusters").value_or(std::vector<platform::UUID>{});
    p.speedStatisticsReferenceCluster = c.decodeIfPresent<platform::UUID>("speedStatisticsReferenceCluster")
                                            .value_or(chemistry::ClusterType::wxH());
    p.speedStatisticsClusterNumber = c.decodeIfPresent<std::int64_t>("speedStatisticsClusterNumber").value_or(1);
    if (auto items = c.decodeIfPresent<std::map<CSVExportItem, bool>>("csvExportItems")) p.csvExportItems = std::move(*items);
    p.lineTypeColors = c.decodeIfPresent<std::map<platform::UUID, support::Color>>("lineTypeColors").value_or(
        std::map<platform::UUID, support::Color>{});
    p.clusterTypeColors = c.decodeIfPresent<std::map<platform::UUID, support::Color>>("clusterTypeColors").value_or(
        std::map<platform::UUID, support::Color>{});
    p.lineTypeLibrary = chemistry::LineTypeLibrary::withDefault(true);
    return project;
}

} // namespace velorametrics

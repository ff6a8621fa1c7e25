#include "Velorametrics/Core/Project/Project.hpp"

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

namespace velorametrics {

namespace units = customunits::measurement;

void Project::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    VELO_PROJECT_FIELDS(VELO_FIELD_ENCODE)
    c.encode("spectrometers", spectrometers);
    c.encode("spectra", spectra());
}

std::shared_ptr<Project> Project::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    auto project = std::make_shared<Project>();
    Project& p = *project;
    const auto clusterSequence = c.decodeIfPresent<platform::UUID>("clusterSequence");
    Project& decoded = p;
    VELO_PROJECT_FIELDS(VELO_FIELD_DECODE)
    p.recordedWith = c.decodeIfPresent<Instrument>("recordedWith").value_or(p.instrument);
    if (c.decodeIfPresent<Spectrometer>("userSpectrometer")) {
        // Older files held one spectrometer: they get the whole table, as independent duplicates.
        p.spectrometers = Spectrometer::predefinedSettingsCopies();
    } else {
        p.spectrometers = c.decode<SpectrometerTable>("spectrometers");
        if (!p.spectrometers.contains(Instrument::iceTarget)) p.spectrometers[Instrument::iceTarget] = Spectrometer::iceTarget();
    }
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
    p.lineTypeLibrary = chemistry::LineTypeLibrary::withDefault(true);
    return project;
}

} // namespace velorametrics

#include "Velorametrics/Core/Project/Project.hpp"

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/ConcurrentPerform.hpp"

namespace velorametrics {

namespace units = customunits::measurement;

namespace {

/// The stored spectra (none when missing or null), read side by side: each reads only its own
/// part of the tree. What fails is what reading them one after the other reports first.
std::vector<std::shared_ptr<Spectrum>> decodeSpectra(const platform::KeyedDecodingContainer& c) {
    constexpr const char* key = "spectra";
    if (!c.contains(key) || c.decodeNil(key)) return {};
    std::vector<platform::Decoder> elements;
    std::vector<bool> null;
    try {
        auto list = c.nestedUnkeyedContainer(key);
        elements.reserve(list.count());
        while (!list.isAtEnd()) {
            const bool isNull = list.decodeNil();
            null.push_back(isNull);
            if (!isNull) elements.push_back(list.superDecoder());
        }
    } catch (const platform::DecodingError&) {
        // Not a list: the error of the list read as a whole.
        return c.decode<std::vector<std::shared_ptr<Spectrum>>>(key);
    }
    std::vector<std::shared_ptr<Spectrum>> decoded(elements.size());
    platform::concurrentPerform(elements.size(), [&](std::size_t i) { decoded[i] = Spectrum::decode(elements[i]); });
    std::vector<std::shared_ptr<Spectrum>> spectra;
    spectra.reserve(null.size());
    std::size_t next = 0;
    for (const bool isNull : null) spectra.push_back(isNull ? nullptr : std::move(decoded[next++]));
    return spectra;
}

/// The place of one spectrum in the stored list. Encoding a list of places makes every element
/// of the list before the first is written (the list is sized once, so no element moves), and
/// each place keeps the encoder of its element for the spectrum to be written into afterwards.
struct SpectrumPlace {
    std::vector<platform::Encoder>* encoders;
    void encode(platform::Encoder& encoder) const { encoders->push_back(encoder); }
};

/// The stored spectra, written side by side: each writes only its own element of the list. What
/// fails is what writing them one after the other reports first.
void encodeSpectra(platform::KeyedEncodingContainer& c, const std::vector<std::shared_ptr<const Spectrum>>& spectra) {
    std::vector<const Spectrum*> present;
    for (const auto& spectrum : spectra)
        if (spectrum) present.push_back(spectrum.get());
    std::vector<platform::Encoder> encoders;
    encoders.reserve(present.size());
    // A null spectrum stays the coder's null, as in the list written as a whole.
    std::vector<std::optional<SpectrumPlace>> list;
    list.reserve(spectra.size());
    for (const auto& spectrum : spectra)
        list.push_back(spectrum ? std::optional(SpectrumPlace{&encoders}) : std::nullopt);
    c.encode("spectra", list);
    platform::concurrentPerform(present.size(), [&](std::size_t i) { present[i]->encode(encoders[i]); });
}

} // namespace

void Project::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    VELO_PROJECT_FIELDS(VELO_FIELD_ENCODE)
    c.encode("spectrometers", spectrometers_);
    if (encoder.userInfo().contains(spectraLeftOutKey))
        c.encode("spectra", std::vector<std::optional<bool>>(spectra().size()));
    else
        encodeSpectra(c, spectra());
}

void Project::Stored::fixUp(Spectrum& spectrum) const {
    if (clusterSequence) spectrum.clusterSequence = *clusterSequence;
}

Project::Stored Project::Stored::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    Stored stored;
    stored.project = std::make_shared<Project>();
    Project& p = *stored.project;
    stored.clusterSequence = c.decodeIfPresent<platform::UUID>("clusterSequence");
    Project& decoded = p;
    VELO_PROJECT_FIELDS(VELO_FIELD_DECODE)
    p.recordedWith = c.decodeIfPresent<Instrument>("recordedWith").value_or(p.instrument);
    if (c.decodeIfPresent<Spectrometer>("userSpectrometer")) {
        // Older files held one spectrometer: they get the whole table, as independent duplicates.
        p.spectrometers_ = Spectrometer::predefinedSettingsCopies();
    } else {
        for (auto& [instrument, settings] : c.decode<std::map<Instrument, std::shared_ptr<Spectrometer>>>("spectrometers"))
            p.spectrometers_.insert_or_assign(instrument, std::move(settings));
        if (!p.spectrometers_.contains(Instrument::iceTarget))
            p.spectrometers_[Instrument::iceTarget] = Spectrometer::iceTarget();
    }
    std::vector<std::shared_ptr<Spectrum>> spectra;
    if (auto lines = c.decodeIfPresent<std::vector<Line>>("lines")) {
        stored.listsSpectra = false;
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(*lines), "Untitled", 4.71e-7,
                                                     std::nullopt));
    } else {
        spectra = decodeSpectra(c);
    }
    for (const auto& spectrum : spectra)
        if (spectrum) stored.fixUp(*spectrum);
    p.setSpectra(std::move(spectra));
    p.lineTypeLibrary_ = chemistry::LineTypeLibrary::withDefault(true);
    return stored;
}

std::shared_ptr<Project> Project::decode(platform::Decoder& decoder) { return Stored::decode(decoder).project; }

} // namespace velorametrics

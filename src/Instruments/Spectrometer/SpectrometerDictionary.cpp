// The dictionary form of the built-in spectrometer list. Every key is optional; a value of another
// kind counts as missing and gives the form's default.

#include "Instruments/Spectrometer/Spectrometer.hpp"

namespace instruments {

namespace {

// Typed lookups over one dictionary. A miss is an empty optional or a null pointer, so the caller
// picks the default, mostly with value_or.
class Reader {
public:
    explicit Reader(const platform::PlistValue::Dictionary& dictionary) : dictionary_(dictionary) {}

    // The pointer refers into the dictionary itself, so it is valid only while that dictionary
    // exists unchanged.
    const platform::PlistValue* find(const char* key) const {
        auto found = dictionary_.find(key);
        return found == dictionary_.end() ? nullptr : &found->second;
    }
    std::optional<std::string> text(const char* key) const {
        const auto* value = find(key);
        if (value && value->isString()) return value->asString();
        return std::nullopt;
    }
    std::optional<std::int64_t> integer(const char* key) const {
        const auto* value = find(key);
        // Integers flagged as large unsigned count as missing, because the result is a signed
        // 64-bit value.
        if (value && value->isInteger() && !value->isLargeUnsigned()) return value->asInteger();
        return std::nullopt;
    }
    // Accepts an integer where a real is wanted, so 5 reads as 5.0. It takes a value, not a key,
    // so that real() and reals() apply the same rule to entries and to array elements.
    static std::optional<double> number(const platform::PlistValue& value) {
        if (value.isReal()) return value.asReal();
        if (value.isInteger() && !value.isLargeUnsigned()) return static_cast<double>(value.asInteger());
        return std::nullopt;
    }
    std::optional<double> real(const char* key) const {
        const auto* value = find(key);
        return value ? number(*value) : std::nullopt;
    }
    std::optional<bool> boolean(const char* key) const {
        const auto* value = find(key);
        if (value && value->isBoolean()) return value->asBoolean();
        return std::nullopt;
    }
    std::optional<std::vector<double>> reals(const char* key) const {
        const auto* value = find(key);
        if (!value || !value->isArray()) return std::nullopt;
        std::vector<double> result;
        for (const auto& element : value->asArray()) {
            auto x = number(element);
            // All or nothing: one element that is no number discards the whole array, so [0, 6,
            // "x"] gives none and not [0, 6]. An empty array gives an empty vector, which differs
            // from none.
            if (!x) return std::nullopt;
            result.push_back(*x);
        }
        return result;
    }
    const platform::PlistValue::Dictionary* dictionary(const char* key) const {
        const auto* value = find(key);
        return value && value->isDictionary() ? &value->asDictionary() : nullptr;
    }
    /// The dictionaries of an array (other elements passed over); none when no array.
    std::optional<std::vector<const platform::PlistValue::Dictionary*>> dictionaries(const char* key) const {
        const auto* value = find(key);
        if (!value || !value->isArray()) return std::nullopt;
        // The pointers refer into the source dictionary; no entry is copied.
        std::vector<const platform::PlistValue::Dictionary*> result;
        for (const auto& element : value->asArray())
            if (element.isDictionary()) result.push_back(&element.asDictionary());
        return result;
    }

private:
    // Held by reference: the dictionary must outlive the reader.
    const platform::PlistValue::Dictionary& dictionary_;
};

// Compares the whole text, case included, with each name in turn, so "Linear" does not match
// "linear". E is deduced from the fallback, since the nested braces of the table give the compiler
// nothing to deduce from.
template <typename E> E byText(const std::optional<std::string>& text, std::initializer_list<std::pair<const char*, E>> table, E fallback) {
    if (text)
        for (const auto& [name, value] : table)
            if (*text == name) return value;
    return fallback;
}

// A missing code and a code that matches no object both give the fallback.
spice::SpiceObject spiceObject(const std::optional<std::int64_t>& code, spice::SpiceObject fallback) {
    if (!code) return fallback;
    return spice::spiceObjectFromRawValue(*code).value_or(fallback);
}

} // namespace

// Starts from a default spectrometer and overwrites it key by key. Most properties are set even
// when their key is missing, and the default used here can differ from the initial value of the
// class: the name becomes "?" and not "Unknown", the version 0 and not 1. The setters under an if
// leave the initial value alone, as do properties that have no key here, such as notes or
// revision.
std::shared_ptr<Spectrometer> Spectrometer::fromDictionary(const platform::PlistValue::Dictionary& dictionary) {
    const Reader r(dictionary);
    auto s = std::make_shared<Spectrometer>();
    const auto uuidText = r.text("uuid");
    // A missing or unreadable uuid gives a random one, so reading the same dictionary twice then
    // yields two different identities.
    s->setUuid(uuidText ? platform::UUID::fromString(*uuidText).value_or(platform::UUID::random()) : platform::UUID::random());
    s->setName(r.text("name").value_or("?"));
    s->setFamily(r.text("family").value_or("?"));
    s->setVersion(r.integer("version").value_or(0));
    s->setSpectrometerType(byText(r.text("spectrometerType"),
                                  {{"linear", SpectrometerType::linear}, {"reflectron", SpectrometerType::reflectron}},
                                  SpectrometerType::unknown));
    using customunits::Polarity;
    s->setPolarity(byText(r.text("polarity"),
                          {{"positive", Polarity::positive}, {"negative", Polarity::negative}, {"dual", Polarity::dual}},
                          Polarity::positive));
    s->setSensorType(byText(r.text("sensorType"),
                            {{"multiplier", SensorType::multiplier},
                             {"microChannelPlate", SensorType::microChannelPlate},
                             {"channeltron", SensorType::channeltron}},
                            SensorType::unknown));
    s->setSensorIdentifier(r.text("sensorIdentifier").value_or("?"));
    s->setSensorResponseTime(static_cast<float>(r.real("sensorResponseTime").value_or(0)));
    s->setSensorGain(static_cast<float>(r.real("sensorGain").value_or(0)));
    s->setDynodesNumber(r.integer("dynodesNumber").value_or(0));
    // Only a count above 1 builds stages; otherwise the definition keeps its initial value. The
    // test also keeps a negative count from becoming a huge size in the cast below.
    if (const auto channels = r.integer("dynodeChannels"); channels && *channels > 1) {
        // Every stage starts as a copy of one template (sharing its uuid and identifier).
        GainStageDefinition stage;
        stage.useForMerging = true;
        s->setDynodesDefinition(std::vector<GainStageDefinition>(static_cast<std::size_t>(*channels), stage));
        // The numbers start at 1 while the positions start at 0: 3 channels give nr 1, 2 and 3.
        for (std::int64_t i = 0; i < *channels; ++i)
            s->modifyDynodesDefinition([i](GainStages& stages) { stages[static_cast<std::size_t>(i)].nr = i + 1; });
    }
    // The target material and impact target are optional properties, yet here a missing key gives
    // "?" and 0, not none.
    s->setTargetMaterial(r.text("targetMaterial").value_or("?"));
    s->setImpactTarget(r.integer("impactTarget").value_or(0));
    // Only "triggerTime" needs a row; "spectrum" reaches its value through the fallback.
    s->setReferenceTime(byText(r.text("referenceTime"), {{"triggerTime", ReferenceTime::triggerTime}},
                               ReferenceTime::spectrum));
    s->setHasTimeRange(r.boolean("hasTimeRange").value_or(false));
    // Without a usable array the initial range stays, whatever the flag above says.
    if (auto range = r.reals("timeRange")) s->setTimeRange(*range);
    s->setHasMassRange(r.boolean("hasMassRange").value_or(false));
    if (auto range = r.reals("massRange")) s->setMassRange(*range);
    if (auto type = r.text("stretchParameterType"))
        s->setStretchParameterType(byText(type,
                                          {{"fix", StretchParameterType::fix},
                                           {"variable", StretchParameterType::variable},
                                           {"script", StretchParameterType::script}},
                                          StretchParameterType::fix));
    // Read after the text key, so the boolean wins when both are present: "script" together with
    // false ends as fix.
    if (auto variable = r.boolean("variableStretchParameter"))
        s->setStretchParameterType(*variable ? StretchParameterType::variable : StretchParameterType::fix);
    s->setStretchParameter(r.real("stretchParameter").value_or(0));
    s->setHasAdcNoise(r.boolean("hasAdcNoise").value_or(false));
    std::vector<float> noise;
    // Since reals() is all or nothing, one bad element leaves the noise empty. value_or returns a
    // vector by value, which the loop keeps alive until it ends.
    for (double x : r.reals("adcNoise").value_or(std::vector<double>{})) noise.push_back(static_cast<float>(x));
    s->setAdcNoise(noise);
    s->setHasPreprocessedData(r.boolean("hasPreprocessedData").value_or(false));
    if (const auto* spectrum = r.dictionary("spectrumDefinition"))
        s->setSpectrumDefinition(WaveformDefinition::fromDictionary(*spectrum));
    // Cleared first, so a missing key or a value that is no array leaves an empty list. The
    // auxiliary and electrode definitions follow the same pattern.
    s->setArtefacts({});
    if (auto list = r.dictionaries("artefacts")) {
        Artefacts artefacts;
        // Each entry gets its own new object, held by a shared pointer.
        for (const auto* entry : *list) artefacts.push_back(std::make_shared<waveforms::ArtefactDefinition>(*entry));
        s->setArtefacts(std::move(artefacts));
    }
    s->setIsArticulatable(r.boolean("isArticulatable").value_or(false));
    s->setSensitiveAreaTable(r.text("sensitiveAreaTable").value_or(""));
    s->setSensitiveArea(static_cast<float>(r.real("sensitiveArea").value_or(0)));
    s->setNeedsLabData(r.boolean("needsLabData").value_or(false));
    s->setAccelerationLength(r.real("accelerationLength").value_or(0));
    s->setReflectronLength(r.real("reflectronLength").value_or(0));
    s->setAuxiliaryDefinitions({});
    if (auto list = r.dictionaries("auxiliaryDefinitions")) {
        WaveformDefinitions definitions;
        for (const auto* entry : *list) definitions.push_back(WaveformDefinition::fromDictionary(*entry));
        s->setAuxiliaryDefinitions(std::move(definitions));
    }
    s->setElectrodeDefinitions({});
    if (auto list = r.dictionaries("electrodeDefinitions")) {
        ElectrodeDefinitions definitions;
        for (const auto* entry : *list) definitions.push_back(ElectrodeDefinition::fromDictionary(*entry));
        s->setElectrodeDefinitions(std::move(definitions));
    }
    s->setNeedsSpiceData(r.boolean("needsSpiceData").value_or(false));
    // Without a valid code the pair is Cassini with Saturn as origin, the same as the initial
    // values of the class.
    s->setSpiceSC(spiceObject(r.integer("spiceSC"), spice::SpiceObject::cassini));
    s->setSpiceOrigin(spiceObject(r.integer("spiceOrigin"), spice::SpiceObject::saturn));
    // An empty array sets an empty list, while a missing key leaves the property at none.
    if (auto list = r.dictionaries("orbitObservables")) {
        std::vector<spice::SpiceItem> items;
        for (const auto* entry : *list) items.push_back(spice::SpiceItem::fromDictionary(*entry));
        s->setOrbitObservables(std::move(items));
    }
    return s;
}

} // namespace instruments

#include "Waveforms/Legacy/WaveformObjc.hpp"

#include <set>

#include "Platform/Coding/Enumeration.hpp"

namespace waveforms {

namespace {
// A read that fails on a value of another type gives the fallback, as the keyed decoder does.
template <typename T, typename Read> T readOr(T fallback, Read read) {
    try {
        return read();
    } catch (const platform::ArchiveError&) {
        return fallback;
    }
}

// An array of numbers; absent when missing, not an array or holding anything but numbers.
std::optional<std::vector<double>> numbers(platform::KeyedUnarchiver& coder, std::string_view key) {
    return readOr<std::optional<std::vector<double>>>(std::nullopt, [&]() -> std::optional<std::vector<double>> {
        const auto value = coder.decodeObject(key, {"NSArray", "NSNumber"});
        const auto* array = value.array();
        if (!array) return std::nullopt;
        std::vector<double> out;
        out.reserve(array->size());
        for (const auto& element : *array) {
            if (const auto* r = element.real()) out.push_back(*r);
            else if (const auto* i = element.integer()) out.push_back(static_cast<double>(*i));
            else if (const auto* b = element.boolean()) out.push_back(*b ? 1.0 : 0.0);
            else return std::nullopt;
        }
        return out;
    });
}

std::optional<std::vector<float>> floats(platform::KeyedUnarchiver& coder, std::string_view key) {
    const auto values = numbers(coder, key);
    if (!values) return std::nullopt;
    return std::vector<float>(values->begin(), values->end());
}

std::optional<std::filesystem::path> path(platform::KeyedUnarchiver& coder, std::string_view key) {
    const auto url = readOr<std::optional<platform::ArchivedURL>>(std::nullopt, [&] { return coder.decodeURL(key); });
    if (!url) return std::nullopt;
    if (auto file = url->filePath()) return file;
    return std::filesystem::path(url->relative);
}

std::string text(platform::KeyedUnarchiver& coder, std::string_view key) {
    return readOr<std::optional<std::string>>(std::nullopt, [&] { return coder.decodeString(key); }).value_or("");
}

std::int64_t integer(platform::KeyedUnarchiver& coder, std::string_view key) {
    return readOr<std::int64_t>(0, [&] { return coder.decodeInteger(key); });
}

double real(platform::KeyedUnarchiver& coder, std::string_view key) {
    return readOr(0.0, [&] { return coder.decodeDouble(key); });
}

bool flag(platform::KeyedUnarchiver& coder, std::string_view key) {
    return readOr(false, [&] { return coder.decodeBool(key); });
}

Features features(platform::KeyedUnarchiver& coder) {
    const auto names = platform::KeyedUnarchiver::classNames<FeatureObjc>();
    std::set<std::string> allowed(names.begin(), names.end());
    allowed.insert({"NSArray", "NSDictionary", "NSString"});
    const auto value = readOr(platform::ArchiveValue(), [&] { return coder.decodeObject("features", allowed); });
    Features result;
    if (const auto* array = value.array()) {
        // A later feature of the same name replaces an earlier one.
        for (const auto& element : *array)
            if (const auto object = element.objectAs<FeatureObjc>()) result[object->feature().name] = object->feature();
    } else if (const auto* dictionary = value.dictionary()) {
        for (const auto& [key, element] : *dictionary)
            if (const auto object = element.objectAs<FeatureObjc>()) result[key] = object->feature();
    }
    return result;
}

Waveform::Contents contents(platform::KeyedUnarchiver& coder) {
    Waveform::Contents c;
    c.identifier = readOr<std::optional<std::string>>(std::nullopt, [&] { return coder.decodeString("identifier"); });
    c.id = integer(coder, "id");
    c.name = text(coder, "name");
    c.shortName = text(coder, "shortName");
    c.t0 = numbers(coder, "t0").value_or(std::vector<double>{});
    c.dt = numbers(coder, "dt").value_or(std::vector<double>{});
    c.gain = static_cast<float>(real(coder, "gain"));
    const auto bytes = [&](std::string_view key) {
        return readOr<std::optional<platform::Data>>(std::nullopt, [&] { return coder.decodeData(key); });
    };
    if (const auto dn = bytes("amplitudeDN")) c.amplitudeDN = uint16Array(*dn);
    if (const auto raw = bytes("amplitude")) c.rawAmplitudesUnsafe = floatArray(*raw);
    c.scopeFileHigh = path(coder, "scopeFileHigh");
    c.scopeFileLow = path(coder, "scopeFileLow");
    c.creationTime =
        readOr<std::optional<platform::Date>>(std::nullopt, [&] { return coder.decodeDate("creationTime"); });
    c.preProcessingShrinking = integer(coder, "preProcessingShrinking");
    c.preProcessingDenoising = integer(coder, "preProcessingDenoising");
    c.saturated = flag(coder, "saturated");
    c.method = integer(coder, "method");
    c.baseLine = real(coder, "baseLine");
    c.rmsNoise = real(coder, "rmsNoise");
    c.features = features(coder);
    c.trendingModel =
        platform::enumFromRawValue<TrendingModel>(integer(coder, "detrendingModel")).value_or(TrendingModel::none);
    c.trendingModelParameters = floats(coder, "detrendingModelParameters");
    c.minLowGainAmplitude = static_cast<float>(real(coder, "minLowGainAmplitude"));
    c.scopeStartOffset = real(coder, "scopeStartOffset");
    c.fitModel = waveformModel(platform::enumFromRawValue<WaveformModelCompat>(integer(coder, "fitModel")))
                     .value_or(WaveformModel());
    c.fitParametersInfo = readOr<OptionalParameterInfos>(
        std::nullopt, [&] { return coder.decodeArrayOfObjects<numericalmethods::ParameterInfo>("fitParametersInfo"); });
    c.fitParameters = numbers(coder, "fitParameters");
    c.fitParameterUncertainties = numbers(coder, "fitParameterUncertainties");
    c.isFitted = flag(coder, "isFitted");
    c.diffT0 = real(coder, "diffT0");
    c.diffDt = real(coder, "diffDt");
    c.alpha = real(coder, "alpha");
    c.diffAmplitude = floats(coder, "diffAmplitude").value_or(std::vector<float>{});
    return c;
}
} // namespace

FeatureObjc::FeatureObjc(platform::KeyedUnarchiver& coder)
    : feature_(real(coder, "time"), real(coder, "amplitude"), {}, {}, text(coder, "name"), text(coder, "symbol")) {}

void FeatureObjc::encode(platform::KeyedArchiver&) const {
    platform::fatalError("Waveforms/FeatureObjc: encode(with coder: NSCoder) not implemented");
}

WaveformObjc::WaveformObjc(platform::KeyedUnarchiver& coder)
    : waveform_(std::make_shared<Waveform>(contents(coder))) {
    // Archives without the key would otherwise get 1/0; a stored 0 keeps the infinite factor.
    if (coder.containsValue("convert2physicalUnit")) {
        const auto c = static_cast<float>(real(coder, "convert2physicalUnit"));
        waveform_->setConversionFactor(1.0f / c);
    } else {
        waveform_->setConversionFactor(1.0f);
    }
}

void WaveformObjc::encode(platform::KeyedArchiver&) const {
    platform::fatalError("Waveforms/WaveformObjc: encode(with coder: NSCoder) not implemented");
}

void registerLegacyWaveformClasses() {
    platform::KeyedUnarchiver::registerClass<FeatureObjc>(FeatureObjc::archiveName);
    platform::KeyedUnarchiver::registerClass<FeatureObjc>("Waveform.Feature");
    platform::KeyedUnarchiver::registerClass<FeatureObjc>("Spectrum.Feature");
    platform::KeyedUnarchiver::registerClass<WaveformObjc>(WaveformObjc::archiveName);
}

} // namespace waveforms

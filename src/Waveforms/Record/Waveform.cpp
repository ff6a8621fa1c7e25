// Construction, copying and the derived views of a waveform record.

#include "Waveforms/Record/Waveform.hpp"

#include "Platform/Concurrency/Executor.hpp"

namespace waveforms {

Waveform::Waveform() = default;

Waveform::Waveform(const Contents& contents) { writeContents(contents); }

void Waveform::writeContents(const Contents& c) {
// Fields without an archive key are passed over and keep their initial value.
#define VELO_WAVEFORM_WRITE(Type, name, Name, initial, key, rule)                                    \
    if constexpr (std::string_view(key).size() > 0) set##Name(c.name);
    VELO_WAVEFORM_BOXED_FIELDS(VELO_WAVEFORM_WRITE)
    VELO_WAVEFORM_PUBLISHED_FIELDS(VELO_WAVEFORM_WRITE)
#undef VELO_WAVEFORM_WRITE
    issues_ = c.issues;
    fitModel_ = c.fitModel; // keeps the given fit results
    // Has to follow the assignment of issues_, which would wipe the flag. When saturated is false,
    // a clipped flag already in c.issues stays.
    if (c.saturated) issues_.insert(WaveformIssues(WaveformIssues::clipped));
}

Waveform::Waveform(platform::UUID uuid, RawDataSource source, RawDataConversionMethod method,
                   std::string conversionTable, float conversionFactor) {
    setUuid(uuid);
    setRawDataSource(source);
    setRawDataConversionMethod(method);
    setConversionFactor(conversionFactor);
    setConversionTable(std::move(conversionTable));
}

Waveform::Waveform(platform::UUID uuid, std::int64_t id, RawDataSource source, RawDataConversionMethod method,
                   std::string conversionTable, float conversionFactor)
    : Waveform(uuid, source, method, std::move(conversionTable), conversionFactor) {
    setId(id);
}

Waveform::Waveform(platform::UUID uuid, std::string name, RawDataSource source, RawDataConversionMethod method,
                   std::string conversionTable, float conversionFactor)
    : Waveform(uuid, source, method, std::move(conversionTable), conversionFactor) {
    setName(std::move(name));
}

Waveform::Waveform(std::vector<float> amplitudes, const std::vector<float>& times, platform::UUID uuid,
                   std::int64_t id, std::string name, RawDataConversionMethod method, std::string conversionTable,
                   float conversionFactor) {
    setIsEquidistant(true);
    setUuid(uuid);
    setId(id);
    setName(std::move(name));
    setRawDataSource(RawDataSource::waveform);
    setRawAmplitudesUnsafe(std::move(amplitudes));
    setRawDataConversionMethod(method);
    setConversionFactor(conversionFactor);
    setConversionTable(std::move(conversionTable));
    // setTimes takes doubles, so the floats are widened one by one; the segments are still found
    // from times of float precision.
    setTimes(std::vector<double>(times.begin(), times.end()));
}

Waveform::Waveform(std::vector<float> amplitudes, fieldtypes::OptionalCounts amplitudeDN, std::vector<double> t0,
                   std::vector<double> dt, platform::UUID uuid, std::int64_t id, std::string name,
                   RawDataSource source, RawDataConversionMethod method, std::string conversionTable,
                   float conversionFactor) {
    setUuid(uuid);
    setIsEquidistant(true);
    setId(id);
    setName(std::move(name));
    setRawDataSource(source);
    setRawDataConversionMethod(method);
    setConversionFactor(conversionFactor);
    setConversionTable(std::move(conversionTable));
    // The method, not the source, picks the store, matching samplingPoints, which looks for
    // physical amplitudes first under method table.
    if (method == RawDataConversionMethod::table) setPhysicalAmplitudesUnsafe(std::move(amplitudes));
    else setRawAmplitudesUnsafe(std::move(amplitudes));
    setAmplitudeDN(std::move(amplitudeDN));
    setT0(std::move(t0));
    setDt(std::move(dt));
}

void Waveform::copy(const Waveform& other) {
    // Without this a self-copy would lose its fit results, because setFitModel clears them before
    // they are read.
    if (&other == this) return;
    // The model first: its setter clears the fit results, which the boxes below then take over.
    setFitModel(other.fitModel());
// The field is recognised by its spelling: if uuid were renamed in the field list, copies would
// take over the identity of the original.
#define VELO_WAVEFORM_COPY(Type, name, Name, initial, key, rule)                                      \
    if constexpr (std::string_view(#name) != "uuid") set##Name(other.name());
    VELO_WAVEFORM_BOXED_FIELDS(VELO_WAVEFORM_COPY)
    VELO_WAVEFORM_PUBLISHED_FIELDS(VELO_WAVEFORM_COPY)
#undef VELO_WAVEFORM_COPY
    issues_ = other.issues();
    // The field lists above have just handed over the pointers themselves; this replaces them with
    // copies so that editing an artefact of one record leaves the other alone. Null entries stay
    // null and keep their position.
    fieldtypes::Artefacts artefacts;
    for (const auto& definition : other.artifacts()) artefacts.push_back(definition ? definition->copy() : nullptr);
    setArtifacts(std::move(artefacts));
}

std::shared_ptr<Waveform> Waveform::copy() const {
    auto result = std::make_shared<Waveform>();
    result->copy(*this);
    return result;
}

// Results belong to the model that produced them, so whoever has results for the new model must
// set them after this call, as copy() does.
void Waveform::setFitModel(WaveformModel model) {
    fitModel_ = std::move(model);
    setFitParameters(std::nullopt);
    setFitParameterUncertainties(std::nullopt);
    setFitChi2(std::nullopt);
    setIsFitted(false);
}

// Built on first use and then kept. It is driven by the conversion method alone: replacing the
// samples announces nothing. The emitted method is ignored and the count is read from the record.
platform::Publisher<std::int64_t> Waveform::samplingPointsPublished() {
    if (!samplingPointsPublished_) {
        // A strong copy would keep the token alive beyond the record and leave the pointer in it
        // dangling. With the weak one, a notification arriving after the record is gone yields 0.
        std::weak_ptr<Waveform*> self = self_;
        samplingPointsPublished_ = rawDataConversionMethod_.publisher()
                                       .map([self](const RawDataConversionMethod&) -> std::int64_t {
                                           const auto record = self.lock();
                                           return record ? (*record)->samplingPoints() : 0;
                                       })
                                       .receive(platform::mainQueue());
    }
    return *samplingPointsPublished_;
}

// Replaces the kept publisher, so samplingPointsPublished() returns this one and no longer builds
// its own.
void Waveform::setSamplingPointsPublished(platform::Publisher<std::int64_t> publisher) {
    samplingPointsPublished_ = std::move(publisher);
}

// The reciprocal of the stored factor: a factor of 4 reads as 0.25, and setting 0.25 stores 4.
// Only the float factor is kept, so a value set may come back slightly rounded.
double Waveform::convert2physicalUnit() const { return 1.0 / static_cast<double>(conversionFactor()); }

void Waveform::setConvert2physicalUnit(double value) { setConversionFactor(1.0f / static_cast<float>(value)); }

// An absent shrinking or one of 1 counts as unshrunk, 2 and above does not. The counts need only
// be present; an empty list passes.
bool Waveform::hasUnshrunkDN() const {
    if (!amplitudeDN()) return false;
    const auto shrinking = preProcessingShrinking();
    return !shrinking || *shrinking < 2;
}

// Looks only at the store the source names; samples held in the other store do not count.
bool Waveform::isRawDataEmpty() const {
    if (rawDataSource() == RawDataSource::dnSignal) {
        const auto counts = amplitudeDN();
        return !counts || counts->empty();
    }
    return rawAmplitudesUnsafe().empty();
}

// Under method table, stored physical amplitudes decide alone: 1000 of them beside 500 counts give
// 1000, and an empty list gives 0. Only when they are absent does the source choose the store.
std::int64_t Waveform::samplingPoints() const {
    if (rawDataConversionMethod() == RawDataConversionMethod::table) {
        if (const auto physical = physicalAmplitudesUnsafe()) return static_cast<std::int64_t>(physical->size());
    }
    if (isRawDataEmpty()) return 0;
    if (rawDataSource() == RawDataSource::dnSignal) {
        const auto counts = amplitudeDN();
        // The field is read a second time after isRawDataEmpty, and another thread may have
        // cleared it in between, hence the renewed check.
        return counts ? static_cast<std::int64_t>(counts->size()) : 0;
    }
    return static_cast<std::int64_t>(rawAmplitudesUnsafe().size());
}

// The source is tested before the method, the reverse of samplingPoints, so for source waveform
// only raw amplitudes count, whatever the method.
bool Waveform::isAmplitudeDataEmpty() const {
    if (rawDataSource() == RawDataSource::waveform) return rawAmplitudesUnsafe().empty();
    if (rawDataConversionMethod() == RawDataConversionMethod::table) {
        if (const auto physical = physicalAmplitudesUnsafe()) return physical->empty();
    }
    return isRawDataEmpty();
}

// For dnSignal either store is enough, counts or physical amplitudes, and the conversion method
// plays no part.
bool Waveform::hasNoSamples() const {
    if (rawDataSource() == RawDataSource::waveform) return rawAmplitudesUnsafe().empty();
    const auto counts = amplitudeDN();
    if (counts && !counts->empty()) return false;
    const auto physical = physicalAmplitudesUnsafe();
    return !physical || physical->empty();
}

std::int64_t Waveform::rawDataByteCount() const {
    // Four bytes for a float sample, two for a 16-bit count: 1000 points make 4000 or 2000 bytes.
    // Under method table the points may be those of the physical amplitudes.
    return samplingPoints() * (rawDataSource() == RawDataSource::waveform ? 4 : 2);
}

// Both are needed, since resetTrendingModelParameters drops the parameters but leaves the model
// chosen.
bool Waveform::hasTrend() const { return trendingModel() != TrendingModel::none && trendingModelParameters(); }

std::optional<std::vector<float>> Waveform::trend(const std::vector<double>& times) const {
    return trending::evaluate(trendingModel(), times, trendingModelParameters());
}

} // namespace waveforms

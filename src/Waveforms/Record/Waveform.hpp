#pragma once

// The record of one recorded signal channel: samples, time base, conversion settings, flags,
// features, trend and fit results. A reference type: hold it in a std::shared_ptr.
//
// Threads: each boxed field is read or written one step at a time under its own lock, so
// different records are worked on in parallel without waiting for each other; a sequence of
// steps (a derived view, copy(), the conversion) is not atomic. The published fields, `issues`,
// `fitModel` and `progress` have no lock.

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Observation/Publisher.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "NumericalMethods/Signal/TvRegDiff.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Waveforms/Record/WaveformFeature.hpp"
#include "Waveforms/Record/WaveformFields.hpp"
#include "Waveforms/Synchronized.hpp"

namespace waveforms {

/// A sample found by time: its index, the segment it is counted in and its time.
struct SampleLookup {
    std::int64_t index = 0;
    std::int64_t segment = 0;
    double time = 0;
    bool operator==(const SampleLookup&) const = default;
};

/// A closed range of sample indices, lo <= hi.
struct IndexRange {
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    bool operator==(const IndexRange&) const = default;
};

class Waveform {
public:
    using Parameter = WaveformParameter;

    /// Every archived field, for the all-fields initialiser; defaults are the initial values.
    /// `saturated` adds the "Clipped" flag after everything else is written.
    struct Contents {
#define VELO_WAVEFORM_CONTENTS_MEMBER(Type, name, Name, initial, key, rule) Type name = initial;
        VELO_WAVEFORM_BOXED_FIELDS(VELO_WAVEFORM_CONTENTS_MEMBER)
        VELO_WAVEFORM_PUBLISHED_FIELDS(VELO_WAVEFORM_CONTENTS_MEMBER)
#undef VELO_WAVEFORM_CONTENTS_MEMBER
        WaveformIssues issues;
        WaveformModel fitModel;
        bool saturated = false;
    };

    /// Every field at its initial value.
    Waveform();
    /// The all-fields initialiser (the scope channel stays absent; fitModel keeps the given results).
    explicit Waveform(const Contents& contents);
    Waveform(platform::UUID uuid, RawDataSource source, RawDataConversionMethod method, std::string conversionTable,
             float conversionFactor);
    Waveform(platform::UUID uuid, std::int64_t id, RawDataSource source, RawDataConversionMethod method,
             std::string conversionTable, float conversionFactor);
    Waveform(platform::UUID uuid, std::string name, RawDataSource source, RawDataConversionMethod method,
             std::string conversionTable, float conversionFactor);
    /// Raw amplitudes of source `waveform`, the time base segmented from `times` (at least two).
    Waveform(std::vector<float> amplitudes, const std::vector<float>& times, platform::UUID uuid, std::int64_t id,
             std::string name, RawDataConversionMethod method, std::string conversionTable, float conversionFactor);
    /// The instrument initialiser: `amplitudes` are physical for method table, raw otherwise.
    Waveform(std::vector<float> amplitudes, fieldtypes::OptionalCounts amplitudeDN, std::vector<double> t0,
             std::vector<double> dt, platform::UUID uuid, std::int64_t id, std::string name, RawDataSource source,
             RawDataConversionMethod method, std::string conversionTable, float conversionFactor);

    /// Decodes a record from a keyed container: every key is read before the record is built,
    /// older archives' "saturated", "convert2physicalUnit" and "fitModel" included. Throws the
    /// decoder's errors.
    explicit Waveform(platform::Decoder& decoder);
    /// Writes the archived fields (the scope channel, progress and publisher are not archived).
    void encode(platform::Encoder& encoder) const;

    Waveform(const Waveform&) = delete;
    Waveform& operator=(const Waveform&) = delete;

    /// Takes over every field of `other` but uuid, progress and the sampling-points publisher;
    /// artefacts become new objects, fit-parameter descriptions stay shared.
    void copy(const Waveform& other);
    /// A new record with its own uuid and the content of this one.
    std::shared_ptr<Waveform> copy() const;

    // Boxed fields: name(), setName(v), modifyName(f) (a read and a write, not atomic).
#define VELO_WAVEFORM_BOXED_ACCESSORS(Type, name, Name, initial, key, rule)                          \
    Type name() const { return name##_.wrappedValue(); }                             \
    void set##Name(Type value) { name##_.setWrappedValue(std::move(value)); }        \
    template <typename F> void modify##Name(F&& change) { name##_.modify(std::forward<F>(change)); }
    VELO_WAVEFORM_BOXED_FIELDS(VELO_WAVEFORM_BOXED_ACCESSORS)
#undef VELO_WAVEFORM_BOXED_ACCESSORS

    // Published fields: each assignment is announced (also of an equal value); the publisher
    // gives the current value to a new subscriber.
#define VELO_WAVEFORM_PUBLISHED_ACCESSORS(Type, name, Name, initial, key, rule)                       \
    Type name() const { return name##_.value(); }                                    \
    void set##Name(Type value) { name##_.send(std::move(value)); }                   \
    platform::Publisher<Type> name##Publisher() const { return name##_.publisher(); }
    VELO_WAVEFORM_PUBLISHED_FIELDS(VELO_WAVEFORM_PUBLISHED_ACCESSORS)
#undef VELO_WAVEFORM_PUBLISHED_ACCESSORS

    // Plain fields.
    std::shared_ptr<platform::Progress> progress() const { return progress_; }
    WaveformIssues issues() const { return issues_; }
    void setIssues(WaveformIssues issues) { issues_ = issues; }
    WaveformModel fitModel() const { return fitModel_; }
    /// Stores the model and clears the fit results (not the parameter descriptions).
    void setFitModel(WaveformModel model);
    /// Sample counts, announced at every assignment of rawDataConversionMethod on the main queue.
    platform::Publisher<std::int64_t> samplingPointsPublished();
    void setSamplingPointsPublished(platform::Publisher<std::int64_t> publisher);

    // Derived views.
    double convert2physicalUnit() const;
    void setConvert2physicalUnit(double value);
    bool isClipped() const { return issues_.contains(WaveformIssues(WaveformIssues::clipped)); }
    void setIsClipped(bool on) { issues_.set(WaveformIssues(WaveformIssues::clipped), on); }
    bool isMissingMaximum() const { return issues_.contains(WaveformIssues(WaveformIssues::notIncludesMaximum)); }
    void setIsMissingMaximum(bool on) { issues_.set(WaveformIssues(WaveformIssues::notIncludesMaximum), on); }
    bool isMissingT90() const { return issues_.contains(WaveformIssues(WaveformIssues::notIncludesT90)); }
    void setIsMissingT90(bool on) { issues_.set(WaveformIssues(WaveformIssues::notIncludesT90), on); }
    bool isLateTrigger() const { return issues_.contains(WaveformIssues(WaveformIssues::lateTrigger)); }
    void setIsLateTrigger(bool on) { issues_.set(WaveformIssues(WaveformIssues::lateTrigger), on); }
    bool isNonMonotonic() const { return issues_.contains(WaveformIssues(WaveformIssues::nonMonotonic)); }
    void setIsNonMonotonic(bool on) { issues_.set(WaveformIssues(WaveformIssues::nonMonotonic), on); }
    bool isNonImpact() const { return issues_.contains(WaveformIssues(WaveformIssues::nonImpact)); }
    void setIsNonImpact(bool on) { issues_.set(WaveformIssues(WaveformIssues::nonImpact), on); }
    bool isLowResolution() const { return issues_.contains(WaveformIssues(WaveformIssues::lowResolution)); }
    void setIsLowResolution(bool on) { issues_.set(WaveformIssues(WaveformIssues::lowResolution), on); }
    bool hasUnshrunkDN() const;
    std::int64_t samplingPoints() const;
    bool isRawDataEmpty() const;
    bool hasRawData() const { return !isRawDataEmpty(); }
    bool isAmplitudeDataEmpty() const;
    bool hasAmplitudeData() const { return !isAmplitudeDataEmpty(); }
    bool hasNoSamples() const;
    std::int64_t rawDataByteCount() const;
    bool hasTrend() const;
    bool hasArtifacts() const { return !artifacts().empty(); }
    bool hasDiffAmplitude() const { return !diffAmplitude().empty(); }
    float baseLineFloat() const { return static_cast<float>(baseLine()); }
    float rmsNoiseFloat() const { return static_cast<float>(rmsNoise()); }
    /// The trend model at the times; absent for none or without parameters.
    std::optional<std::vector<float>> trend(const std::vector<double>& times) const;

    // Time base.
    std::vector<double> times() const;
    /// Splits the times into segments (t0, then dt, both announced); fewer than two times
    /// leave the time base unchanged.
    void setTimes(const std::vector<double>& times);
    std::optional<std::array<double, 2>> timeRange() const;
    bool hasSeveralSegments() const;
    SampleLookup nearestSample(double time) const;
    std::int64_t sampleIndex(double time) const;
    double samplingInterval(double time) const;
    std::optional<IndexRange> sampleIndexRange(const std::vector<double>& timeRange) const;
    std::optional<std::vector<double>> times(const std::vector<double>& timeRange) const;

    // Amplitude conversion.
    std::optional<std::vector<float>> rawAmplitudes(const std::optional<std::vector<double>>& timeRange) const;
    std::vector<float> rawAmplitudes() const;
    /// Source dnSignal stores rounded counts clamped to 0...65535 (NaN as 0).
    void setRawAmplitudes(const std::vector<float>& amplitudes);
    std::optional<std::vector<float>> physicalAmplitudes(const std::optional<std::vector<double>>& timeRange,
                                                         std::optional<float> factor = std::nullopt) const;
    std::vector<float> amplitudes() const;
    /// Only for method table; a programming error (the program stops) otherwise.
    void setAmplitudes(std::vector<float> amplitudes);
    float physicalBaseLine() const;
    void setPhysicalBaseLine(float value);
    float physicalRmsNoise() const;
    void setPhysicalRmsNoise(float value);
    float maximumRawAmplitude() const;
    float maximumPhysicalAmplitude() const;
    std::array<float, 2> amplitudeRange() const;
    std::pair<float, float> baselineAndMaximum() const;


    // Features (stored in `features` under the raw value of their case, `name` = that value).
    using WaveformFeature = waveforms::WaveformFeature;
    /// [time, amplitude], absent when nothing is stored.
    std::optional<std::vector<double>> featurePoint(WaveformFeature feature) const;
    /// Absent removes the key; otherwise the first two numbers become a point (a list with fewer
    /// than two numbers changes nothing).
    void setFeaturePoint(WaveformFeature feature, const std::optional<std::vector<double>>& point);
    /// The pairs [times[i], amplitudes[i]] up to the shorter list.
    std::optional<std::vector<std::vector<double>>> featurePoints(WaveformFeature feature) const;
    /// Absent removes the key; pairs with fewer than two numbers are passed over.
    void setFeaturePoints(WaveformFeature feature, const std::optional<std::vector<std::vector<double>>>& points);
    /// `time` and `amplitude` rounded half away from zero; absent when either is not finite or
    /// outside the 64-bit range.
    std::optional<std::vector<std::int64_t>> featureIndexPair(WaveformFeature feature) const;
    void setFeatureIndexPair(WaveformFeature feature, const std::optional<std::vector<std::int64_t>>& pair);
    /// True when `time` rounds to 1.
    std::optional<bool> featureFlag(WaveformFeature feature) const;
    void setFeatureFlag(WaveformFeature feature, std::optional<bool> flag);
    std::optional<Feature> feature(WaveformFeature feature) const;
    std::optional<Feature> featureForKey(const std::string& key) const;
    /// Hands the stored feature (or a new one) to `change` and stores the result; when `change`
    /// throws, nothing is stored and the exception passes on.
    void modifyFeature(WaveformFeature feature, const std::function<void(Feature&)>& change);
    /// The same, only when a feature is stored.
    void modifyExistingFeature(WaveformFeature feature, const std::function<void(Feature&)>& change);
    Feature resetFeature(WaveformFeature feature);
    Feature featureCreatingIfNeeded(WaveformFeature feature);
    Feature setFeature(WaveformFeature feature, double time, double amplitude, std::string symbol);
    Feature updateFeature(WaveformFeature feature, std::optional<double> time, std::optional<double> amplitude,
                          std::optional<std::string> symbol);
    /// The stored rise time, else t90 - t10 of the physical points, else 0.
    double riseTime() const;
    std::optional<double> storedRiseTime() const;
    /// Multiplies the amplitudes of the physical single points by `factor`.
    void scalePhysicalFeatureAmplitudes(double factor);

    // Typed feature properties: physicalMaximumAmplitude(), setPhysicalMaximumAmplitude(v), ...
#define VELO_WAVEFORM_FEATURE_POINT(name, Name)                                                                        \
    std::optional<std::vector<double>> name() const { return featurePoint(WaveformFeature::name); }                   \
    void set##Name(const std::optional<std::vector<double>>& v) { setFeaturePoint(WaveformFeature::name, v); }
#define VELO_WAVEFORM_FEATURE_POINTS(name, Name)                                                                       \
    std::optional<std::vector<std::vector<double>>> name() const { return featurePoints(WaveformFeature::name); }     \
    void set##Name(const std::optional<std::vector<std::vector<double>>>& v) {                                         \
        setFeaturePoints(WaveformFeature::name, v);                                                                    \
    }
    VELO_WAVEFORM_FEATURE_POINT(physicalMaximumAmplitude, PhysicalMaximumAmplitude)
    VELO_WAVEFORM_FEATURE_POINT(physical10PercentAmplitude, Physical10PercentAmplitude)
    VELO_WAVEFORM_FEATURE_POINT(physical50PercentAmplitude, Physical50PercentAmplitude)
    VELO_WAVEFORM_FEATURE_POINT(physical90PercentAmplitude, Physical90PercentAmplitude)
    VELO_WAVEFORM_FEATURE_POINT(physicalImpactValue, PhysicalImpactValue)
    VELO_WAVEFORM_FEATURE_POINT(physicalGridValue, PhysicalGridValue)
    VELO_WAVEFORM_FEATURE_POINTS(physicalGridsValue, PhysicalGridsValue)
    VELO_WAVEFORM_FEATURE_POINT(physicalDustValue, PhysicalDustValue)
    VELO_WAVEFORM_FEATURE_POINT(rawMaximumAmplitude, RawMaximumAmplitude)
    VELO_WAVEFORM_FEATURE_POINT(raw10PercentAmplitude, Raw10PercentAmplitude)
    VELO_WAVEFORM_FEATURE_POINT(raw50PercentAmplitude, Raw50PercentAmplitude)
    VELO_WAVEFORM_FEATURE_POINT(raw90PercentAmplitude, Raw90PercentAmplitude)
    VELO_WAVEFORM_FEATURE_POINT(rawImpactValue, RawImpactValue)
    VELO_WAVEFORM_FEATURE_POINT(rawDustValue, RawDustValue)
    VELO_WAVEFORM_FEATURE_POINT(rawGridValue, RawGridValue)
    VELO_WAVEFORM_FEATURE_POINTS(rawGridsValue, RawGridsValue)
    VELO_WAVEFORM_FEATURE_POINT(rawBulgeValue, RawBulgeValue)
    VELO_WAVEFORM_FEATURE_POINT(yktGainSwitchTimes, YktGainSwitchTimes)
#undef VELO_WAVEFORM_FEATURE_POINT
#undef VELO_WAVEFORM_FEATURE_POINTS
    std::optional<std::vector<std::int64_t>> yktGainSwitchIndices() const {
        return featureIndexPair(WaveformFeature::yktGainSwitchIndices);
    }
    void setYktGainSwitchIndices(const std::optional<std::vector<std::int64_t>>& v) {
        setFeatureIndexPair(WaveformFeature::yktGainSwitchIndices, v);
    }
    /// Absent reads as false.
    bool yktStagnatedSwitch() const { return featureFlag(WaveformFeature::yktStagnatedSwitch).value_or(false); }
    void setYktStagnatedSwitch(bool v) { setFeatureFlag(WaveformFeature::yktStagnatedSwitch, v); }

    /// "Waveform (<name>) ..." with the counts, the time base, the raw and physical points and
    /// the rise time, on three lines.
    std::string description() const;

    // Data access and statistics. Duration measurements give their values as seconds, unconverted.
    using Durations = std::vector<platform::Measurement<platform::UnitDuration>>;
    /// (index, time) on the derived signal's time base.
    std::pair<std::int64_t, double> derivativeSample(double time) const;
    /// Absent unless the range holds exactly two values with start < end (the name differs from
    /// times(range) of the time base, which the argument types alone would not tell apart).
    std::optional<std::vector<double>> timesInRange(const std::optional<std::vector<double>>& timeRange) const;
    std::optional<std::vector<double>> times(const Durations& timeRange) const;
    std::optional<std::vector<float>> rawAmplitudes(const Durations& timeRange) const;
    /// Absent unless exactly two values with start < end; then the record's own conversion.
    std::optional<std::vector<float>>
    physicalAmplitudesInRange(const std::optional<std::vector<double>>& timeRange) const;
    std::optional<std::vector<float>> physicalAmplitudes(const Durations& timeRange) const;
    using TimesAndAmplitudes = std::pair<std::optional<std::vector<double>>, std::optional<std::vector<float>>>;
    TimesAndAmplitudes timesAndRawAmplitudes(const std::optional<std::vector<double>>& timeRange) const;
    TimesAndAmplitudes timesAndRawAmplitudes(const std::optional<Durations>& timeRange) const;
    TimesAndAmplitudes timesAndPhysicalAmplitudes(const std::optional<std::vector<double>>& timeRange) const;
    TimesAndAmplitudes timesAndPhysicalAmplitudes(const std::optional<Durations>& timeRange) const;
    /// The trend at the times of the range (which must hold samples).
    std::optional<std::vector<float>> trendInRange(const std::vector<double>& timeRange) const;
    /// Sets the baseline and the rms noise from the samples of the range. Throws DataProcessingError.
    void estimateBaselineAndNoise(const std::vector<double>& timeRange);
    /// The same from the samples i0 ... i1 (both included).
    void estimateBaselineAndNoise(std::int64_t i0, std::int64_t i1);
    /// Fills the derived signal with the regularised derivative of the physical amplitudes.
    void differentiate(const std::vector<double>& timeRange, numericalmethods::TvRegDiff::Scale scale,
                       std::optional<double> alpha, std::int64_t iterations);
    /// The derived signal inside the range: (times, values).
    std::optional<std::pair<std::vector<double>, std::vector<float>>>
    derivative(const std::vector<double>& timeRange) const;

    // Fitting. Throws DataProcessingError. A fit runs on the caller's thread and holds no lock
    // while the fitter runs, so different records can be fitted in parallel.
    void fit(std::optional<WaveformModel> model = std::nullopt,
             const std::optional<std::vector<double>>& timeRange = std::nullopt, bool verbose = false,
             double timeOffset = 0);
    void prepareFitParameters(bool fixBaseline);
    void scaleFittedAmplitudes(double factor);
    void scaleFittedTimes(double factor);
    void resetFit();
    std::optional<double> fittedTimeOfImpact() const;
    std::optional<std::pair<double, double>> fittedLevelTimes() const;
    std::optional<std::pair<double, double>> fittedMaximum() const;
    std::optional<std::pair<double, double>> fittedDustAmplitude() const;
    std::optional<double> removeFittedBaseline();
    std::optional<std::vector<float>> fittedCurve(const std::vector<double>& times) const;
    void shiftFittedTimes(double offset);
    /// Fits the trend model to the samples of the range outside `excluding` ([from, to] or empty).
    void fitTrendingModel(std::optional<TrendingModel> model, const std::vector<double>& timeRange,
                          const std::vector<double>& excluding);
    void resetTrendingModelParameters() { setTrendingModelParameters(std::nullopt); }

    // Editing.
    /// Explicit sample times: t0 = [first time] (or [0]), dt = [0], not equidistant.
    void setSampleTimes(std::optional<std::vector<double>> times);
    void shiftTime(double offset);
    /// Moves the phase of a sine trend along with a time shift.
    void shiftTrend(double offset);
    void removeSamplesBefore(double time);
    void removeSamplesBefore(const platform::Measurement<platform::UnitDuration>& time) {
        removeSamplesBefore(time.value());
    }
    void removeSamplesAfter(double time);
    void removeSamplesAfter(const platform::Measurement<platform::UnitDuration>& time) {
        removeSamplesAfter(time.value());
    }
    void crop(const std::vector<double>& timeRange);
    void crop(const Durations& timeRange);
    /// Block means of an equidistant record to a new interval of at least 1.95 times the first one.
    void resample(double interval);
    void invert();
    /// `handler`, when given, is called with the record and the ratio of old to new factor.
    void applyGain(double gain, const std::function<void(Waveform&, double)>& handler = nullptr);

private:
    void writeContents(const Contents& contents);
    // Reads or writes a baseline-like value in physical units.
    float physicalValue(double raw, Parameter key) const;
    void setPhysicalValue(float value, Parameter key, void (Waveform::*setRaw)(double));
    // The time base with the segment counts c(k) and the remaining count of the last segment;
    // absent when it breaks the limits of a segmented time base.
    struct Segments {
        std::vector<double> t0, dt;
        std::vector<std::int64_t> counts; // c(k) of every segment but the last
        std::int64_t n = 0;
        std::int64_t remaining = 0; // n minus the counts: the samples of the last segment
    };
    std::optional<Segments> segmentsChecked() const;

    std::shared_ptr<platform::Progress> progress_ = platform::Progress::make();
#define VELO_WAVEFORM_BOX_MEMBER(Type, name, Name, initial, key, rule) RecordField<Type> name##_{initial};
    VELO_WAVEFORM_BOXED_FIELDS(VELO_WAVEFORM_BOX_MEMBER)
#undef VELO_WAVEFORM_BOX_MEMBER
#define VELO_WAVEFORM_PUBLISHED_MEMBER(Type, name, Name, initial, key, rule)                          \
    platform::CurrentValueSubject<Type> name##_{initial};
    VELO_WAVEFORM_PUBLISHED_FIELDS(VELO_WAVEFORM_PUBLISHED_MEMBER)
#undef VELO_WAVEFORM_PUBLISHED_MEMBER
    WaveformIssues issues_;
    WaveformModel fitModel_;
    std::optional<platform::Publisher<std::int64_t>> samplingPointsPublished_;
    // The publisher holds the record weakly through this token.
    std::shared_ptr<Waveform*> self_ = std::make_shared<Waveform*>(this);
};

static_assert(Copy<Waveform>);

/// Sample blobs: samples back to back, little-endian; trailing bytes that fill no sample are ignored.
std::vector<std::uint16_t> uint16Array(const platform::Data& blob);
std::vector<float> floatArray(const platform::Data& blob);

/// The first record whose identifier equals `identifier` (absent equals only absent).
std::shared_ptr<Waveform> first(const std::vector<std::shared_ptr<Waveform>>& waveforms,
                                const std::optional<std::string>& identifier);
/// The position of the first record with this uuid; an absent uuid matches none.
std::optional<std::size_t> firstIndex(const std::vector<std::shared_ptr<Waveform>>& waveforms,
                                      const std::optional<platform::UUID>& uuid);

/// Splits explicit sample times (at least two) into equidistant segments (t0, dt); a new
/// segment starts where round(d / current interval) is not 1.
std::pair<std::vector<double>, std::vector<double>> segments(const std::vector<double>& sampleTimes);
/// The module-wide index ramp 0, 1, 2, ...
std::vector<double> indexRamp();
void setIndexRamp(std::vector<double> ramp);
void growIndexRamp(std::int64_t count);
/// start + k * interval for k = 0 ... count-1.
std::vector<double> rampTimes(std::int64_t count, double start, double interval);

} // namespace waveforms

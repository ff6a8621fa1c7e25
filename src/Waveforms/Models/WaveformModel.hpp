#pragma once

// The impact-signal models fitted to a waveform: the catalogue (names, the two numberings, the
// user-model registry, stored forms, the legacy enumeration), the model functions and the
// scaling and shifting of time-valued parameters.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "NumericalMethods/Fitting/MPFit.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace numericalmethods {
class ParameterInfo;
}

namespace waveforms {

class WaveformModel {
public:
    /// The cases in declaration order; `userModel` carries a UUID.
    enum class Kind : std::int64_t {
        none = 0,
        noShielding = 1,
        noShieldingImageCharge = 2,
        shielding = 3,
        shieldingImageCharge = 4,
        userModel = 5,
        noShieldingImageChargeFlatTarget = 6,
        diffuse = 7,
        onePulseDiffuse = 8,
        twoPulsesDiffuse = 9,
        threePulsesDiffuse = 10,
        triangularGridFeature = 11,
    };

    constexpr WaveformModel(Kind kind = Kind::none) : kind_(kind) {}
    static WaveformModel userModel(platform::UUID uuid) {
        WaveformModel model(Kind::userModel);
        model.uuid_ = uuid;
        return model;
    }

    Kind kind() const noexcept { return kind_; }
    bool operator==(const WaveformModel& other) const noexcept {
        return kind_ == other.kind_ && (kind_ != Kind::userModel || uuid_ == other.uuid_);
    }

    /// The display name ("User Model" for every user model).
    std::string_view description() const noexcept;
    /// "User" for user models, the display name otherwise.
    std::string_view name() const noexcept;
    std::string upperCaseName() const;
    bool isNone() const noexcept { return kind_ == Kind::none; }
    bool isTriangularGridFeature() const noexcept { return kind_ == Kind::triangularGridFeature; }
    bool isNotTriangularGridFeature() const noexcept { return !isTriangularGridFeature(); }
    bool isUserModel() const noexcept { return kind_ == Kind::userModel; }
    std::optional<platform::UUID> userModelUUID() const;
    bool hasPulses() const noexcept;

    /// The eleven models without payload, in declaration order.
    static const std::vector<WaveformModel>& builtInModels();
    /// The process-wide registry of user models, under the global lock.
    static std::vector<WaveformModel> userModels();
    static void setUserModels(std::vector<WaveformModel> models);
    /// One read-change-write of the registry with the lock held; `change` must not touch it.
    static void modifyUserModels(const std::function<void(std::vector<WaveformModel>&)>& change);
    static std::vector<WaveformModel> allCases();
    static std::vector<std::string> selectableNames();
    static std::optional<WaveformModel> fromDisplayName(std::string_view displayName);

    /// The legacy numbering (user models: 11 + place in the registry, 0 when unregistered).
    std::int64_t index() const;
    static std::optional<WaveformModel> fromIndex(std::int64_t index);
    std::int64_t orderIndex() const;
    static WaveformModel fromOrderIndex(std::int64_t orderIndex);
    /// A built-in model other than none, uniformly.
    static WaveformModel random();
    static constexpr std::string_view noneDescription = "None";

    /// Keyed form: {"<case name>": {}} or {"userModel": {"_0": "<UUID>"}}.
    void encode(platform::Encoder& encoder) const;
    static WaveformModel decode(platform::Decoder& decoder);

    static constexpr std::string_view databaseType = "INTEGER";
    std::int64_t databaseValue() const;
    static WaveformModel fromDatabase(std::int64_t value);

    // Model functions.
    std::int64_t numberOfParameters() const noexcept;
    std::vector<std::string> parameterNames() const;
    std::vector<std::shared_ptr<platform::NumberFormatter>> parameterFormatters() const;
    /// One model value per (ascending) sample time; empty for models without a function and for
    /// a parameter list shorter than numberOfParameters.
    std::vector<double> evaluate(const std::vector<double>& times, const std::vector<double>& parameters) const;
    std::optional<std::vector<double>> evaluate(const std::vector<double>& times,
                                                const std::optional<std::vector<double>>& parameters) const;
    /// The value at one time; 0 where evaluate gives nothing.
    double value(double time, const std::vector<double>& parameters) const;
    std::vector<double> firstPulseParameters(const std::vector<double>& parameters) const;
    std::vector<double> secondPulseParameters(const std::vector<double>& parameters) const;
    std::vector<double> thirdPulseParameters(const std::vector<double>& parameters) const;
    std::vector<double> diffuseParameters(const std::vector<double>& parameters) const;

    // Time-valued parameters. Positions past the end of a list are passed over.
    const std::vector<std::size_t>& timeParameterPositions() const noexcept;
    const std::vector<std::size_t>& impactTimePositions() const noexcept;
    using ParameterInfos = std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>;
    void transformParameter(std::size_t position, const ParameterInfos& infos,
                            const std::function<double(double)>& f) const;
    void transformTimeParameters(const ParameterInfos& infos, const std::function<double(double)>& f) const;
    void scaleTimeParameterInfos(const ParameterInfos& infos, double factor) const;
    void scaleTimeParameters(std::vector<double>& values, std::vector<double>& uncertainties, double factor) const;
    void shiftImpactTimes(const ParameterInfos& infos, std::vector<double>& values, double offset) const;


    // Parameter descriptions and fits. Positions past the end of a list are passed over.
    /// The amplitude-valued positions (amplitudes and the baseline).
    const std::vector<std::size_t>& amplitudeParameterPositions() const noexcept;
    /// New descriptions with the model's start values and limits; empty for models without a signal.
    ParameterInfos defaultParameterInfo(bool fixBaseline) const;
    /// Adapts values and limits in place: from the values of a previous fit when given, else from
    /// the largest sample and the baseline.
    void adaptParameterInfo(const ParameterInfos& infos, const std::optional<std::vector<double>>& values,
                            float maximum, double baseline) const;
    /// Value and both limits (enabled or not) of every amplitude position times `factor`.
    void scaleAmplitudeParameterInfos(const ParameterInfos& infos, double factor) const;
    void scaleAmplitudeParameters(std::vector<double>& values, std::vector<double>& uncertainties,
                                  double factor) const;
    void transformAmplitudeParameters(const ParameterInfos& infos, const std::function<double(double)>& f) const;
    /// Least-squares fit of the model with every sample weighted by `uncertainty`. A given progress
    /// gets a child of 10 units and is completed on success and failure. Throws the fitter's error.
    numericalmethods::MPFitResult fit(const std::vector<double>& times, const std::vector<float>& amplitudes,
                                      const ParameterInfos& infos, bool verbose,
                                      const std::shared_ptr<platform::Progress>& progress,
                                      double uncertainty) const;
    /// The same fit; a stop requested before the fitter starts ends it with the fitter's
    /// cancellation error.
    numericalmethods::MPFitResult fitAsync(const std::vector<double>& times, const std::vector<float>& amplitudes,
                                           const ParameterInfos& infos, bool verbose,
                                           const std::shared_ptr<platform::Progress>& progress, double uncertainty,
                                           std::stop_token stop) const;

    // Values derived from a fitted parameter list; nothing for other models and short lists.
    using Parameters = std::optional<std::vector<double>>;
    /// (tmax, ymax) of the fitted curve.
    std::optional<std::pair<double, double>> signalMaximum(const Parameters& parameters) const;
    /// (t10, t90): where the rising curve crosses 10 % and 90 % of its height above the base level.
    std::optional<std::pair<double, double>> risePoints(const Parameters& parameters) const;
    std::optional<double> timeOfImpact(const Parameters& parameters) const;
    std::optional<double> baseline(const Parameters& parameters) const;
    void clearBaseline(Parameters& parameters) const;
    /// (time, amplitude) of the image charge: p4 and p5.
    std::optional<std::pair<double, double>> imageCharge(const Parameters& parameters) const;

private:
    Kind kind_;
    std::optional<platform::UUID> uuid_;
};

/// ParameterInfo helpers of the model fits.
/// False only when both limits are enabled and the lower one is not below the upper one.
bool hasConsistentLimits(const numericalmethods::ParameterInfo& info);
/// Sets the value and widens limits that do not enclose it.
void setValueAdjustingLimits(numericalmethods::ParameterInfo& info, double value);

/// The basic five-parameter shapes, q = [A, r, d, B, t0]: impact plasma N and shielded S.
double impactPlasma(double t, const double* q);
double shieldedImpactPlasma(double t, const double* q);

/// The legacy model list of older archives.
enum class WaveformModelCompat : std::int64_t {
    none = 0,
    noShielding = 1,
    noShieldingImageCharge = 2,
    shielding = 3,
    shieldingImageCharge = 4,
    userModel = 5,
    noShieldingImageChargeFlatTarget = 7,
    triangularGridFeature = 6,
    onePulseDiffuse = 8,
    twoPulsesDiffuse = 9,
    threePulsesDiffuse = 10,
    diffuse = 11,
};

/// The same-named model; the legacy user model gives none.
std::optional<WaveformModel> waveformModel(std::optional<WaveformModelCompat> compat);
/// The same-named legacy case; user models and absent give none.
std::optional<WaveformModelCompat> waveformModelCompat(const std::optional<WaveformModel>& model);

} // namespace waveforms

template <> struct platform::EnumerationTraits<waveforms::WaveformModel::Kind> {
    using E = waveforms::WaveformModel::Kind;
    static constexpr std::string_view name = "WaveformModel";
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "None"},
        {E::noShielding, "Impact Plasma"},
        {E::noShieldingImageCharge, "Impact Plasma + Image Charge"},
        {E::shielding, "Shielded Impact Plasma"},
        {E::shieldingImageCharge, "Shielded Impact Plasma + Image Charge"},
        {E::userModel, "User Model"},
        {E::noShieldingImageChargeFlatTarget, "Impact Plasma + Image Charge (Flat)"},
        {E::diffuse, "Diffuse"},
        {E::onePulseDiffuse, "Pulse + Diffuse"},
        {E::twoPulsesDiffuse, "Two Pulses + Diffuse"},
        {E::threePulsesDiffuse, "Three Pulses + Diffuse"},
        {E::triangularGridFeature, "Triangular Grid Feature"},
    };
    static constexpr EnumerationCase<E> caseNames[]{
        {E::none, "none"},
        {E::noShielding, "noShielding"},
        {E::noShieldingImageCharge, "noShieldingImageCharge"},
        {E::shielding, "shielding"},
        {E::shieldingImageCharge, "shieldingImageCharge"},
        {E::userModel, "userModel"},
        {E::noShieldingImageChargeFlatTarget, "noShieldingImageChargeFlatTarget"},
        {E::diffuse, "diffuse"},
        {E::onePulseDiffuse, "onePulseDiffuse"},
        {E::twoPulsesDiffuse, "twoPulsesDiffuse"},
        {E::threePulsesDiffuse, "threePulsesDiffuse"},
        {E::triangularGridFeature, "triangularGridFeature"},
    };
};

template <> struct platform::EnumerationTraits<waveforms::WaveformModelCompat> {
    using E = waveforms::WaveformModelCompat;
    static constexpr std::string_view name = "WaveformModelCompat";
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "none"},
        {E::noShielding, "noShielding"},
        {E::noShieldingImageCharge, "noShieldingImageCharge"},
        {E::shielding, "shielding"},
        {E::shieldingImageCharge, "shieldingImageCharge"},
        {E::userModel, "userModel"},
        {E::noShieldingImageChargeFlatTarget, "noShieldingImageChargeFlatTarget"},
        {E::triangularGridFeature, "triangularGridFeature"},
        {E::onePulseDiffuse, "onePulseDiffuse"},
        {E::twoPulsesDiffuse, "twoPulsesDiffuse"},
        {E::threePulsesDiffuse, "threePulsesDiffuse"},
        {E::diffuse, "diffuse"},
    };
};

/// Combines the declared position and, for a user model, its UUID.
template <> struct std::hash<waveforms::WaveformModel> {
    std::size_t operator()(const waveforms::WaveformModel& model) const noexcept {
        const auto position = static_cast<std::size_t>(model.kind());
        const auto uuid = model.userModelUUID();
        return uuid ? position ^ (std::hash<platform::UUID>{}(*uuid) << 1) : position;
    }
};

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/LineShapes/LineShapeNoiseModel.hpp"
#include "Chemistry/LineShapes/ShapeInfo.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace platform { class Logger; }

namespace chemistry {

/// The older stored form of a line-shape model: its bare integer raw value (0 to 11).
enum class LineShapeModelCompat : std::int64_t {
    none = 0,
    gs = 11,
    fs = 3,
    poisson = 4,
    lte = 1,
    emg = 2,
    emg2 = 6,
    emg3 = 7,
    nsemg = 5,
    hemg11 = 8,
    hemg22 = 9,
    hemg33 = 10,
};

/// The error of the line-shape code: a case and its message. `what()` is the message.
class LineShapeModelError : public platform::Error {
public:
    enum class Kind { inproperProfileFitParameters, failedProfileFit, failedParameterSearch };

    LineShapeModelError(Kind kind, std::string message) : platform::Error(message), kind_(kind) {}
    static LineShapeModelError inproperProfileFitParameters(std::string message) {
        return {Kind::inproperProfileFitParameters, std::move(message)};
    }
    static LineShapeModelError failedProfileFit(std::string message) {
        return {Kind::failedProfileFit, std::move(message)};
    }
    static LineShapeModelError failedParameterSearch(std::string message) {
        return {Kind::failedParameterSearch, std::move(message)};
    }

    Kind kind() const noexcept { return kind_; }
    const std::string& message() const noexcept { return description(); }
    const std::string& debugDescription() const noexcept { return description(); }

    friend bool operator==(const LineShapeModelError& a, const LineShapeModelError& b) {
        return a.kind_ == b.kind_ && a.message() == b.message();
    }

private:
    Kind kind_;
};

/// The result of a line-shape fit: fitted values, their uncertainties (one per slot) and
/// chi-square over the degrees of freedom.
struct LineShapeFitResult {
    std::vector<double> parameters;
    std::vector<double> errors;
    double reducedChiSquare = 0.0;
};

/// The peak shape of one mass line: thirteen built-in cases and user-defined models named by
/// a UUID. A small value type; the default value is `none`.
///
/// Parameter vectors hold `parameterCount()` slots per component: the position first, the
/// amplitude at `amplitudeIndex()`. Every operation on values is pure and thread-safe; the
/// user-model list is one process-wide value behind the chemistry module's global lock.
class LineShapeModel {
public:
    /// The cases in declaration order; the number of a case is its hash discriminator.
    enum class Kind : std::uint8_t {
        none,
        gs,
        fs,
        poisson,
        lte,
        emg,
        emg2,
        emg3,
        nsemg,
        hemg11,
        hemg22,
        hemg33,
        user,
        gsRinging
    };

    constexpr LineShapeModel() noexcept = default;
    /// A built-in model; `Kind::user` needs a UUID and stops the program here.
    explicit LineShapeModel(Kind kind);
    /// The user-defined model with this UUID.
    static LineShapeModel user(const platform::UUID& uuid) noexcept;

    static const LineShapeModel none, gs, fs, poisson, lte, emg, emg2, emg3, nsemg, hemg11, hemg22, hemg33,
        gsRinging;

    Kind kind() const noexcept { return kind_; }
    /// The declaration number fed to hashing (user 12, gsRinging 13).
    std::int64_t discriminator() const noexcept { return static_cast<std::int64_t>(kind_); }

    // ---- Catalogue ------------------------------------------------------------------

    /// The display name ("Gaussian", "Gaussian + Ringing", "User", ...); the model's text form.
    std::string description() const;
    /// The abbreviation ("G", "HEMG2", "USER"; empty for none).
    std::string shortName() const;
    /// The tag of pickers and menus; a user model 13 + its position in `userModels()`, 0 when
    /// it is not registered.
    std::int64_t index() const;
    /// The number written to database columns; user models as `index()`.
    std::int64_t storedIndex() const;
    bool isUser() const noexcept { return kind_ == Kind::user; }
    std::optional<platform::UUID> userUUID() const;
    bool isLte() const noexcept { return kind_ == Kind::lte; }
    bool isExponentiallyModified() const noexcept;

    /// Always a model: a tag that names none gives `none`.
    static LineShapeModel fromIndex(std::int64_t index);
    static std::optional<LineShapeModel> fromStoredIndex(std::int64_t storedIndex);
    /// The model whose display name is exactly `name` ("" and "None" give none).
    static std::optional<LineShapeModel> fromName(std::string_view name);
    static std::optional<LineShapeModel> fromCompat(std::optional<LineShapeModelCompat> compat);
    /// A random built-in model other than none, all equally likely.
    static LineShapeModel random();

    /// none, gs, gsRinging, fs, poisson, lte, emg, emg2, emg3, nsemg, hemg11, hemg22, hemg33.
    static const std::vector<LineShapeModel>& builtinModels();
    static std::vector<LineShapeModel> userModels();
    static void setUserModels(std::vector<LineShapeModel> models);
    /// Changes the user-model list in place under the global lock.
    static void modifyUserModels(const std::function<void(std::vector<LineShapeModel>&)>& change);
    /// `builtinModels()` followed by a snapshot of `userModels()`.
    static std::vector<LineShapeModel> allModels();
    static std::vector<std::string> allModelNames();
    static std::vector<std::string> allModelNamesByIndex();
    static std::vector<std::string> allShortNames();
    static std::vector<std::string> allShortNamesByIndex();

    /// The channel of the line-shape code (subsystem "Chemistry", category "LineShapeModel").
    static const platform::Logger& logger();

    friend bool operator==(const LineShapeModel&, const LineShapeModel&) = default;

    // ---- Stored forms ---------------------------------------------------------------

    /// {"<case>": {}}, or {"user": {"_0": "<UUID>"}}.
    void encode(platform::Encoder& encoder) const;
    static LineShapeModel decode(platform::Decoder& decoder);

    /// The declared type of a database column holding a model.
    static constexpr std::string_view databaseColumnType = "INTEGER";
    std::int64_t databaseValue() const { return storedIndex(); }
    /// A column value back; a number that names no model reads as none.
    static LineShapeModel fromDatabaseValue(std::int64_t value);

    // ---- Parameter sets -------------------------------------------------------------

    /// Slots per component (0 for none and user models).
    std::int64_t parameterCount() const noexcept;
    /// Slot of the peak position; stops the program for none.
    std::int64_t tofIndex() const;
    /// Slot of the amplitude; stops the program for none (user models: 1).
    std::int64_t amplitudeIndex() const;
    /// The slots that are neither position nor amplitude, increasing.
    std::vector<std::int64_t> shapeParameterIndices() const;
    std::vector<std::string> parameterNames() const;
    std::vector<std::string> parameterSymbols() const;
    std::vector<std::string> parameterLabels() const;
    /// One formatter per slot; slots of one kind share one new object per call.
    std::vector<std::shared_ptr<platform::NumberFormatter>> parameterFormatters() const;

    /// The start descriptions of a fit, one per slot; nothing when an argument is absent,
    /// empty for none. Stops the program for a user model.
    std::optional<std::vector<std::shared_ptr<ShapeInfo>>>
    getParameterInfoForInternalModels(std::optional<double> tof, std::optional<std::array<double, 2>> limits,
                                      std::optional<double> amplitude) const;

    /// [w1·s/W, w2·s/W, w3·s/W] with W = w1 + w2 + w3.
    static std::array<double, 3> weightNormalisation(double w1, double w2, double w3, double scale);
    /// profile(t) − ½·(last element of p); 0 for an absent or empty p and when the profile throws.
    static double halfHeightObjective(const std::optional<std::vector<double>>& parameters,
                                      const std::function<double(double, const std::vector<double>&)>& profile,
                                      double t);

    // ---- Profiles -------------------------------------------------------------------

    /// The sum of the components over x (empty for none and user models). Throws
    /// `inproperProfileFitParameters` for a component count that is not a whole number
    /// from 0 to 2⁶³ − 1, a vector shorter than the components need or, for gsRinging, a
    /// time axis that gives no ringing window.
    std::vector<double> profile(std::span<const double> x, std::span<const double> parameters,
                                const std::optional<std::vector<double>>& externalParameters = std::nullopt) const;
    /// The sum of the components at t (0 for none and user models; gsRinging: its Gaussian
    /// part, as the ringing needs a time axis). Throws like `profile`.
    double value(double t, std::span<const double> parameters,
                 const std::optional<std::vector<double>>& externalParameters = std::nullopt) const;

    std::optional<double> peakTime(const std::optional<std::vector<double>>& parameters, double tolerance) const;
    std::optional<std::pair<double, double>> peak(const std::optional<std::vector<double>>& parameters,
                                                  double tolerance) const;
    std::optional<double> peakHeight(const std::optional<std::vector<double>>& parameters, double tolerance) const;
    std::optional<std::array<double, 2>> halfHeightTimes(const std::optional<std::vector<double>>& parameters,
                                                         double tolerance) const;
    std::optional<std::array<double, 2>>
    relativeHalfHeightTimes(const std::optional<std::vector<double>>& parameters, double tolerance) const;
    /// The two times at which the profile of the first component is at `level` (volts).
    std::optional<std::array<double, 2>> computeTime(double level,
                                                     const std::optional<std::vector<double>>& parameters) const;
    /// Moves slot 0 so that the maximum lies at t.
    void setPeakTime(double t, std::optional<std::vector<double>>& parameters, double tolerance) const;
    /// The ion temperature (kelvin) of an lte line; nothing for other models.
    std::optional<double> temperature(const std::optional<std::vector<double>>& parameters, double voltage,
                                      double mass) const;
    /// [area, uncertainty] of the first component.
    std::optional<std::array<double, 2>> area(const std::optional<std::vector<double>>& parameters,
                                              const std::optional<std::vector<double>>& errors) const;

    // ---- Fitting --------------------------------------------------------------------

    /// Fits the model to (x, y) on the calling thread; cancelling `progress` ends a Poisson
    /// fit after its current pass. Writes the fitted values into `parameterInfos` only on
    /// success. Throws `LineShapeModelError`.
    LineShapeFitResult fit(const std::vector<double>& x, const std::vector<double>& y, LineShapeNoiseModel noiseModel,
                           const std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>& parameterInfos,
                           const std::optional<std::vector<double>>& externalParameters, bool verbose,
                           const std::shared_ptr<platform::Progress>& progress, double sigma,
                           double poissonScale) const;
    /// The same on the caller's task: `cancellation` is checked before the first fit and
    /// before every reweighting pass, and a stop ends the fit with `failedProfileFit`.
    LineShapeFitResult fitAsync(const std::vector<double>& x, const std::vector<double>& y,
                                LineShapeNoiseModel noiseModel,
                                const std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>& parameterInfos,
                                const std::optional<std::vector<double>>& externalParameters, bool verbose,
                                const std::shared_ptr<platform::Progress>& progress, double sigma,
                                double poissonScale, std::stop_token cancellation) const;

    /// Empty for a user model, otherwise `getParameterInfoForInternalModels`.
    std::optional<std::vector<std::shared_ptr<ShapeInfo>>>
    parameterInfos(std::optional<double> tof, std::optional<std::array<double, 2>> limits,
                   std::optional<double> amplitude) const;
    /// Names and formatters from the slot tables; logs and leaves the list alone when it does not fit.
    void setupParameterInfos(const std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>& infos) const;
    void setTofValue(double value, const std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>& infos) const;
    void setAmplitudeValue(double value,
                           const std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>& infos) const;
    /// Replaces the limits when the value is not strictly inside the present ones.
    static void setLimits(std::array<double, 2> limits, numericalmethods::ParameterInfo& info);
    /// hemg33: the three weights of each side of every component (and their errors) scaled to sum 1.
    void normaliseWeights(std::vector<double>& parameters, std::vector<double>& errors) const;
    std::optional<std::string> parameterSummary(const std::optional<std::vector<double>>& parameters) const;
    std::optional<std::string> shapeParameterSummary(const std::optional<std::vector<double>>& parameters) const;

private:
    constexpr explicit LineShapeModel(Kind kind, platform::UUID::Bytes uuid) noexcept : kind_(kind), uuid_(uuid) {}

    Kind kind_ = Kind::none;
    platform::UUID::Bytes uuid_{}; // only meaningful for user models
};

inline const LineShapeModel LineShapeModel::none{LineShapeModel::Kind::none, {}};
inline const LineShapeModel LineShapeModel::gs{LineShapeModel::Kind::gs, {}};
inline const LineShapeModel LineShapeModel::fs{LineShapeModel::Kind::fs, {}};
inline const LineShapeModel LineShapeModel::poisson{LineShapeModel::Kind::poisson, {}};
inline const LineShapeModel LineShapeModel::lte{LineShapeModel::Kind::lte, {}};
inline const LineShapeModel LineShapeModel::emg{LineShapeModel::Kind::emg, {}};
inline const LineShapeModel LineShapeModel::emg2{LineShapeModel::Kind::emg2, {}};
inline const LineShapeModel LineShapeModel::emg3{LineShapeModel::Kind::emg3, {}};
inline const LineShapeModel LineShapeModel::nsemg{LineShapeModel::Kind::nsemg, {}};
inline const LineShapeModel LineShapeModel::hemg11{LineShapeModel::Kind::hemg11, {}};
inline const LineShapeModel LineShapeModel::hemg22{LineShapeModel::Kind::hemg22, {}};
inline const LineShapeModel LineShapeModel::hemg33{LineShapeModel::Kind::hemg33, {}};
inline const LineShapeModel LineShapeModel::gsRinging{LineShapeModel::Kind::gsRinging, {}};

/// A·σ·√(2π).
double gaussianArea(double sigma, double amplitude);

} // namespace chemistry

template <> struct platform::EnumerationTraits<chemistry::LineShapeModelCompat> {
    using E = chemistry::LineShapeModelCompat;
    static constexpr std::string_view name = "LineShapeModelCompat";
    static std::span<const EnumerationCase<E>> cases() {
        static constexpr std::array<EnumerationCase<E>, 12> table{{{E::none, "none"},
                                                                   {E::gs, "gs"},
                                                                   {E::fs, "fs"},
                                                                   {E::poisson, "poisson"},
                                                                   {E::lte, "lte"},
                                                                   {E::emg, "emg"},
                                                                   {E::emg2, "emg2"},
                                                                   {E::emg3, "emg3"},
                                                                   {E::nsemg, "nsemg"},
                                                                   {E::hemg11, "hemg11"},
                                                                   {E::hemg22, "hemg22"},
                                                                   {E::hemg33, "hemg33"}}};
        return table;
    }
};

template <> struct std::hash<chemistry::LineShapeModel> {
    std::size_t operator()(const chemistry::LineShapeModel& model) const noexcept;
};

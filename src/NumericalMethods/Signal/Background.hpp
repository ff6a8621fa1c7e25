#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "NumericalMethods/Concurrency/SerialQueue.hpp"
#include "NumericalMethods/Wavelets/WlThresholding.hpp"
#include "NumericalMethods/Wavelets/WlWaveletType.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace platform {
class Encoder;
class Decoder;
} // namespace platform

namespace numericalmethods {

/// The baseline model of a recorded waveform; stored as its raw integer.
enum class BackgroundModel : std::int64_t { none = 0, flat = 1, userAssigned = 2, constrainedSplines = 3 };

using platform::description;

} // namespace numericalmethods

template <> struct platform::EnumerationTraits<numericalmethods::BackgroundModel> {
    using E = numericalmethods::BackgroundModel;
    static constexpr std::string_view name = "BackgroundModel";
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "None"},
        {E::flat, "Flat"},
        {E::userAssigned, "User Model"},
        {E::constrainedSplines, "Splines"},
    };
};

namespace numericalmethods {

/// Failures of the background operations.
class BackgroundError : public platform::Error {
public:
    enum class Kind { undefinedUserModel, indexOutOfBounds };
    explicit BackgroundError(Kind kind);
    Kind kind() const noexcept { return kind_; }
    bool operator==(const BackgroundError& other) const noexcept { return kind_ == other.kind_; }

private:
    Kind kind_;
};

/// The baseline (background) of a waveform: none, a flat constant, a user-assigned curve of
/// (time, amplitude) points interpolated at the sample times, or a constrained-spline model with one
/// amplitude per sample. Held by `std::shared_ptr`.
///
/// Compound updates (copying, point editing, storing a fit) run on one serial queue shared by every
/// background, "background.lock.queue", so they never interleave. The plain accessors are safe to
/// call from any thread.
class Background : public platform::ArchivableObject {
public:
    /// The class name of secure keyed archives.
    static constexpr const char* archiveName = "_TtC16NumericalMethods10Background";
    using FloatArray = std::optional<std::vector<float>>;

    Background();
    /// A user-assigned model.
    Background(FloatArray times, FloatArray amplitudes);
    /// A constrained-spline model.
    Background(FloatArray knots, FloatArray amplitudes, float tau, float lambda);
    /// Secure keyed archive: "model1" (or the legacy data blob "model" whose first byte is the model),
    /// "flatModel", the arrays under their field names, "ulbrinTau" and "ulbrinLambda". Never fails:
    /// missing or unreadable values take 0 (numbers) or stay absent (arrays).
    explicit Background(platform::KeyedUnarchiver& coder);
    /// A copy of the fields, read under the other object's lock.
    Background(const Background& other);
    Background& operator=(const Background& other);
    virtual ~Background() = default;

    static std::shared_ptr<Background> make() { return std::make_shared<Background>(); }

    // --- fields -------------------------------------------------------------------------------
    BackgroundModel model() const;
    void setModel(BackgroundModel model);
    FloatArray userModelTime() const;
    void setUserModelTime(FloatArray value);
    FloatArray userModelAmplitude() const;
    void setUserModelAmplitude(FloatArray value);
    float flatModel() const;
    void setFlatModel(float value);
    FloatArray ulbrinModelAmplitude() const;
    void setUlbrinModelAmplitude(FloatArray value);
    FloatArray ulbrinModelKnots() const;
    void setUlbrinModelKnots(FloatArray value);
    float ulbrinTau() const;
    void setUlbrinTau(float value);
    float ulbrinLambda() const;
    void setUlbrinLambda(float value);

    static constexpr float defaultTau = 0.001f;
    static constexpr float defaultLambda = 0.9995f;

    void copy(const Background& other);
    std::shared_ptr<Background> makeCopy() const;

    // --- evaluation and removal ---------------------------------------------------------------
    /// The background at a time; never fails (a missing user model gives 0).
    float get(double time) const;
    /// Removes the background from the amplitudes in place. Throws `undefinedUserModel` for a user
    /// model without both arrays or with fewer than two points, `indexOutOfBounds` when a user model
    /// gets fewer sample times than amplitudes. A spline list shorter than the amplitudes leaves them
    /// unchanged (with a warning); a list at least as long is subtracted as given.
    void remove(const std::vector<double>& time, std::vector<float>& amplitude) const;
    std::vector<float> removed(const std::vector<double>& time, std::vector<float> amplitude) const;

    // --- constrained-spline fit ----------------------------------------------------------------
    /// Denoises the amplitudes by wavelet shrinkage (more than 3 samples; `rmsNoise` is the noise
    /// scale), scans the penalty of the spline fit (cubic, 40 knots, beta 0.9995) and stores the
    /// spline model: model constrainedSplines, tau and lambda, and the single amplitude [0].
    void correctBaseline(const std::vector<float>& data, WlWaveletType waveletType, std::int64_t waveletParameter,
                         WlThresholding waveletThreshold, std::int64_t waveletFrequencyCutoff, float rmsNoise,
                         float tau, float lambda);

    // --- user-model editing (a point is {time, amplitude}) -------------------------------------
    std::int64_t numberOfPoints() const;
    std::optional<std::int64_t> getInterval(double time) const;
    std::optional<std::int64_t> getIndexOfClosestPoint(double time) const;
    std::optional<std::int64_t> addClosestPoint(const std::vector<double>& point);
    void removeClosestPoint(double time);
    void updatePoint(std::int64_t index, const std::vector<double>& point);

    /// Publishes the name of every field but `model` after it was set ("userModelTime",
    /// "flatModel", …), on the thread that set it.
    platform::PassthroughSubject<std::string>& fieldDidChange() { return fieldDidChange_; }

    // --- secure keyed archiving ----------------------------------------------------------------
    static constexpr bool supportsSecureCoding = true;
    std::string archiveClassName() const override { return archiveName; }
    void encode(platform::KeyedArchiver& coder) const override;

    // --- keyed coding ------------------------------------------------------------------------
    /// Keys model, flatModel, userModelTime, userModelAmplitude, ulbrinModelAmplitude,
    /// ulbrinModelKnots, ulbrinTau, ulbrinLambda; absent arrays are written as null.
    void encode(platform::Encoder& encoder) const;
    /// model, flatModel, ulbrinTau and ulbrinLambda are required; missing or null arrays stay absent.
    static Background decode(platform::Decoder& decoder);

protected:
    static SerialQueue& queue();

private:
    mutable std::mutex mutex_;
    platform::PassthroughSubject<std::string> fieldDidChange_;
    BackgroundModel model_ = BackgroundModel::flat;
    FloatArray userModelTime_;
    FloatArray userModelAmplitude_;
    float flatModel_ = 0;
    FloatArray ulbrinModelAmplitude_;
    FloatArray ulbrinModelKnots_;
    float ulbrinTau_ = defaultTau;
    float ulbrinLambda_ = defaultLambda;
};

} // namespace numericalmethods

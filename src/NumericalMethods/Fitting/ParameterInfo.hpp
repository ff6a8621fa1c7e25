#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "NumericalMethods/Concurrency/Synchronized.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace numericalmethods {

/// One parameter of a model adjusted by the Levenberg-Marquardt fitters: identity,
/// display name, value, fixed flag, limits, tie to another parameter, step controls
/// and the side of the numerical derivative. Shared between a model and its fits
/// (hold it in a `std::shared_ptr`); identity is the object's own, not `uuid`.
///
/// The fields from `name` to `side` live in `Synchronized` boxes on the module's one
/// serial queue, so single reads and writes are safe from any thread; operations that
/// touch several fields are sequences of such accesses and not atomic as a whole.
/// None of the accessors may be called from a block running on that queue.
class ParameterInfo : public platform::ArchivableObject {
public:
    /// The class name in keyed archives (kept from earlier builds).
    static constexpr const char* archiveClassNameText = "_TtC16NumericalMethods13ParameterInfo";

    /// Side of the numerical derivative; stored and announced as its raw value.
    enum class Side : std::int64_t { rightSided = -1, oneSidedAutomatic = 0, leftSided = 1, twoSided = 2 };


    /// Every field at its default, with a fresh uuid.
    ParameterInfo();
    /// The designated initializer: a fresh uuid, `tiedToUUID` from `tiedTo`, no `minStep`.
    ParameterInfo(double value, bool fixed, std::array<bool, 2> limited, std::array<double, 2> limits,
                  const std::shared_ptr<const ParameterInfo>& tiedTo, double tieFactor, std::optional<double> step,
                  std::optional<double> relStep, std::optional<double> maxStep, Side side,
                  std::optional<std::string> name, std::shared_ptr<const platform::NumberFormatter> formatter);
    /// Keyed decoding: starts from the defaults and reads the keys of `encode`; the older
    /// nested "tiedTo" description gives the tie when present. Fails with the decoder's
    /// error for a missing required key, a wrong type, a side outside -1 to 2 or limit
    /// arrays that do not hold two entries.
    explicit ParameterInfo(platform::Decoder& decoder);
    /// Secure decoding from a keyed archive; never fails: missing or malformed entries
    /// take their defaults, a side outside -1 to 2 becomes `oneSidedAutomatic` and a tie
    /// factor of 0 becomes 1. Reads "uuid", "name" and "tiedToUUID" when present, and the
    /// older archived "tiedTo" description, which gives the tie when present.
    explicit ParameterInfo(platform::KeyedUnarchiver& unarchiver);
    /// A new description with the field values of `other` (the coders hand decoded
    /// descriptions over this way); observers are not taken over.
    ParameterInfo(ParameterInfo&& other);
    virtual ~ParameterInfo() = default;

    ParameterInfo(const ParameterInfo&) = delete;
    ParameterInfo& operator=(const ParameterInfo&) = delete;
    ParameterInfo& operator=(ParameterInfo&&) = delete;

    /// Keyed encoding: "uuid", "value", "fixed", "limited", "limits", "tiedToUUID",
    /// "tieFactor", "step", "relStep", "maxStep", "side" (raw value) and "name", absent
    /// optionals as explicit nulls.
    void encode(platform::Encoder& encoder) const;

    // Keyed archiving: "uuid", "name", "value", "fixed", "limited", "limits", "tiedToUUID"
    // (or nil), "tieFactor", "step", "relStep", "maxStep" (each only when set), "side".
    std::string archiveClassName() const override { return archiveClassNameText; }
    void encode(platform::KeyedArchiver& archiver) const override;

    /// The keyed form as JSON text; none when it cannot be encoded (a non-finite number).
    std::optional<std::string> json() const;
    /// A description decoded from JSON text and copied into a new object of class `T`;
    /// none for an absent text. Decoding errors are passed on.
    template <typename T = ParameterInfo>
    static std::shared_ptr<T> fromJSON(const std::optional<std::string>& json) {
        if (!json) return nullptr;
        const ParameterInfo decoded = decodeJSON(*json);
        auto result = std::make_shared<T>();
        result->copy(decoded);
        return result;
    }

    // Identity (not observable).
    platform::UUID uuid() const;
    void setUuid(const platform::UUID& uuid);

    // Observable properties.
    std::optional<std::string> name() const { return name_.wrappedValue(); }
    void setName(std::optional<std::string> name);
    double value() const { return value_.wrappedValue(); }
    void setValue(double value);
    bool fixed() const { return fixed_.wrappedValue(); }
    void setFixed(bool fixed);
    std::array<bool, 2> limited() const { return limited_.wrappedValue(); }
    void setLimited(std::array<bool, 2> limited);
    std::array<double, 2> limits() const { return limits_.wrappedValue(); }
    void setLimits(std::array<double, 2> limits);
    std::optional<platform::UUID> tiedToUUID() const { return tiedToUUID_.wrappedValue(); }
    void setTiedToUUID(std::optional<platform::UUID> uuid);
    double tieFactor() const { return tieFactor_.wrappedValue(); }
    void setTieFactor(double factor);
    Side side() const { return side_.wrappedValue(); }
    void setSide(Side side);
    /// Formats and parses the texts of the formatted properties; shared, never changed through here.
    std::shared_ptr<const platform::NumberFormatter> formatter() const;
    void setFormatter(std::shared_ptr<const platform::NumberFormatter> formatter);

    // Derived observable properties.
    bool limited0() const { return limited()[0]; }
    void setLimited0(bool active);
    bool limited1() const { return limited()[1]; }
    void setLimited1(bool active);
    double limits0() const { return limits()[0]; }
    void setLimits0(double limit);
    double limits1() const { return limits()[1]; }
    void setLimits1(double limit);
    std::string valueFormatted() const { return formattedText(value()); }
    void setValueFormatted(std::string_view text) { setValue(parsedText(text)); }
    std::string limits0Formatted() const { return formattedText(limits0()); }
    void setLimits0Formatted(std::string_view text) { setLimits0(parsedText(text)); }
    std::string limits1Formatted() const { return formattedText(limits1()); }
    void setLimits1Formatted(std::string_view text) { setLimits1(parsedText(text)); }
    /// A fixed parameter, or a free one whose limits are in order and hold its value.
    bool isSound() const;

    // Fitting controls (not observable).
    std::int64_t tiedToIndex() const { return tiedToIndex_.wrappedValue(); }
    void setTiedToIndex(std::int64_t index) { tiedToIndex_.setWrappedValue(index); }
    std::optional<double> maxStep() const { return maxStep_.wrappedValue(); }
    void setMaxStep(std::optional<double> step) { maxStep_.setWrappedValue(step); }
    std::optional<double> minStep() const { return minStep_.wrappedValue(); }
    void setMinStep(std::optional<double> step) { minStep_.setWrappedValue(step); }
    std::optional<double> step() const { return step_.wrappedValue(); }
    void setStep(std::optional<double> step) { step_.setWrappedValue(step); }
    std::optional<double> relStep() const { return relStep_.wrappedValue(); }
    void setRelStep(std::optional<double> step) { relStep_.setWrappedValue(step); }

    /// The fields a fit reads, as plain values.
    struct FitSettings {
        platform::UUID uuid;
        double value = 0.0;
        bool fixed = false;
        std::array<bool, 2> limited{false, false};
        std::array<double, 2> limits{0.0, 0.0};
        std::optional<platform::UUID> tiedToUUID;
        double tieFactor = 1.0;
        std::int64_t tiedToIndex = -1;
        std::optional<double> maxStep, minStep, step, relStep;
        Side side = Side::oneSidedAutomatic;
    };
    /// Every field a fit reads, taken in one turn on the module's queue: a fit that read them one
    /// by one would queue up behind the other fits running side by side for each of them.
    FitSettings fitSettings() const;
    /// Stores `values[i]` as the value of `infos[i]` for every pair, in one turn on the module's
    /// queue, then announces each change as `setValue` does. Null descriptions are skipped.
    static void setValues(std::span<const std::shared_ptr<ParameterInfo>> infos, std::span<const double> values);

    /// The name, or the uuid's text when there is none (used in messages).
    std::string displayName() const;

    /// Copies uuid, value, fixed, limited, limits, tie, steps (not `minStep`), side, name
    /// and the shared formatter from `other`; the observable ones are announced.
    void copy(const ParameterInfo& other);
    /// A new description of this class's copy type (the base class unless a subclass
    /// overrides it) filled by `copy`.
    virtual std::shared_ptr<ParameterInfo> makeCopy() const;

    /// Announces, after each change, the name of every changed observable property
    /// ("value", "valueFormatted", "limits0", ...), dependent properties included.
    platform::PassthroughSubject<std::string>& propertyChanged() const { return propertyChanged_; }

private:
    static ParameterInfo decodeJSON(const std::string& json);

    std::string formattedText(double number) const;
    double parsedText(std::string_view text) const;
    void announce(std::initializer_list<std::string_view> keys) const;

    mutable std::mutex plainFieldsMutex_;
    platform::UUID uuid_;
    std::shared_ptr<const platform::NumberFormatter> formatter_;

    Synchronized<std::optional<std::string>> name_{std::nullopt};
    Synchronized<double> value_{0.0};
    Synchronized<bool> fixed_{false};
    Synchronized<std::array<bool, 2>> limited_{{false, false}};
    Synchronized<std::array<double, 2>> limits_{{0.0, 0.0}};
    Synchronized<std::optional<platform::UUID>> tiedToUUID_{std::nullopt};
    Synchronized<double> tieFactor_{1.0};
    Synchronized<std::int64_t> tiedToIndex_{-1};
    Synchronized<std::optional<double>> maxStep_{std::nullopt};
    Synchronized<std::optional<double>> minStep_{std::nullopt};
    Synchronized<std::optional<double>> step_{std::nullopt};
    Synchronized<std::optional<double>> relStep_{std::nullopt};
    Synchronized<Side> side_{Side::oneSidedAutomatic};

    mutable platform::PassthroughSubject<std::string> propertyChanged_;
};

using platform::description;

} // namespace numericalmethods

/// The description texts of the sides ("Two-sided derivative", ...); raw values -1 to 2.
template <> struct platform::EnumerationTraits<numericalmethods::ParameterInfo::Side> {
    using E = numericalmethods::ParameterInfo::Side;
    static constexpr std::string_view name = "Side";
    static constexpr EnumerationCase<E> cases[]{
        {E::rightSided, "Right-sided derivative"},
        {E::oneSidedAutomatic, "One-sided automatic derivative"},
        {E::leftSided, "Left-side derivative"},
        {E::twoSided, "Two-sided derivative"},
    };
};

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Waveforms/Synchronized.hpp"

namespace waveforms {

/// A time interval of a waveform channel in which the signal is a known instrument artefact,
/// with the flat amplitude that stands for the signal inside it. Shared by reference; `copy()`
/// makes an independent definition. Every field lives in a box of the module queue.
class ArtefactDefinition {
public:
    ArtefactDefinition() = default;
    ArtefactDefinition(platform::UUID uuid, std::string name, double start, double end, float flatAmplitude);
    /// The form of older property lists: numbers under "start" and "end" (0 when absent or no
    /// number), the text under "name" ("?" when absent or no text); a new UUID, flat amplitude 0.
    explicit ArtefactDefinition(const platform::PlistValue::Dictionary& dictionary);
    /// Decoding: starts from the initial values and sets each value once read.
    explicit ArtefactDefinition(platform::Decoder& decoder);
    /// Takes the field values (the coders hand decoded definitions over this way).
    ArtefactDefinition(ArtefactDefinition&& other);
    ArtefactDefinition(const ArtefactDefinition&) = delete;
    ArtefactDefinition& operator=(const ArtefactDefinition&) = delete;

    /// Nothing for no text; DecodingError when the text is not the encoded form.
    static std::shared_ptr<ArtefactDefinition> fromJSONString(const std::optional<std::string>& jsonString);
    /// The encoded form as JSON (dates as milliseconds since 1970).
    std::optional<std::string> jsonString() const;

    /// Keys "start", "end", "name" (required), "uuid" and "flatAmplitude" (optional).
    void encode(platform::Encoder& encoder) const;

    platform::UUID uuid() const { return _uuid.wrappedValue(); }
    void setUuid(platform::UUID value) { _uuid.setWrappedValue(value); }
    platform::UUID id() const { return uuid(); }
    std::string name() const { return _name.wrappedValue(); }
    void setName(std::string value) { _name.setWrappedValue(std::move(value)); }
    double start() const { return _start.wrappedValue(); }
    void setStart(double value) { _start.setWrappedValue(value); }
    double end() const { return _end.wrappedValue(); }
    void setEnd(double value) { _end.setWrappedValue(value); }
    float flatAmplitude() const { return _flatAmplitude.wrappedValue(); }
    void setFlatAmplitude(float value) { _flatAmplitude.setWrappedValue(value); }
    // Modify in place: a read and a write-back, two passes on the module queue.
    template <typename F> void modifyUuid(F&& change) { _uuid.modify(std::forward<F>(change)); }
    template <typename F> void modifyName(F&& change) { _name.modify(std::forward<F>(change)); }
    template <typename F> void modifyStart(F&& change) { _start.modify(std::forward<F>(change)); }
    template <typename F> void modifyEnd(F&& change) { _end.modify(std::forward<F>(change)); }
    template <typename F> void modifyFlatAmplitude(F&& change) { _flatAmplitude.modify(std::forward<F>(change)); }

    /// Copies every field of `other` into this definition under the class-wide lock queue, so two
    /// copies never interleave field by field; nothing when `other` is this object.
    void copy(const ArtefactDefinition& other);
    std::shared_ptr<ArtefactDefinition> copy() const;

    /// Sets every amplitude whose time lies in [start, end] to flatAmplitude − offset. Only
    /// indices present in both lists are written: surplus times are passed over.
    void apply(std::vector<float>& amplitudes, const std::vector<double>& times,
               std::optional<float> offset = std::nullopt) const;

    /// Equal `uuid`, `start`, `end` and `name`; the flat amplitude takes no part.
    friend bool operator==(const ArtefactDefinition& a, const ArtefactDefinition& b);

private:
    Synchronized<platform::UUID> _uuid{platform::UUID()};
    Synchronized<std::string> _name{std::string()};
    Synchronized<double> _start{0.0};
    Synchronized<double> _end{0.0};
    Synchronized<float> _flatAmplitude{0.0f};
};

/// True when one of the definitions has this UUID.
bool contains(const std::vector<std::shared_ptr<ArtefactDefinition>>& definitions, const platform::UUID& uuid);

} // namespace waveforms

template <> struct std::hash<waveforms::ArtefactDefinition> {
    std::size_t operator()(const waveforms::ArtefactDefinition& definition) const noexcept {
        return std::hash<platform::UUID>()(definition.uuid());
    }
};

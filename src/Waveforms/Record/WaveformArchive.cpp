// The keyed archive form of a waveform record, generated from the field table, with the keys
// that older archives hold ("saturated", "convert2physicalUnit", the legacy "fitModel").

#include <bit>
#include <cstdio>

#include "Waveforms/Record/Waveform.hpp"

namespace waveforms {

namespace {
using platform::Data;
using platform::KeyedDecodingContainer;
using platform::KeyedEncodingContainer;

// Lets decodeField find the list type behind a field, whether it is declared as a plain vector or
// as an optional one.
template <typename T> struct IsOptional : std::false_type {
    using value_type = T;
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {
    using value_type = T;
};

// Writes each sample with its lowest byte first, whatever the byte order of the host: the 16-bit
// value 0x1234 becomes 34 12, and 1.0f becomes 00 00 80 3F. Samples must be 2 or 4 bytes wide; for
// another size the bit_cast does not compile.
template <typename Sample> Data blob(const std::vector<Sample>& samples) {
    Data bytes(samples.size() * sizeof(Sample));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        using Bits = std::conditional_t<sizeof(Sample) == 2, std::uint16_t, std::uint32_t>;
        const auto bits = std::bit_cast<Bits>(samples[i]);
        for (std::size_t b = 0; b < sizeof(Sample); ++b)
            bytes[i * sizeof(Sample) + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return bytes;
}

// The inverse of blob, so the byte order must stay the same in both. Bytes that do not fill a
// whole sample are dropped: 7 bytes give three 16-bit samples.
template <typename Sample> std::vector<Sample> samples(const Data& bytes) {
    using Bits = std::conditional_t<sizeof(Sample) == 2, std::uint16_t, std::uint32_t>;
    std::vector<Sample> result(bytes.size() / sizeof(Sample));
    for (std::size_t i = 0; i < result.size(); ++i) {
        Bits bits = 0;
        for (std::size_t b = 0; b < sizeof(Sample); ++b)
            bits = static_cast<Bits>(bits | static_cast<Bits>(bytes[i * sizeof(Sample) + b]) << (8 * b));
        result[i] = std::bit_cast<Sample>(bits);
    }
    return result;
}

// A file URL in the platform coder's form: {"relative": "file:///path"}, the path percent-encoded.
constexpr std::string_view urlUnreserved =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/!$&'()*+,;=:@";

void encodeURL(KeyedEncodingContainer& container, std::string_view key, const std::filesystem::path& path) {
    std::string text = "file://";
    // The bytes are read as unsigned so that values above 127 format as two hex digits and not as
    // a negative number.
    for (const unsigned char c : path.string()) {
        if (urlUnreserved.find(static_cast<char>(c)) != std::string_view::npos) text += static_cast<char>(c);
        else text += fmt::format("%{:02X}", c);
    }
    container.nestedContainer(key).encode("relative", text);
}

// Reverses encodeURL. Text with another scheme, or with an escape cut short such as a final "%2",
// throws dataCorrupted with the coding path of the nested container.
std::filesystem::path decodeURL(const KeyedDecodingContainer& container, std::string_view key) {
    const auto nested = container.nestedContainer(key);
    const auto text = nested.decode<std::string>("relative");
    const auto corrupted = [&] {
        return platform::DecodingError::dataCorrupted(nested.codingPath(), "Invalid URL string.");
    };
    constexpr std::string_view scheme = "file://";
    if (!text.starts_with(scheme)) throw corrupted();
    std::string path;
    for (std::size_t i = scheme.size(); i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size() || std::sscanf(text.substr(i + 1, 2).c_str(), "%2x", &value) != 1) throw corrupted();
        path += static_cast<char>(value);
        // Skips the two hex digits; the loop's own increment then passes the percent sign.
        i += 2;
    }
    return path;
}

// The rule from the field table picks the branch at compile time, so a field's type only has to
// support its own branch. The URL test precedes the other rules because a path has its own nested
// form.
template <fieldtypes::ArchiveRule rule, typename T>
void encodeField(KeyedEncodingContainer& container, std::string_view key, const T& value) {
    using enum fieldtypes::ArchiveRule;
    if constexpr (rule == notArchived) {
        return;
    } else if constexpr (std::same_as<T, fieldtypes::OptionalURL>) {
        // An unset URL is written as an explicit nil, unlike the blob rules below, which leave the
        // key out.
        if (value) encodeURL(container, key, *value);
        else container.encodeNil(key);
    } else if constexpr (rule == blob) {
        // The function name is qualified because the using enum above brings in an enumerator that
        // is also called blob.
        if (!value.empty()) container.encode(key, waveforms::blob(value));
    } else if constexpr (rule == optionalBlob) {
        // A present but empty list is still written, so it stays distinct from an absent one when
        // read back.
        if (value) container.encode(key, waveforms::blob(*value));
    } else if constexpr (rule == ifPresent) {
        container.encodeIfPresent(key, value);
    } else {
        container.encode(key, value);
    }
}

// Mirrors encodeField branch by branch; a change to the form of one rule must be made in both.
// What a missing key does depends on the rule: some branches keep the field's initial value,
// others reset it.
template <fieldtypes::ArchiveRule rule, typename T>
void decodeField(const KeyedDecodingContainer& container, std::string_view key, T& field) {
    using enum fieldtypes::ArchiveRule;
    if constexpr (rule == notArchived) {
        return;
    } else if constexpr (std::same_as<T, fieldtypes::OptionalURL>) {
        // A missing key and a stored nil both end as no URL.
        field = std::nullopt;
        if (container.contains(key) && !container.decodeNil(key)) field = decodeURL(container, key);
    } else if constexpr (rule == blob || rule == optionalBlob) {
        using List = typename IsOptional<T>::value_type;
        // Without the key the field keeps its initial value. This matters for the blob rule, since
        // an empty list is not written at all.
        if (const auto bytes = container.decodeIfPresent<Data>(key))
            field = samples<typename List::value_type>(*bytes);
    } else if constexpr (rule == required) {
        field = container.decode<T>(key);
    } else if constexpr (rule == defaulted) {
        // A missing key leaves the default that Contents already holds.
        if (auto value = container.decodeIfPresent<T>(key)) field = std::move(*value);
    } else {
        // Here the optional itself is assigned, so a missing key clears the field even if its
        // initial value was set.
        field = container.decodeIfPresent<typename T::value_type>(key);
    }
}

// Collects all values in a plain Contents first, so a decoding error is thrown before a Waveform
// is built from them.
Waveform::Contents decodedContents(platform::Decoder& decoder) {
    const auto container = decoder.container();
    Waveform::Contents contents;
// Expands to one decodeField call per row of the field tables, so a new row is read here and
// written in encode without further code.
#define VELO_WAVEFORM_DECODE(Type, name, Name, initial, key, rule)                                                     \
    decodeField<fieldtypes::ArchiveRule::rule>(container, key, contents.name);
    VELO_WAVEFORM_BOXED_FIELDS(VELO_WAVEFORM_DECODE)
    VELO_WAVEFORM_PUBLISHED_FIELDS(VELO_WAVEFORM_DECODE)
#undef VELO_WAVEFORM_DECODE
    contents.saturated = container.decodeIfPresent<bool>("saturated").value_or(false);
    // An archive without the key reads as no issue bits set.
    contents.issues = WaveformIssues(container.decodeIfPresent<std::int64_t>("issues").value_or(0));
    // Older archives keep the legacy model code; the model with a user model came later.
    if (const auto legacy = container.decodeIfPresent<WaveformModelCompat>("fitModel"))
        contents.fitModel = waveformModel(*legacy).value_or(WaveformModel());
    else
        contents.fitModel = container.decode<WaveformModel>("fitModelWithUser");
    return contents;
}
} // namespace

// The setter can be used for the legacy factor because the delegated constructor has already
// finished the object. It runs last, so the legacy value is applied on top of the decoded
// contents.
Waveform::Waveform(platform::Decoder& decoder) : Waveform(decodedContents(decoder)) {
    if (const auto legacy = decoder.container().decodeIfPresent<double>("convert2physicalUnit"))
        setConvert2physicalUnit(*legacy);
}

// Writes the table fields through their accessors, then the issues as their raw number and the
// model under the newer key that decodedContents reads when "fitModel" is absent.
void Waveform::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
#define VELO_WAVEFORM_ENCODE(Type, name, Name, initial, key, rule)                                                     \
    encodeField<fieldtypes::ArchiveRule::rule>(container, key, name());
    VELO_WAVEFORM_BOXED_FIELDS(VELO_WAVEFORM_ENCODE)
    VELO_WAVEFORM_PUBLISHED_FIELDS(VELO_WAVEFORM_ENCODE)
#undef VELO_WAVEFORM_ENCODE
    container.encode("issues", issues_.rawValue);
    container.encode("fitModelWithUser", fitModel_);
}

std::vector<std::uint16_t> uint16Array(const platform::Data& blob) { return samples<std::uint16_t>(blob); }

std::vector<float> floatArray(const platform::Data& blob) { return samples<float>(blob); }

// Returns the first match when identifiers repeat, and a null pointer when there is none. Null
// entries are skipped. An absent identifier is not rejected up front, as firstIndex does with an
// absent UUID, but compared like the others.
std::shared_ptr<Waveform> first(const std::vector<std::shared_ptr<Waveform>>& waveforms,
                                const std::optional<std::string>& identifier) {
    for (const auto& waveform : waveforms)
        if (waveform && waveform->identifier() == identifier) return waveform;
    return nullptr;
}

// Null entries are skipped but still counted, so the index is valid for the vector as passed in.
std::optional<std::size_t> firstIndex(const std::vector<std::shared_ptr<Waveform>>& waveforms,
                                      const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    for (std::size_t i = 0; i < waveforms.size(); ++i)
        if (waveforms[i] && waveforms[i]->uuid() == *uuid) return i;
    return std::nullopt;
}

} // namespace waveforms

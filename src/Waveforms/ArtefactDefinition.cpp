/*
 * Holds a time interval with a flat replacement value, converts it to and from its stored forms,
 * and overwrites the samples that fall inside it. Constructors and copies go through the setters,
 * so each field passes through its own synchronized box. Copying between definitions also runs on
 * one shared queue, which orders copies among themselves only: plain getters and setters do not
 * pass through it.
 */
#include "Waveforms/ArtefactDefinition.hpp"

#include <algorithm>

#include "Platform/Coding/JSONCoding.hpp"

namespace waveforms {

namespace {
// One queue serves all definitions, created on first use. A copy touches two objects, and with a
// queue for each object, copying a into b while b is copied into a could leave both waiting.
const primitives::SerialQueue& lockQueue() {
    static const primitives::SerialQueue queue("artefactDefinition.lock.queue");
    return queue;
}

// A whole number may be stored as an integer instead of a real, so both kinds are read: an integer
// 12 gives 12.0.
double numberOrZero(const platform::PlistValue::Dictionary& dictionary, const std::string& key) {
    auto it = dictionary.find(key);
    if (it == dictionary.end()) return 0;
    if (it->second.isReal()) return it->second.asReal();
    if (it->second.isInteger()) return static_cast<double>(it->second.asInteger());
    return 0;
}
} // namespace

ArtefactDefinition::ArtefactDefinition(platform::UUID uuid, std::string name, double start, double end,
                                       float flatAmplitude) {
    setUuid(uuid);
    setName(std::move(name));
    setStart(start);
    setEnd(end);
    setFlatAmplitude(flatAmplitude);
}

ArtefactDefinition::ArtefactDefinition(const platform::PlistValue::Dictionary& dictionary) {
    setStart(numberOrZero(dictionary, "start"));
    setEnd(numberOrZero(dictionary, "end"));
    auto it = dictionary.find("name");
    setName(it != dictionary.end() && it->second.isString() ? it->second.asString() : std::string("?"));
}

void ArtefactDefinition::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("uuid", uuid());
    c.encode("start", start());
    c.encode("end", end());
    c.encode("name", name());
    c.encode("flatAmplitude", flatAmplitude());
}

ArtefactDefinition::ArtefactDefinition(platform::Decoder& decoder) {
    auto c = decoder.container();
    // Without this key the UUID from the member's initialiser stays.
    if (auto uuid = c.decodeIfPresent<platform::UUID>("uuid")) setUuid(*uuid);
    setStart(c.decode<double>("start"));
    setEnd(c.decode<double>("end"));
    setName(c.decode<std::string>("name"));
    setFlatAmplitude(c.decodeIfPresent<float>("flatAmplitude").value_or(0.0f));
}

// Copies the values instead of moving the boxes, so `other` keeps its contents and each object
// keeps its own boxes.
ArtefactDefinition::ArtefactDefinition(ArtefactDefinition&& other) { copy(other); }

std::shared_ptr<ArtefactDefinition> ArtefactDefinition::fromJSONString(const std::optional<std::string>& jsonString) {
    if (!jsonString) return nullptr;
    const auto decoded = platform::JSONDecoder().decode<ArtefactDefinition>(*jsonString);
    auto result = std::make_shared<ArtefactDefinition>();
    // The class has no copy assignment, so the decoded fields are carried into the shared object
    // one by one.
    result->copy(decoded);
    return result;
}

std::optional<std::string> ArtefactDefinition::jsonString() const {
    platform::JSONEncoder encoder;
    encoder.dateEncodingStrategy = platform::JSONDateStrategy::millisecondsSince1970;
    // The JSON library hands out UTF-8 text; a name that is not valid UTF-8 fails the encoding.
    return encoder.encode(*this);
}

void ArtefactDefinition::copy(const ArtefactDefinition& other) {
    if (&other == this) return;
    lockQueue().sync([&] {
        setUuid(other.uuid());
        setName(other.name());
        setStart(other.start());
        setEnd(other.end());
        setFlatAmplitude(other.flatAmplitude());
    });
}

std::shared_ptr<ArtefactDefinition> ArtefactDefinition::copy() const {
    auto result = std::make_shared<ArtefactDefinition>();
    result->copy(*this);
    return result;
}

void ArtefactDefinition::apply(std::vector<float>& amplitudes, const std::vector<double>& times,
                               std::optional<float> offset) const {
    // Bounds and value are read once, so the whole pass uses the same numbers and needs no
    // synchronized read for each sample. With start 2, end 4, flat amplitude 1.5 and offset 0.5,
    // the times 1, 2, 3, 4, 5 get 1.0 at indices 1 to 3. An end before the start writes nothing.
    const double low = start(), high = end();
    const float value = flatAmplitude() - offset.value_or(0.0f);
    const std::size_t count = std::min(amplitudes.size(), times.size());
    for (std::size_t i = 0; i < count; ++i)
        if (low <= times[i] && times[i] <= high) amplitudes[i] = value;
}

bool operator==(const ArtefactDefinition& a, const ArtefactDefinition& b) {
    // `std::hash` uses the UUID alone. Since the UUID is compared here, equal definitions also
    // hash alike, which unordered containers rely on.
    return a.uuid() == b.uuid() && a.start() == b.start() && a.end() == b.end() && a.name() == b.name();
}

bool contains(const std::vector<std::shared_ptr<ArtefactDefinition>>& definitions, const platform::UUID& uuid) {
    // Null entries are passed over.
    for (const auto& definition : definitions)
        if (definition && definition->uuid() == uuid) return true;
    return false;
}

} // namespace waveforms

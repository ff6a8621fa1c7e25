/*
 * Holds the settings of one fit parameter and converts them to and from keyed coding, JSON,
 * archives and text. The identifier and the formatter are guarded by a mutex, the other settings
 * sit in boxes that are read and written through a shared queue. Most setters store first and then
 * announce the names of the changed properties, so a subscriber that reads back finds the new
 * value. A fit can take its settings and hand back its results in single turns of the queue,
 * through fitSettings and setValues. The decoding constructors begin with a default object and
 * overwrite what the input supplies.
 */
#include "NumericalMethods/Fitting/ParameterInfo.hpp"

#include <algorithm>
#include <charconv>

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/NumberText.hpp"

namespace numericalmethods {

// Gives each new object its own identity; the decoding constructors and copy() replace it with the
// one they are given.
ParameterInfo::ParameterInfo() : uuid_(platform::UUID::random()) {}

// A tie is kept as the identifier of its target, not as a pointer, so this object does not keep
// the target alive. A null `tiedTo` means no tie.
ParameterInfo::ParameterInfo(double value, bool fixed, std::array<bool, 2> limited, std::array<double, 2> limits,
                             const std::shared_ptr<const ParameterInfo>& tiedTo, double tieFactor,
                             std::optional<double> step, std::optional<double> relStep, std::optional<double> maxStep,
                             Side side, std::optional<std::string> name,
                             std::shared_ptr<const platform::NumberFormatter> formatter)
    // The boxes start with their values: an object being made is not shared yet, so its fields need
    // no pass through the shared queue (many small fits side by side would wait there for each other).
    : uuid_(platform::UUID::random()), formatter_(std::move(formatter)), name_(std::move(name)), value_(value),
      fixed_(fixed), limited_(limited), limits_(limits),
      tiedToUUID_(tiedTo ? std::optional(tiedTo->uuid()) : std::nullopt), tieFactor_(tieFactor),
      maxStep_(maxStep), step_(step), relStep_(relStep), side_(side) {}

// Moving copies: the source keeps its values and its subscribers. copy() leaves out minStep and
// tiedToIndex, so these two are carried over here, unlike in makeCopy().
ParameterInfo::ParameterInfo(ParameterInfo&& other) : ParameterInfo() {
    copy(other);
    minStep_.setWrappedValue(other.minStep());
    tiedToIndex_.setWrappedValue(other.tiedToIndex());
}

namespace {

// Reads a list of free length first, so that a wrong count gives an error naming the key: three
// entries under "limits" are refused, not cut to two.
template <typename T>
std::array<T, 2> pairOf(const platform::KeyedDecodingContainer& container, std::string_view key) {
    const auto values = container.decode<std::vector<T>>(key);
    if (values.size() != 2) {
        throw platform::DecodingError::dataCorrupted(container.codingPath(),
                                                     fmt::format("\"{}\" must hold two entries, not {}", key,
                                                                 values.size()));
    }
    return {values[0], values[1]};
}

} // namespace

// Input without "uuid" leaves the random identifier of the default constructor in place. The field
// is written without the mutex because no other thread can know the object yet.
ParameterInfo::ParameterInfo(platform::Decoder& decoder) : ParameterInfo() {
    const auto c = decoder.container();
    if (auto uuid = c.decodeIfPresent<platform::UUID>("uuid")) uuid_ = *uuid;
    value_.setWrappedValue(c.decode<double>("value"));
    fixed_.setWrappedValue(c.decode<bool>("fixed"));
    limited_.setWrappedValue(pairOf<bool>(c, "limited"));
    limits_.setWrappedValue(pairOf<double>(c, "limits"));
    tiedToUUID_.setWrappedValue(c.decodeIfPresent<platform::UUID>("tiedToUUID"));
    // The older form of a tie: the complete description of the target.
    if (c.contains("tiedTo") && !c.decodeNil("tiedTo")) {
        // The target is decoded in full only to learn its identifier and is then dropped. This
        // runs after "tiedToUUID" was read, so the older form wins when both are there.
        auto nested = c.superDecoder("tiedTo");
        const ParameterInfo target(nested);
        tiedToUUID_.setWrappedValue(target.uuid());
    }
    tieFactor_.setWrappedValue(c.decode<double>("tieFactor"));
    step_.setWrappedValue(c.decodeIfPresent<double>("step"));
    relStep_.setWrappedValue(c.decodeIfPresent<double>("relStep"));
    maxStep_.setWrappedValue(c.decodeIfPresent<double>("maxStep"));
    side_.setWrappedValue(c.decode<Side>("side"));
    name_.setWrappedValue(c.decodeIfPresent<std::string>("name"));
}

// The formatter, minStep and tiedToIndex are not written, so they do not survive a round trip. A
// tie is written only by identifier, never in the older nested form.
void ParameterInfo::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("uuid", uuid());
    c.encode("value", value());
    c.encode("fixed", fixed());
    const auto active = limited();
    // Written as a list, the form pairOf reads back.
    c.encode("limited", std::vector<bool>{active[0], active[1]});
    const auto bounds = limits();
    c.encode("limits", std::vector<double>{bounds[0], bounds[1]});
    c.encode("tiedToUUID", tiedToUUID());
    c.encode("tieFactor", tieFactor());
    c.encode("step", step());
    c.encode("relStep", relStep());
    c.encode("maxStep", maxStep());
    c.encode("side", side());
    c.encode("name", name());
}

namespace {

// An archived array of two numbers; none when absent or of another form.
template <typename T>
std::optional<std::array<T, 2>> archivedPair(platform::KeyedUnarchiver& unarchiver, std::string_view key) {
    platform::ArchiveValue value;
    try {
        value = unarchiver.decodeObject(key, {"NSArray", "NSNumber"});
    } catch (const platform::ArchiveError&) {
        return std::nullopt;
    }
    const auto* array = value.array();
    if (!array || array->size() != 2) return std::nullopt;
    std::array<T, 2> result{};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& element = (*array)[i];
        // A number may have been archived as a boolean, an integer or a real, so all three are
        // tried and converted: an integer 1 under "limited" reads as true.
        if (const bool* b = element.boolean()) {
            result[i] = static_cast<T>(*b);
        } else if (const std::int64_t* n = element.integer()) {
            result[i] = static_cast<T>(*n);
        } else if (const double* d = element.real()) {
            result[i] = static_cast<T>(*d);
        } else {
            // One unusable entry discards the pair, so a stored bound is never combined with an
            // invented one.
            return std::nullopt;
        }
    }
    return result;
}

// Asks for the key first, because a plain double could not tell a missing step from a stored 0.
std::optional<double> archivedNumber(platform::KeyedUnarchiver& unarchiver, std::string_view key) {
    if (!unarchiver.containsValue(key)) return std::nullopt;
    try {
        return unarchiver.decodeDouble(key);
    } catch (const platform::ArchiveError&) {
        return std::nullopt;
    }
}

} // namespace

// More lenient than the constructor for keyed coding: a field that raises an ArchiveError falls
// back to a default and the others are still read. Other exceptions pass through.
ParameterInfo::ParameterInfo(platform::KeyedUnarchiver& unarchiver) : ParameterInfo() {
    // Both return statements must yield the same type for the lambda to compile, which is why the
    // fallbacks are spelled out as typed empty optionals or as std::int64_t{0}.
    const auto guarded = [](auto read, auto fallback) {
        try {
            return read();
        } catch (const platform::ArchiveError&) {
            return fallback;
        }
    };
    if (auto uuid = guarded([&] { return unarchiver.decodeUUID("uuid"); }, std::optional<platform::UUID>())) {
        uuid_ = *uuid;
    }
    name_.setWrappedValue(guarded([&] { return unarchiver.decodeString("name"); }, std::optional<std::string>()));
    value_.setWrappedValue(guarded([&] { return unarchiver.decodeDouble("value"); }, 0.0));
    fixed_.setWrappedValue(guarded([&] { return unarchiver.decodeBool("fixed"); }, false));
    // Without a readable pair no limit is active, and the bounds of 0 then have no effect on
    // isSound().
    limited_.setWrappedValue(archivedPair<bool>(unarchiver, "limited").value_or(std::array<bool, 2>{false, false}));
    limits_.setWrappedValue(archivedPair<double>(unarchiver, "limits").value_or(std::array<double, 2>{0.0, 0.0}));
    tiedToUUID_.setWrappedValue(
        guarded([&] { return unarchiver.decodeUUID("tiedToUUID"); }, std::optional<platform::UUID>()));
    // The older form of a tie: the archived target description.
    const auto target = guarded([&] { return unarchiver.decodeObject<ParameterInfo>("tiedTo"); },
                                std::shared_ptr<ParameterInfo>());
    // Comes after the read of "tiedToUUID", so an archived target overrides it.
    if (target) tiedToUUID_.setWrappedValue(target->uuid());
    const double factor = guarded([&] { return unarchiver.decodeDouble("tieFactor"); }, 0.0);
    // The fallback for an unreadable factor is 0, and 0 is turned into 1 here, so a tied parameter
    // without a factor follows its target one to one. A stored 0 is treated in the same way.
    tieFactor_.setWrappedValue(factor == 0.0 ? 1.0 : factor);
    step_.setWrappedValue(archivedNumber(unarchiver, "step"));
    relStep_.setWrappedValue(archivedNumber(unarchiver, "relStep"));
    maxStep_.setWrappedValue(archivedNumber(unarchiver, "maxStep"));
    const auto rawSide = guarded([&] { return unarchiver.decodeInteger("side"); }, std::int64_t{0});
    // A raw number that matches no Side also ends up as the automatic one-sided choice.
    side_.setWrappedValue(platform::enumFromRawValue<Side>(rawSide).value_or(Side::oneSidedAutomatic));
}

// Absent steps and an absent name are left out altogether, which archivedNumber and the
// constructor read back as none. As in the other encoding, the formatter, minStep and tiedToIndex
// are not stored.
void ParameterInfo::encode(platform::KeyedArchiver& archiver) const {
    archiver.encodeObject("uuid", uuid());
    if (auto text = name()) archiver.encodeObject("name", *text);
    archiver.encode("value", value());
    archiver.encode("fixed", fixed());
    const auto active = limited();
    archiver.encodeObject("limited", platform::ArchiveValue::Array{active[0], active[1]});
    const auto bounds = limits();
    archiver.encodeObject("limits", platform::ArchiveValue::Array{bounds[0], bounds[1]});
    if (auto target = tiedToUUID()) {
        archiver.encodeObject("tiedToUUID", *target);
    } else {
        archiver.encodeObject("tiedToUUID", nullptr);
    }
    archiver.encode("tieFactor", tieFactor());
    if (auto value = step()) archiver.encode("step", *value);
    if (auto value = relStep()) archiver.encode("relStep", *value);
    if (auto value = maxStep()) archiver.encode("maxStep", *value);
    archiver.encode("side", static_cast<std::int64_t>(side()));
}

// An encoding error becomes an empty result here, whereas decodeJSON lets its errors reach the
// caller.
std::optional<std::string> ParameterInfo::json() const {
    try {
        return platform::JSONEncoder().encode(*this);
    } catch (const platform::EncodingError&) {
        return std::nullopt;
    }
}

ParameterInfo ParameterInfo::decodeJSON(const std::string& json) {
    return platform::JSONDecoder().decode<ParameterInfo>(json);
}

// Returns a copy made under the lock, so a later setUuid cannot change what the caller holds.
platform::UUID ParameterInfo::uuid() const {
    std::lock_guard lock(plainFieldsMutex_);
    return uuid_;
}

// Unlike the other setters, this one announces nothing.
void ParameterInfo::setUuid(const platform::UUID& uuid) {
    std::lock_guard lock(plainFieldsMutex_);
    uuid_ = uuid;
}

std::shared_ptr<const platform::NumberFormatter> ParameterInfo::formatter() const {
    std::lock_guard lock(plainFieldsMutex_);
    return formatter_;
}

// The inner block releases the mutex before the announcement. A subscriber may call formatter(),
// which takes the same mutex.
void ParameterInfo::setFormatter(std::shared_ptr<const platform::NumberFormatter> formatter) {
    {
        std::lock_guard lock(plainFieldsMutex_);
        formatter_ = std::move(formatter);
    }
    announce({"formatter"});
}

void ParameterInfo::setName(std::optional<std::string> name) {
    name_.setWrappedValue(std::move(name));
    announce({"name"});
}

// The formatted text is derived from the value, so its name is announced along with it.
void ParameterInfo::setValue(double value) {
    value_.setWrappedValue(value);
    announce({"value", "valueFormatted"});
}

void ParameterInfo::setFixed(bool fixed) {
    fixed_.setWrappedValue(fixed);
    announce({"fixed"});
}

// The pair and its two entries are announced under separate names, so a subscriber can follow one
// entry alone. setLimits does the same and adds the formatted texts.
void ParameterInfo::setLimited(std::array<bool, 2> limited) {
    limited_.setWrappedValue(limited);
    announce({"limited", "limited0", "limited1"});
}

void ParameterInfo::setLimits(std::array<double, 2> limits) {
    limits_.setWrappedValue(limits);
    announce({"limits", "limits0", "limits1", "limits0Formatted", "limits1Formatted"});
}

void ParameterInfo::setTiedToUUID(std::optional<platform::UUID> uuid) {
    tiedToUUID_.setWrappedValue(uuid);
    announce({"tiedToUUID"});
}

void ParameterInfo::setTieFactor(double factor) {
    tieFactor_.setWrappedValue(factor);
    announce({"tieFactor"});
}

void ParameterInfo::setSide(Side side) {
    side_.setWrappedValue(side);
    announce({"side"});
}

// Goes through the setter of the pair, so changing one entry announces the same names as changing
// both. The other three single-entry setters work alike.
void ParameterInfo::setLimited0(bool active) {
    auto current = limited();
    current[0] = active;
    setLimited(current);
}

void ParameterInfo::setLimited1(bool active) {
    auto current = limited();
    current[1] = active;
    setLimited(current);
}

void ParameterInfo::setLimits0(double limit) {
    auto current = limits();
    current[0] = limit;
    setLimits(current);
}

void ParameterInfo::setLimits1(double limit) {
    auto current = limits();
    current[1] = limit;
    setLimits(current);
}

// A fixed parameter passes whatever its limits are. Bounds are inclusive and count only while
// active: with both active at 0 and 10, a value of 10 passes and 10.5 does not.
bool ParameterInfo::isSound() const {
    if (fixed()) return true;
    const auto active = limited();
    const auto bounds = limits();
    const double current = value();
    // The order of the bounds matters only when both are active; equal bounds are accepted.
    if (active[0] && active[1] && bounds[1] < bounds[0]) return false;
    if (active[0] && current < bounds[0]) return false;
    if (active[1]) return !(current > bounds[1]);
    return true;
}

// Reads the boxed settings in one turn of the queue, so no write through the queue can fall
// between them and mix old limits with a new value. The identifier has its own mutex and is read
// before the turn, so that lock is not held while waiting for the queue.
ParameterInfo::FitSettings ParameterInfo::fitSettings() const {
    FitSettings settings;
    settings.uuid = uuid();
    value_.syncQueue()->sync([&] {
        settings.value = value_.valueOnQueue();
        settings.fixed = fixed_.valueOnQueue();
        settings.limited = limited_.valueOnQueue();
        settings.limits = limits_.valueOnQueue();
        settings.tiedToUUID = tiedToUUID_.valueOnQueue();
        settings.tieFactor = tieFactor_.valueOnQueue();
        settings.tiedToIndex = tiedToIndex_.valueOnQueue();
        settings.maxStep = maxStep_.valueOnQueue();
        settings.minStep = minStep_.valueOnQueue();
        settings.step = step_.valueOnQueue();
        settings.relStep = relStep_.valueOnQueue();
        settings.side = side_.valueOnQueue();
    });
    return settings;
}

// Stores many results in one turn, so a reader on the queue sees either none or all of them. The
// shorter of the two lists sets the count, and null entries are skipped together with their
// values.
void ParameterInfo::setValues(std::span<const std::shared_ptr<ParameterInfo>> infos, std::span<const double> values) {
    const std::size_t count = std::min(infos.size(), values.size());
    const ParameterInfo* first = nullptr;
    // Any object will do to reach the queue, since the boxes share it; the first one that is not
    // null is taken.
    for (std::size_t i = 0; i < count && !first; ++i) first = infos[i].get();
    if (!first) return;
    // Capturing by reference is fine because sync() returns only after the block has run.
    first->value_.syncQueue()->sync([&] {
        for (std::size_t i = 0; i < count; ++i)
            if (infos[i]) infos[i]->value_.valueOnQueue() = values[i];
    });
    // Observers may read the descriptions: they hear of the changes once the turn is over.
    for (std::size_t i = 0; i < count; ++i)
        if (infos[i]) infos[i]->announce({"value", "valueFormatted"});
}

// A name that is set but empty is returned as it is; only a missing name gives way to the
// identifier.
std::string ParameterInfo::displayName() const {
    if (auto text = name()) return *text;
    return uuid().uuidString();
}

// Takes over the identifier too, so ties that point to the source by identifier match this object
// as well. minStep and tiedToIndex are left as they were. Going through the setters lets
// subscribers of this object hear of the changes made that way.
void ParameterInfo::copy(const ParameterInfo& other) {
    setUuid(other.uuid());
    setValue(other.value());
    setFixed(other.fixed());
    setLimited(other.limited());
    setLimits(other.limits());
    tiedToUUID_.setWrappedValue(other.tiedToUUID());
    setTieFactor(other.tieFactor());
    step_.setWrappedValue(other.step());
    relStep_.setWrappedValue(other.relStep());
    maxStep_.setWrappedValue(other.maxStep());
    setSide(other.side());
    setName(other.name());
    setFormatter(other.formatter());
}

// The copy shares the formatter object with the source but starts without its subscribers.
std::shared_ptr<ParameterInfo> ParameterInfo::makeCopy() const {
    auto result = std::make_shared<ParameterInfo>();
    result->copy(*this);
    return result;
}

void ParameterInfo::announce(std::initializer_list<std::string_view> keys) const {
    // Spares the building of strings when nobody listens, which matters as setValues comes here
    // for every parameter it writes.
    if (propertyChanged_.subscriberCount() == 0) return;
    for (std::string_view key : keys) propertyChanged_.send(std::string(key));
}

std::string ParameterInfo::formattedText(double number) const {
    if (auto currentFormatter = formatter()) {
        // A formatter may give no text for a number; the plain number text then takes over.
        if (auto text = currentFormatter->string(number)) return *text;
    }
    return platform::numberText(number);
}

// The formatter has the first try, then a plain decimal reading. Text that neither understands
// gives 0, so a caller cannot tell it from a typed "0".
double ParameterInfo::parsedText(std::string_view text) const {
    if (auto currentFormatter = formatter()) {
        if (auto number = currentFormatter->number(text)) return *number;
    }
    // Decimal reading in the C locale: no leading white space, the whole text consumed.
    double number = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    // strtod accepts one leading plus, from_chars none; a sign may not follow it.
    if (!text.empty() && text.front() == '+') {
        ++first;
        // Without this check "+-2" would read as -2, because from_chars accepts the minus once the
        // plus has been skipped.
        if (first != last && (*first == '-' || *first == '+')) return 0.0;
    }
    const auto [end, error] = std::from_chars(first, last, number);
    // Refuses trailing characters ("1.5x"), numbers out of range ("1e999"), an empty text and a
    // lone "+".
    if (error != std::errc() || end != last || first == last) return 0.0;
    return number;
}

} // namespace numericalmethods

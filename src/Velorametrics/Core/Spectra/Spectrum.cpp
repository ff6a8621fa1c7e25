/*
 * Keeps a spectrum's lines in a vector that snapshots and encoders can share, and copies it only
 * when a holder changes its lines in place. Changes to the lines go through setLines and
 * modifyLines, which raise the spectrum's revision under its lock and then note the write in a
 * process-wide record. The derived values are built on these: update() measures heights and areas,
 * groups, sorts and merges the lines, then remembers the revision it ended at. Snapshots carry
 * that mark along, and adopt() brings a snapshot's results back. Saving and opening each exist in
 * two forms, one for the generic coders and one for binary property list objects.
 */
#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Coding/PlistObjectReader.hpp"
#include "Platform/Coding/StreamedPropertyList.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Lines/LineTypeResolution.hpp"
#include "Velorametrics/Core/Lines/LineTimeOfFlight.hpp"

namespace velorametrics {

namespace {
} // namespace

// Must run under the lock, as in modifyLines. The flag is no count of holders: after a snapshot
// both stores are marked shared, so the first change on each side makes its own copy, even if the
// other holder is gone by then. Clearing the flag lets later changes work in place until the lines
// are handed out again.
std::vector<Line>& Spectrum::LineStore::writable() {
    if (shared) {
        lines = std::make_shared<std::vector<Line>>(*lines);
        shared = false;
    }
    return *lines;
}

// Computes nothing from the lines: snapshot() and both decode functions fill the fields
// themselves. The revision starts at 0 and the updated mark at the largest value, so isUpdated()
// is false until the mark is set.
Spectrum::Spectrum(Stored, platform::UUID id, std::vector<Line> lines)
    : id_(id), lines_(LineStore{std::make_shared<std::vector<Line>>(std::move(lines)), false}) {
    VELO_SPECTRUM_FIELDS(VELO_FIELD_INITIALISE)
}

// The field macro copies between locals that must be named `to` and `from`, here as in snapshot().
Spectrum::StoredValues Spectrum::storedValues() const {
    StoredValues to;
    const Spectrum& from = *this;
    VELO_SPECTRUM_FIELDS(VELO_FIELD_COPY)
    return to;
}

// Restoring only what differs keeps unrelated later changes: undoing a rename from "A" to "B"
// writes the name "A" and leaves a stretch parameter that is the same in both sets as it is now.
// The write is counted before the fields change.
void Spectrum::restoreStoredValues(const StoredValues& values, const StoredValues& leaving) {
    noteValueWrite();
    VELO_SPECTRUM_FIELDS(VELO_FIELD_RESTORE)
}

// Runs only the height and area steps, so the lines are neither grouped, sorted nor merged yet and
// isUpdated() stays false until update() is called.
Spectrum::Spectrum(platform::UUID id, std::vector<Line> lines, std::string name, double stretchParameter,
                   std::optional<Speed> impactSpeed)
    : Spectrum(Stored{}, id, std::move(lines)) {
    this->name = std::move(name);
    this->stretchParameter = stretchParameter;
    this->impactSpeed = std::move(impactSpeed);
    updateHeights();
    updateArea();
    updateTotalArea();
}

std::shared_ptr<Spectrum> Spectrum::makeUntitled() {
    return std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{}, "Untitled", 4.71e-7, std::nullopt);
}

namespace {
// Raised after the spectrum's own counter, so that a reader that saw it unchanged saw every
// write it counts.
std::atomic<std::uint64_t> writesOfAnySpectrum_{0};

// The spectra of the last writes, by their count: after an edit of a few spectra, a reader of a
// campaign's looks at those instead of at every spectrum.
constexpr std::uint64_t writesRecorded = 4096;
// A ring: write number n sits in slot n % 4096, so write 5000 replaces write 904 in slot 904. The
// pointers are kept for comparison only and own nothing.
struct WriteRecord {
    std::mutex mutex;
    std::array<const Spectrum*, writesRecorded> written{};
};
WriteRecord& writeRecord() {
    // Never destroyed: spectra may still be written while the program's statics go.
    static auto* record = new WriteRecord;
    return *record;
}
} // namespace

std::uint64_t Spectrum::writesOfAnySpectrum() noexcept {
    return writesOfAnySpectrum_.load(std::memory_order_acquire);
}
// The mutex puts writers in sequence, so the relaxed load reads the latest count. The slot is
// filled before the count goes up, and the release store pairs with the acquire load in
// writesOfAnySpectrum(): a reader that sees the new count also sees the spectrum's own counter,
// raised earlier.
void Spectrum::noteWrite() const noexcept {
    auto& record = writeRecord();
    std::lock_guard lock(record.mutex);
    const auto count = writesOfAnySpectrum_.load(std::memory_order_relaxed);
    record.written[count % writesRecorded] = this;
    writesOfAnySpectrum_.store(count + 1, std::memory_order_release);
}
// The range is half open and both ends are counts taken from writesOfAnySpectrum(): from 10 to 12
// gives the entries of writes 10 and 11. With the count at 4106, entry 10 is still there; the next
// write reuses its slot, and the difference of 4097 makes the call return false.
bool Spectrum::spectraWrittenBetween(std::uint64_t from, std::uint64_t to, std::vector<const Spectrum*>& written) {
    if (to < from || to - from > writesRecorded) return false;
    auto& record = writeRecord();
    std::lock_guard lock(record.mutex);
    // The entries of writes counted since `from` are still there only while fewer writes than
    // the record holds came after it.
    if (writesOfAnySpectrum_.load(std::memory_order_relaxed) - from > writesRecorded) return false;
    for (auto k = from; k < to; ++k) written.push_back(record.written[k % writesRecorded]);
    return true;
}

std::vector<Line> Spectrum::lines() const {
    return lines_.withLock([](const LineStore& store) { return *store.lines; });
}
void Spectrum::setLines(std::vector<Line> lines) {
    auto replacing = std::make_shared<std::vector<Line>>(std::move(lines));
    // The old lines are let go after the lock, as the box does with a replaced value.
    lines_.modify([&](LineStore& store) {
        // A snapshot that holds the old vector keeps it unchanged. The new one has no other
        // holder, so the flag is cleared and the next change needs no copy.
        std::swap(store.lines, replacing);
        store.shared = false;
        // Raised after the lines change and before the lock is released: whoever reads the
        // revision first and the lines second can get lines newer than the revision, but never
        // older ones.
        revision_.fetch_add(1, std::memory_order_acq_rel);
    });
    noteWrite();
}
// Counts as one write even when `change` leaves the lines as they were, so it ends isUpdated() in
// either case.
void Spectrum::modifyLines(const std::function<void(std::vector<Line>&)>& change) {
    lines_.modify([&](LineStore& store) {
        change(store.writable());
        revision_.fetch_add(1, std::memory_order_acq_rel);
    });
    noteWrite();
}

// The flag is set under the same lock that hands out the pointer, so no later change can reach the
// vector in place. The revision stays, since the lines themselves do not change.
std::shared_ptr<const std::vector<Line>> Spectrum::sharedLines() const {
    return lines_.modify([](LineStore& store) {
        store.shared = true;
        return std::shared_ptr<const std::vector<Line>>(store.lines);
    });
}

std::shared_ptr<Spectrum> Spectrum::snapshot(std::uint64_t* revision) const {
    const bool updated = isUpdated();
    if (revision) *revision = this->revision();
    // The constructor is private, so std::make_shared could not call it.
    auto copy = std::shared_ptr<Spectrum>(new Spectrum(Stored{}, id_, {}));
    // The lines are shared, not copied: whichever of the two writes them first copies them.
    copy->lines_.setWrappedValue(LineStore{std::const_pointer_cast<std::vector<Line>>(sharedLines()), true});
    // The copy has its own revision, still 0 here because setting the wrapped value does not count
    // as a write. Marking 0 as updated makes the copy's isUpdated() true, whatever revision the
    // source had reached.
    if (updated) copy->updatedRevision_.store(copy->revision(), std::memory_order_release);
    {
        Spectrum& to = *copy;
        const Spectrum& from = *this;
        VELO_SPECTRUM_FIELDS(VELO_FIELD_COPY)
    }
    return copy;
}

// Takes only the lines and the three values computed from them; the name, stretch parameter and
// other fields keep what the main thread has set meanwhile. The mark is set last because setLines
// raises the revision: from 7 it goes to 8, and 8 is what must be remembered.
void Spectrum::adopt(const Spectrum& computed) {
    platform::assertMainThread();
    const bool updated = computed.isUpdated();
    setLines(computed.lines());
    largestLineAmplitude = computed.largestLineAmplitude;
    area = computed.area;
    totalArea = computed.totalArea;
    if (updated) updatedRevision_.store(revision(), std::memory_order_release);
}

// Raises the revision twice, once in updateHeights() and once in the block below, so the mark can
// only be set at the end.
void Spectrum::update() {
    updateHeights();
    updateArea();
    updateTotalArea();
    modifyLines([](std::vector<Line>& lines) {
        updateMassGroups(lines);
        // Lines read from a file are in order already: they are not moved (only where every mass
        // is below the next, none of them NaN, is the sort sure to leave them as they are).
        const bool ordered = std::adjacent_find(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
                                 // Equal masses count as ordered, as the stable sort would keep
                                 // them in place: 12, 12, 13 is left alone. The negated form also
                                 // catches NaN, for which a plain a > b would be false.
                                 return !(a.mass() <= b.mass());
                             }) == lines.end();
        if (!ordered)
            std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.mass() < b.mass(); });
        // Works on neighbouring lines, so it has to follow the sort.
        updateMergedWith(lines);
    });
    updatedRevision_.store(revision(), std::memory_order_release);
}

// Needs two passes, as the largest peak must be known before any height can be a share of it.
// Peaks of 2 and 8 with an ignored one of 20 give heights 0.25, 1 and 0, and a largest amplitude
// of 8. A line whose peak height cannot be had gets 0.
void Spectrum::updateHeights() {
    double largest = 0;
    modifyLines([&](std::vector<Line>& lines) {
        std::optional<double> found;
        std::vector<std::optional<double>> heights(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].isIgnored) continue;
            heights[i] = peakHeight(lines[i]);
            if (heights[i] && (!found || *heights[i] > *found)) found = heights[i];
        }
        largest = found.value_or(0.0);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Without a largest amplitude there is nothing to measure heights against.
            if (lines[i].isIgnored || largest == 0)
                lines[i].height = 0.0;
            else
                lines[i].height = heights[i].value_or(0.0) / largest;
        }
    });
    largestLineAmplitude = largest;
}

// Areas of 3, 2 and an ignored 5 give an area of 5 here and a total area of 10 in
// updateTotalArea(). Neither touches the lines, so the revision stays.
void Spectrum::updateArea() {
    area = readLines([](const std::vector<Line>& lines) {
        double sum = 0;
        for (const auto& line : lines)
            if (!line.isIgnored) sum += line.area;
        return sum;
    });
}

void Spectrum::updateTotalArea() {
    totalArea = readLines([](const std::vector<Line>& lines) {
        double sum = 0;
        for (const auto& line : lines) sum += line.area;
        return sum;
    });
}

void Spectrum::refreshLineTypes() {
    LineTypeResolution resolution;
    refreshLineTypes(resolution);
}

void Spectrum::refreshLineTypes(LineTypeResolution& resolution) {
    // Look the types up outside the lock (each once, all together), then apply them to the lines
    // as they are now.
    auto ids = readLines([](const std::vector<Line>& lines) {
        std::vector<platform::UUID> ids;
        ids.reserve(lines.size());
        for (const auto& line : lines)
            if (line.lineTypeUUID) ids.push_back(*line.lineTypeUUID);
        return ids;
    });
    // Sorted and without repeats, the identifiers can be searched by halving below, and types[k]
    // belongs to ids[k]. The types are only pointed to, so `resolution` has to outlive their use.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<std::exception_ptr> ignored; // a type that cannot be read counts as none
    const auto types = resolution.storedTypes(ids, &ignored);
    modifyLines([&](std::vector<Line>& lines) {
        for (auto& line : lines) {
            const chemistry::LineType* type = nullptr;
            if (line.lineTypeUUID) {
                const auto it = std::lower_bound(ids.begin(), ids.end(), *line.lineTypeUUID);
                if (it == ids.end() || *it != *line.lineTypeUUID) continue; // identified meanwhile: its next refresh sees it
                type = types[static_cast<std::size_t>(it - ids.begin())];
            }
            // A line without an identifier, or whose type was not found, falls back to abundance 1
            // and no type mass, which also clears values left from an earlier type.
            line.abundance = type ? type->abundance : 1.0;
            line.typeMass = type ? std::optional<double>(type->mass()) : std::nullopt;
        }
    });
    // Called after the block above has released the lines, because update() takes their lock
    // itself.
    update();
}

// With a stretch parameter of 4.71e-7, a line of mass 100 is placed at 4.71e-6. This is a write of
// the lines, so isUpdated() is false afterwards.
void Spectrum::applyTimesOfFlight() {
    const double s = stretchParameter;
    modifyLines([s](std::vector<Line>& lines) {
        for (auto& line : lines) placeAtTimeOfFlight(line, s);
    });
}

platform::Task<void> Spectrum::updateTimesOfFlight() {
    return platform::startTask(platform::workerExecutor(),
                               [self = shared_from_this()](std::stop_token) { self->applyTimesOfFlight(); });
}

std::vector<chemistry::ClusterType> Spectrum::clusterTypes() const {
    std::vector<platform::UUID> identifiers;
    // Walks a copy of the lines, so the look-ups run without holding the lock.
    for (const auto& line : lines()) {
        const auto type = storedLineType(line.lineTypeUUID);
        if (!type || !type->clusterIon || !type->clusterIon->clusterTypeUUID) continue;
        const auto& uuid = *type->clusterIon->clusterTypeUUID;
        if (std::find(identifiers.begin(), identifiers.end(), uuid) == identifiers.end()) identifiers.push_back(uuid);
    }
    std::vector<chemistry::ClusterType> result;
    for (const auto& uuid : identifiers) {
        // A cluster type that cannot be read is left out, and the others are still returned.
        try {
            if (auto clusterType = chemistry::ClusterType::getClusterType(uuid)) result.push_back(*clusterType);
        } catch (const std::exception&) {
        }
    }
    // Stable, so types whose names compare equal keep the order in which the lines first name
    // them.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return platform::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return result;
}

void Spectrum::updateStrongestLine(const std::string& molecule) {
    modifyLines([&](std::vector<Line>& lines) {
        std::vector<Line*> ofMolecule;
        for (auto& line : lines)
            if (line.molecule == molecule) ofMolecule.push_back(&line);
        // Without a line of the molecule there is no largest element to dereference below.
        if (ofMolecule.empty()) return;
        const auto strongest = elementWithLargest(ofMolecule, [](const Line* line) { return line->area; });
        const double largest = (*strongest)->area;
        // Comparing areas instead of positions marks ties together: of areas 4, 9 and 9, both
        // nines become strongest and the 4 loses any earlier mark.
        for (Line* line : ofMolecule) line->isStrongestLine = line->area == largest;
    });
}

// The position holds for the lines as they are during the call; a later update() may sort the line
// elsewhere.
std::optional<std::size_t> Spectrum::indexOf(const std::optional<Line>& line) const {
    if (!line) return std::nullopt;
    return velorametrics::indexOf(lines(), line->id);
}

void Spectrum::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("id", id_);
    // Encoded in place: the lines stay as they are while they are read, however they are
    // written meanwhile.
    c.encode("lines", *sharedLines());
    VELO_SPECTRUM_FIELDS(VELO_FIELD_ENCODE)
}

std::uint32_t Spectrum::encode(platform::BinaryPlistObjects& objects) const {
    // The keys of `encode(Encoder&)` in the order the coders keep them.
    static constexpr std::string_view keys[] = {"clusterSequence",  "id",           "impactSpeed",  "isSelected",
                                                "largestLineAmplitude", "lines",    "moleculeSequence", "name",
                                                "spectrumArea",     "stretchParameter", "totalArea"};
    // Read in place: the lines stay as they are while they are written, however they are
    // changed meanwhile.
    const auto lines = sharedLines();
    // The case numbers are positions in `keys`, so a key added or moved there shifts the cases
    // after it. The field `area` is stored under "spectrumArea", and an absent speed is written as
    // null with its key kept.
    return objects.dictionary(keys, [&](std::size_t key) -> std::uint32_t {
        switch (key) {
        case 0: return objects.uuid(clusterSequence);
        case 1: return objects.uuid(id_);
        case 2: return impactSpeed ? objects.coded(*impactSpeed) : objects.null();
        case 3: return objects.boolean(isSelected);
        case 4: return objects.real(largestLineAmplitude);
        case 5: return objects.array(lines->size(), [&](std::size_t i) { return (*lines)[i].encode(objects); });
        case 6: return objects.uuid(moleculeSequence);
        case 7: return objects.string(name);
        case 8: return objects.real(area);
        case 9: return objects.real(stretchParameter);
        default: return objects.real(totalArea);
        }
    });
}

// Heights and order stay as they were saved. Only a record without a total area has it summed from
// its lines, which must therefore be in place first.
std::shared_ptr<Spectrum> Spectrum::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    auto id = c.decode<platform::UUID>("id");
    auto lines = c.decode<std::vector<Line>>("lines");
    std::shared_ptr<Spectrum> spectrum(new Spectrum(Stored{}, id, std::move(lines)));
    Spectrum& decoded = *spectrum;
    VELO_SPECTRUM_FIELDS(VELO_FIELD_DECODE)
    if (auto total = c.decodeIfPresent<double>("totalArea"))
        spectrum->totalArea = *total;
    else
        spectrum->updateTotalArea();
    return spectrum;
}

namespace {

using Reader = platform::PlistObjectReader;

// Picks the reader's call by the field's type at compile time, so plain values are read without
// building a tree.
template <class T> T storedValue(Reader& reader, Reader::Ref ref) {
    if constexpr (std::is_same_v<T, double>) {
        return reader.real(ref);
    } else if constexpr (std::is_same_v<T, bool>) {
        return reader.boolean(ref);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return reader.text(ref);
    } else if constexpr (std::is_same_v<T, platform::UUID>) {
        return reader.uuid(ref);
    } else {
        // Measurements the generic way: they are few and small.
        const platform::detail::DecodingContext context;
        return platform::detail::decodeFrom<T>(reader.tree(ref), nullptr, context);
    }
}

/// One stored value by its rule, as `fields::decodeField` reads it from a container.
template <fields::Rule rule, class T, class Missing>
void readStored(Reader& reader, Reader::Ref ref, T& field, Missing&& missing) {
    // The rules differ in how they treat null or a missing key: `required` goes straight to the
    // reader, while the other two take `missing()`. For `nullable` the value inside the optional
    // is read, not the optional itself.
    Reader::Object object;
    if constexpr (rule == fields::Rule::required) {
        field = storedValue<T>(reader, ref);
    } else if constexpr (rule == fields::Rule::fallback) {
        field = reader.isNullOrAbsent(ref, object) ? T(missing()) : storedValue<T>(reader, ref);
    } else if constexpr (rule == fields::Rule::nullable) {
        if (reader.isNullOrAbsent(ref, object))
            field = missing();
        else
            field = storedValue<typename fields::OptionalValue<T>::type>(reader, ref);
    }
}

} // namespace

#define VELO_FIELD_KEY(Type, name, initial, key, ...) std::string_view(key),
// Uses the caller's `reader`, `values`, `field` and `decoded`. Each expansion moves `field` on by
// one, so the reads follow the same field list, in the same order, as the keys.
#define VELO_FIELD_READ(Type, name, initial, key, rule, missing)                                                       \
    readStored<fields::Rule::rule>(reader, values[field++], decoded.name, []() { return missing; });

std::shared_ptr<Spectrum> Spectrum::decode(Reader& reader, std::uint64_t ref) {
    if (reader.isNull(reader.object(ref))) return nullptr;
    // Slots 0 and 1 are the identifier and the lines; the fields of the list follow from slot 2,
    // where `field` starts below.
    static constexpr std::array keys{std::string_view("id"), std::string_view("lines"),
                                     VELO_SPECTRUM_FIELDS(VELO_FIELD_KEY)};
    const auto values = reader.keyed(ref, keys);
    const auto id = reader.uuid(values[0]);
    std::vector<Line> lines;
    reader.elements(values[1], [&](std::size_t i, Reader::Ref line, std::size_t count) {
        // The count comes with each element, so room is made once, at the first; an empty array
        // reserves nothing.
        if (i == 0) lines.reserve(count);
        lines.push_back(Line::decode(reader, line));
    });
    std::shared_ptr<Spectrum> spectrum(new Spectrum(Stored{}, id, std::move(lines)));
    Spectrum& decoded = *spectrum;
    std::size_t field = 2;
    VELO_SPECTRUM_FIELDS(VELO_FIELD_READ)
    const auto total = std::find(keys.begin(), keys.end(), "totalArea") - keys.begin();
    // The slot is found by name because it depends on the field list, which must hold "totalArea"
    // or the index would lie past the values. This comes after the field reads, so it settles the
    // total whatever they put there.
    if (const auto value = reader.optionalReal(values[static_cast<std::size_t>(total)]))
        spectrum->totalArea = *value;
    else
        spectrum->updateTotalArea();
    reader.leave();
    return spectrum;
}

#undef VELO_FIELD_KEY
#undef VELO_FIELD_READ

// Keeps positions: entry i of the result belongs to entry i of `spectra`, null entries included.
std::vector<std::shared_ptr<const Spectrum>> snapshotsOf(const std::vector<std::shared_ptr<const Spectrum>>& spectra) {
    std::vector<std::shared_ptr<const Spectrum>> copies;
    copies.reserve(spectra.size());
    for (const auto& spectrum : spectra) copies.push_back(spectrum ? spectrum->snapshot() : nullptr);
    return copies;
}

// Searches from the front and gives the first match, passing over null entries.
std::shared_ptr<const Spectrum> findSpectrum(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                             const std::optional<platform::UUID>& id) {
    if (!id) return nullptr;
    for (const auto& spectrum : spectra)
        if (spectrum && spectrum->id() == *id) return spectrum;
    return nullptr;
}

// Lines of types A, none, B and A give A, B, A. Each spectrum is locked on its own in turn, so the
// list is not a picture of all of them at one moment.
std::vector<platform::UUID> lineTypeIDs(const std::vector<std::shared_ptr<Spectrum>>& spectra) {
    std::vector<platform::UUID> ids;
    for (const auto& spectrum : spectra)
        if (spectrum)
            spectrum->readLines([&](const std::vector<Line>& lines) {
                for (const auto& line : lines)
                    if (line.lineTypeUUID) ids.push_back(*line.lineTypeUUID);
                // The identifiers leave through `ids`; this result is not used.
                return 0;
            });
    return ids;
}

} // namespace velorametrics

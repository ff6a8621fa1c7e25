#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Spectra/SpectrumFields.hpp"

namespace platform {
class BinaryPlistObjects;
class PlistObjectReader;
} // namespace platform

namespace velorametrics {

class ClusterIonLookups;
class LineTypeResolution;


class Project;

/// One mass spectrum of a project: the identified lines of one impact and what the analysis
/// derives from them. Shared by reference between the project, views and background tasks.
///
/// Threads: the lines sit behind the spectrum's own lock; reads hand out copies, and every
/// operation that reads, changes and writes the lines back does so in one critical section
/// (`modifyLines`), so a concurrent change is never lost. An operation that uses values taken
/// earlier (reference-data look-ups, which run outside the lock) finds each line again by `id`
/// and skips one that has gone meanwhile. The other fields are plain values changed on the
/// main thread.
///
/// Background work never changes a spectrum that the project holds: it works on a `snapshot()`
/// and hands its result to the main thread, which applies it only when `revision()` is still the
/// one the snapshot was taken at.
///
/// A snapshot shares the lines with the spectrum it was taken of until either of them writes
/// its lines, which then copies them first (copy on write): taking one costs no copy of the
/// lines, and what it holds stays as it was whatever is written to the spectrum afterwards, on
/// any thread. A save encodes snapshots of every spectrum while the window goes on.
class Spectrum : public std::enable_shared_from_this<Spectrum> {
public:
    using Speed = platform::Measurement<platform::UnitSpeed>;

    /// Lines keep the order given; heights, area and total area are computed.
    Spectrum(platform::UUID id, std::vector<Line> lines, std::string name, double stretchParameter,
             std::optional<Speed> impactSpeed);
    /// The new empty spectrum: new id, no lines, "Untitled", stretch parameter 4.71e-7, no speed.
    static std::shared_ptr<Spectrum> makeUntitled();

    const platform::UUID& id() const noexcept { return id_; }

    // The stored values (SpectrumFields.hpp): the time of flight is stretchParameter × √(mass in
    // u); clusterSequence and moleculeSequence are the types the sequence windows show;
    // largestLineAmplitude is the largest peak height among the lines that are not ignored (0
    // without one), area the sum of their areas, totalArea the sum of the areas of all lines.
    VELO_SPECTRUM_FIELDS(VELO_FIELD_DECLARE)

    /// The stored values as one value (for snapshots and the edit history).
    struct StoredValues {
        VELO_SPECTRUM_FIELDS(VELO_FIELD_DECLARE)
        friend bool operator==(const StoredValues&, const StoredValues&) = default;
    };
    StoredValues storedValues() const;
    /// Writes back each value of `values` that differs from `leaving` (the values being left).
    void restoreStoredValues(const StoredValues& values, const StoredValues& leaving);

    /// A copy of the lines, taken under the lock.
    std::vector<Line> lines() const;
    /// Reads the lines in place under the lock, without copying them; `read` must not reach this
    /// spectrum's lines through other calls, and what it gives back must not refer into them.
    template <class F> auto readLines(F&& read) const {
        return lines_.withLock([&](const LineStore& store) { return read(std::as_const(*store.lines)); });
    }
    /// Replaces all lines under the lock.
    void setLines(std::vector<Line> lines);
    /// Reads, changes and writes the lines back in one critical section; `change` must not touch
    /// this spectrum's lines through other calls.
    void modifyLines(const std::function<void(std::vector<Line>&)>& change);
    /// Counts the writes of the lines (`setLines`, `modifyLines`): a result computed from the
    /// lines at one revision is stale once the revision has moved on.
    std::uint64_t revision() const noexcept { return revision_.load(std::memory_order_acquire); }
    /// Counts the times an edit was handed the stored values to write, or its undo or redo wrote
    /// them back: with `revision()`, tells a snapshot of the spectrum that is still current.
    std::uint64_t valueWrites() const noexcept { return valueWrites_.load(std::memory_order_acquire); }
    /// Counts a write of the stored values (the edit history's writer, before it hands the
    /// spectrum out). Main thread.
    void noteValueWrite() const noexcept {
        valueWrites_.fetch_add(1, std::memory_order_acq_rel);
        noteWrite();
    }
    /// Counts the writes of every spectrum of the process, as `revision()` and `valueWrites()`
    /// count one's: while it stays where it was, no spectrum was written, so a reader of many
    /// spectra can tell its copies current without looking at each.
    static std::uint64_t writesOfAnySpectrum() noexcept;
    /// The spectra written by the writes `writesOfAnySpectrum()` counted from `from` to `to`
    /// (each once per write), added to `written`; false, adding nothing, when the record of the
    /// last writes (a few thousand) no longer reaches back to `from`. Only to be compared with
    /// spectra the caller holds: one written then may be gone since.
    static bool spectraWrittenBetween(std::uint64_t from, std::uint64_t to, std::vector<const Spectrum*>& written);

    /// A detached copy for background work: same id, lines and plain values, shared with nobody.
    /// The revision is read before the lines, so a snapshot never claims a newer revision than
    /// its lines have.
    std::shared_ptr<Spectrum> snapshot(std::uint64_t* revision = nullptr) const;
    /// Takes over the lines and the values computed from them (heights, areas) of `computed`, a
    /// snapshot of this spectrum that background work has changed. Main thread.
    void adopt(const Spectrum& computed);

    /// Heights, area, total area, mass groups, order by mass (stable) and merged neighbours.
    void update();
    /// True while the lines are as `update()` (or the adopted result of one) left them: no write
    /// of the lines since, so another `update()` would compute the same.
    bool isUpdated() const noexcept {
        return updatedRevision_.load(std::memory_order_acquire) == revision_.load(std::memory_order_acquire);
    }
    void updateHeights();
    void updateArea();
    void updateTotalArea();
    /// Re-reads every line's abundance and type mass from the reference data, then `update()`.
    void refreshLineTypes();
    /// The same with the look-ups of a project's opening (each identifier read once).
    void refreshLineTypes(LineTypeResolution& resolution);
    /// Sets every line's time of flight (its shape parameter at the model's time-of-flight slot)
    /// to stretchParameter × √mass, on the calling thread. Lines of shape `none` or without
    /// shape parameters are left alone.
    void applyTimesOfFlight();
    /// `applyTimesOfFlight()` on the worker executor; the task keeps the spectrum alive. The
    /// spectrum must be held by a shared_ptr.
    platform::Task<void> updateTimesOfFlight();
    /// The cluster types among the lines' line types, without repeats, sorted by name.
    std::vector<chemistry::ClusterType> clusterTypes() const;
    /// Among the lines of this molecule, marks those with the largest area as strongest.
    void updateStrongestLine(const std::string& molecule);
    /// The position of the first line with the given line's id.
    std::optional<std::size_t> indexOf(const std::optional<Line>& line) const;

    /// Every line's shape for the project's current instrument (the fitted shapes when it
    /// recorded the data), then `update()`. Throws ProjectError (spectrometerDoesNotExist) before
    /// changing anything; a line whose computation fails is logged and skipped.
    void updateShapeParameters(const Project& project);

    /// Gives the lines of each molecule the cluster ion of its most abundant line type, writing
    /// changed line types to the reference database. Throws ProjectError (referenceDatabaseError)
    /// at the first failed write; what was assigned before stays.
    void assignClusterIons();
    /// The same with the look-ups of a run over many spectra: each line type is read once for all
    /// of them, and what an assignment writes is what the later ones read.
    void assignClusterIons(ClusterIonLookups& lookups);
    /// The share of the spectrum's area held by the lines of a cluster type; none when they hold
    /// nothing or the spectrum's area is 0.
    std::optional<double> clusterFraction(const platform::UUID& clusterTypeUUID) const;

    void encode(platform::Encoder& encoder) const;
    /// The same record written straight into the objects of a binary property list (the save of
    /// a project); gives its object.
    std::uint32_t encode(platform::BinaryPlistObjects& objects) const;
    /// Reads a spectrum without refreshing or updating it; a missing "totalArea" is computed.
    static std::shared_ptr<Spectrum> decode(platform::Decoder& decoder);
    /// The same read straight from the objects of a binary property list (opening a project;
    /// none for the coders' null); gives up (PlistObjectReader::Unread) at a form it does not read.
    static std::shared_ptr<Spectrum> decode(platform::PlistObjectReader& reader, std::uint64_t ref);

private:
    struct Stored {};
    Spectrum(Stored, platform::UUID id, std::vector<Line> lines);
    platform::UUID id_;
    /// The lines, and whether a snapshot (or the spectrum it was taken of) holds them too: a
    /// write then copies them first, so nobody else's lines change under it.
    struct LineStore {
        std::shared_ptr<std::vector<Line>> lines = std::make_shared<std::vector<Line>>();
        bool shared = false;
        std::vector<Line>& writable();
    };
    /// Mutable: handing the lines out to a snapshot or an encoder marks them shared.
    mutable primitives::Locked<LineStore> lines_;
    /// The lines themselves, marked shared (a later write copies them); read without the lock.
    std::shared_ptr<const std::vector<Line>> sharedLines() const;
    /// Counts a write of this spectrum among those of every spectrum, after its own counters.
    void noteWrite() const noexcept;
    std::atomic<std::uint64_t> revision_{0};
    mutable std::atomic<std::uint64_t> valueWrites_{0};
    /// The revision `update()` last left the lines at; none (the largest value) before one.
    std::atomic<std::uint64_t> updatedRevision_{~std::uint64_t{0}};
};

/// A `snapshot()` of each spectrum (none stays none), for background work. Main thread.
std::vector<std::shared_ptr<const Spectrum>> snapshotsOf(const std::vector<std::shared_ptr<const Spectrum>>& spectra);

/// The spectrum with this id; an absent id matches none.
std::shared_ptr<const Spectrum> findSpectrum(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                             const std::optional<platform::UUID>& id);

/// The line type identifiers of the spectra's lines, in order (with repeats); none for a null spectrum.
std::vector<platform::UUID> lineTypeIDs(const std::vector<std::shared_ptr<Spectrum>>& spectra);

} // namespace velorametrics

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <span>
#include <vector>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/IonType.hpp"
#include "DataPlot/PlotRange.hpp"
#include "Platform/Collections/PartedIndex.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Foundation/UserAlert.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Lines/ResolutionType.hpp"
#include "Velorametrics/Core/Project/ProjectFields.hpp"
#include "Velorametrics/Core/Project/ProjectStatus.hpp"
#include "Velorametrics/Core/Project/ProjectTypes.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace chemistry {
class ClusterType;
class LineTypeLibrary;
} // namespace chemistry

namespace velorametrics {

class LineTypeResolution;


/// The model of one project document, shared by every window and view model of the document.
///
/// Threads: only the list of spectra and the status subject are guarded (each by its own lock);
/// every other field is a plain value changed on the main thread, through the document's edit
/// history; background tasks read copies taken on the main thread, never the live values.
/// What the windows keep of an open project: not stored, no part of the project's value and
/// covered by no edit or undo step. Each project has its own; a copy of a project starts with the
/// selected spectrum of its source and the new-project values of the rest.
struct ProjectWindowState {
    /// The x range of the spectrum plot.
    dataplot::PlotRange plotRange;
    /// Whether the cluster filter of the line table and plot is on.
    bool isFiltering = false;
    /// The spectrum selected in the navigator.
    platform::CurrentValueSubject<std::optional<platform::UUID>> selectedSpectrumIDSubject{std::nullopt};
};

class Project {
public:
    using Status = ProjectStatus;
    using CSVExportItem = velorametrics::CSVExportItem;
    using Voltage = platform::Measurement<platform::UnitElectricPotentialDifference>;
    using Length = platform::Measurement<platform::UnitLength>;

    using CSVExportItems = std::map<CSVExportItem, bool>;
    using Colors = std::map<platform::UUID, support::Color>;
    using UUIDs = std::vector<platform::UUID>;

    // The stored values (ProjectFields.hpp).
    VELO_PROJECT_FIELDS(VELO_FIELD_DECLARE)

    /// A campaign's spectra (hundreds of thousands of lines) are let go of on a worker when the
    /// project goes on the main thread, which would stall for tens of milliseconds.
    ~Project();

    /// The loaded line-type catalog; not stored. Read-only: the project's own loads put a newly
    /// loaded catalog in its place rather than reloading it, so that a copy of the project or a
    /// worker holding it never sees it change.
    std::shared_ptr<const chemistry::LineTypeLibrary> lineTypeLibrary() const noexcept { return lineTypeLibrary_; }
    /// What the project tells its window when the line catalog it names is gone from the
    /// reference database, naming the catalog it uses instead; none while it uses its own.
    /// Loaded state, as the catalog: not stored.
    const std::optional<platform::UserAlert>& lineCatalogFallback() const noexcept { return lineCatalogFallback_; }
    /// Takes `library` as the loaded catalog (a project being made; the catalog loads of the
    /// project do this themselves).
    void setLineTypeLibrary(std::shared_ptr<const chemistry::LineTypeLibrary> library) noexcept {
        lineTypeLibrary_ = std::move(library);
    }

    /// The settings of each instrument, stored as "spectrometers", read-only (see SpectrometerTable).
    const SpectrometerTable& spectrometers() const noexcept { return spectrometers_; }
    /// The entry of `instrument`; none without one.
    std::shared_ptr<const Spectrometer> spectrometer(Instrument instrument) const;
    void setSpectrometers(SpectrometerTable table) { spectrometers_ = std::move(table); }
    /// Puts `settings` in as the entry of `instrument`; none removes the entry.
    void setSpectrometer(Instrument instrument, std::shared_ptr<const Spectrometer> settings);
    /// Puts a duplicate of the entry of `instrument` (same identity) changed by `change` in its
    /// place; nothing without an entry.
    void changeSpectrometer(Instrument instrument, const std::function<void(Spectrometer&)>& change);
    /// The windows' state of this project (see ProjectWindowState), changed through a read-only
    /// project because it is no part of the project's value.
    ProjectWindowState& windowState() const noexcept { return *windowState_; }

    /// The stored values of the table, as one value (for the edit history's capture and restore).
    struct StoredValues {
        VELO_PROJECT_FIELDS(VELO_FIELD_DECLARE)
        friend bool operator==(const StoredValues& a, const StoredValues& b);
    };
    StoredValues storedValues() const;
    /// Writes back each value of `values` that differs from `leaving` (the values being left), so
    /// that a value neither of them changed keeps what was written since.
    void restoreStoredValues(const StoredValues& values, const StoredValues& leaving);
    /// The columns of a new project's CSV export: line name, mass and area.
    static CSVExportItems defaultCSVExportItems();

    /// A new project: new id, "Untitled", this program's version and build, now, the default
    /// line-type catalog, nesk, the predefined spectrometer settings (as duplicates, so editing
    /// this project's settings never changes another's), 2000 V / 2100 V / 5 V, no spectra.
    static std::shared_ptr<Project> makeNew();

    /// A snapshot of the list of spectra (the objects are shared), read-only: a spectrum of a
    /// project changes only through an edit of its history (ProjectWriter), or while the project
    /// is built (decoding, migration, import).
    std::vector<std::shared_ptr<const Spectrum>> spectra() const;
    /// The spectra from position `first` on (none past the end): the run a loading appended,
    /// read without copying the rest of the list.
    std::vector<std::shared_ptr<const Spectrum>> spectra(std::size_t first) const;
    void setSpectra(std::vector<std::shared_ptr<Spectrum>> spectra);
    /// The number of spectra, and the spectrum of `id` (none without one), read without a copy of
    /// the list: for the menus and buttons that ask at each showing.
    std::size_t spectrumCount() const;
    std::shared_ptr<const Spectrum> spectrum(const std::optional<platform::UUID>& id) const;
    /// Whether a spectrum satisfies `test`, asked in list order without a copy of the list; `test`
    /// must not reach the list. Main thread.
    bool anySpectrum(const std::function<bool(const Spectrum&)>& test) const;
    /// A spectrum's snapshot with what it was taken of, for `appendSpectra`.
    struct JoiningSnapshot {
        std::shared_ptr<const Spectrum> snapshot;
        std::uint64_t revision = 0;
        std::uint64_t valueWrites = 0;
    };
    /// The snapshot of a spectrum that is in no list yet and that nobody writes meanwhile: taken
    /// where it was made, on any thread, so that its joining copies nothing on the main thread.
    static JoiningSnapshot joiningSnapshot(const Spectrum& spectrum);
    /// Adds `spectra` at the end of the list (without copying the list). `snapshots`, when given,
    /// holds their `joiningSnapshot`s in the same order (none for none), taken since their last
    /// write; else they are taken here.
    void appendSpectra(std::span<const std::shared_ptr<Spectrum>> spectra,
                       std::span<const JoiningSnapshot> snapshots = {});
    using SpectrumSnapshots = std::shared_ptr<const std::vector<std::shared_ptr<const Spectrum>>>;
    /// A `snapshot()` of each spectrum of the list, in its order (none stays none), for
    /// background work: one list shared by every reader, taken again only for the spectra written
    /// since the last call (their lines, or their values through an edit or its undo) and those
    /// new in the list, so that a reader of a whole campaign does not copy it at each read. The
    /// spectra a loading appends (to an empty project or a current list nobody else holds) are
    /// taken as they join, a run at a time, so that no reader takes them all at once. Main thread.
    SpectrumSnapshots spectrumSnapshots() const;
    /// The channel of the change notices.
    platform::PassthroughSubject<Status> statusSubject() const;
    /// Sends a notice on the status subject (synchronously, on the calling thread).
    void send(const Status& status) const;

    // Derived from the settings of the current instrument.
    std::optional<ResolutionType> resolutionType() const;
    std::optional<double> detectorResponse() const;
    std::optional<Length> driftLength() const;
    /// From the acceleration voltage when the instrument is the recording one, else the stored value.
    std::optional<double> stretchParameter() const;
    std::optional<Length> reflectronLength() const;
    /// The cluster types of all spectra, without repeats, sorted by name.
    std::vector<chemistry::ClusterType> clusterTypes() const;

    /// Same id and stored values; `deep` duplicates the spectrometer settings (new ids), else the
    /// copy holds the same read-only entries. The spectra, the read-only catalog object and the
    /// status subject are shared; plot range and filtering start afresh. Read-only, as it shares
    /// what this project's edits write (a snapshot for saving, or for readers).
    std::shared_ptr<const Project> copy(bool deep) const;
    /// The same values and catalog object, writable, without spectra and with a status subject
    /// of its own: settings to change apart from this project (a settings sheet, the settings a
    /// background refit is for). Nothing written to it reaches this project: its settings are
    /// changed by putting in new entries, its catalog by loading a new one.
    std::shared_ptr<Project> settingsCopy(bool deep) const;

    /// Reloads the line-type catalog or cluster-type library when the saved one is this
    /// project's, between will- and did-change notices; a line catalog deleted meanwhile gives
    /// way to the stored default one, as at opening. Throws TypeCatalogError.
    void handle(const ReferenceStatus& referenceStatus) const;

    /// Four lines about the project to the log.
    void logSummary() const;

    /// Fills in a missing catalog identifier, loads the catalogs (failures are logged) and
    /// stores the loaded catalog's name with its identifier.
    void setUpCatalogs();
    /// Loads the line-type catalog named by `lineCatalogUUID` and its cluster-type library; a
    /// project naming "Default" whose identifier the database does not hold (or that has none)
    /// runs on the built-in content, without cluster-type library. A failed line catalog is
    /// logged and leaves the stored default catalog (the built-in content when that cannot be
    /// read either) under the project's old catalog reference, with `lineCatalogFallback`
    /// saying so.
    void loadCatalogs();
    /// Copies the loaded catalog's identifier, name and revision into the project.
    void updateLineCatalogInfo();
    /// Makes the catalog of `uuid`, picked by `name`, the project's and loads it (loadCatalogs());
    /// the loaded catalog's name and revision are stored with the identifier.
    void takeLineCatalog(const std::optional<platform::UUID>& uuid, const std::string& name);
    /// Loads the line-type catalog of `name` (none: of `lineCatalogUUID`) from the reference
    /// database, takes over its identity and resolves its cluster-type library. A failure is a
    /// ProjectError whose thrower is `caller`; a failed line catalog leaves the project's
    /// catalog reference unchanged. `nameIDL` and `identifier` select nothing so far.
    void loadLineTypeLibrary(const std::optional<std::string>& name, const std::optional<std::string>& nameIDL,
                             const std::optional<std::string>& identifier, const std::string& caller);

    /// Brings a project just read from a file up to date (line types, values of early builds).
    /// Throws what the line-type reconciliation throws.
    void migrateIfNeeded();
    /// The same for one spectrum of the file read after the project (each spectrum's migration
    /// reads only the project's settings and writes only that spectrum: spectra side by side).
    void migrateSpectrum(Spectrum& spectrum) const;
    /// The same with the look-ups of the whole opening (each line type identifier read once).
    void migrateSpectrum(Spectrum& spectrum, LineTypeResolution& resolution) const;
    /// Takes over the settings of an edited copy, between will- and did-change notices.
    /// Throws what loading a changed catalog throws.
    void migrate(const Project& other);
    /// Takes over the settings of a project made from imported data: its name and description;
    /// when it names a catalog, that identifier, its loaded catalog object, name and revision; its
    /// ion type, acceleration and reflectron voltages, instrument and recording instrument. Sends
    /// no notice (an edit of the history sends its own).
    void takeOverImported(const Project& imported);

    /// Runs each spectrum's cluster-ion assignment, one spectrum after the other, until `stop` is
    /// requested; spectra that have gone meanwhile are skipped. Throws the first failure.
    void assignClusterIons(const std::stop_token& stop = {});

    void encode(platform::Encoder& encoder) const;
    static std::shared_ptr<Project> decode(platform::Decoder& decoder);
    /// A project as its file stores it, with the old files' fix-ups of its spectra: `decode`
    /// applies them to the spectra it reads; a reader that decodes the file's spectra itself,
    /// later, applies `fixUp` to each.
    struct Stored {
        std::shared_ptr<Project> project;
        /// Older files name one cluster sequence for all spectra.
        std::optional<platform::UUID> clusterSequence;
        /// The spectra are the elements of the file's list "spectra" (the oldest files hold the
        /// lines of one spectrum instead).
        bool listsSpectra = true;
        /// Brings a spectrum read from the file's list up to date with the project's stored values.
        void fixUp(Spectrum& spectrum) const;
        static Stored decode(platform::Decoder& decoder);
    };
    /// Coding user-info key: when present, `encode` writes the list of spectra as as many nulls,
    /// for a writer that encodes the spectra themselves one at a time.
    static constexpr const char* spectraLeftOutKey = "velorametrics.spectraLeftOut";

    Project();

private:
    /// The spectra, writable: for the project's own operations, the history's writer and the
    /// document's loading.
    std::vector<std::shared_ptr<Spectrum>> writableSpectra() const { return spectra_.wrappedValue(); }
    friend class ProjectWriter;
    friend class ProjectEditHistory;
    friend class VelorametricsDocument;
    friend class SpectraLoading; // loading adds a file's spectra before any history exists

    /// Loads into a duplicate of the catalog (a new default one without a catalog) and puts the
    /// duplicate in its place, also when `load` throws (what it left is the catalog then).
    void reloadCatalog(const std::function<void(chemistry::LineTypeLibrary&)>& load) const;

    /// Replaced, never changed in place; replaced also by the reaction of a read-only project to a
    /// catalog saved elsewhere (`handle`), as it is loaded state, not a stored value.
    mutable std::shared_ptr<const chemistry::LineTypeLibrary> lineTypeLibrary_;
    /// Set with the catalog it speaks of, by the same loads.
    mutable std::optional<platform::UserAlert> lineCatalogFallback_;
    SpectrometerTable spectrometers_;
    primitives::Locked<std::vector<std::shared_ptr<Spectrum>>> spectra_;
    /// The shared snapshots and what each was taken of (main thread).
    struct SnapshotSource {
        std::weak_ptr<const Spectrum> spectrum;
        std::uint64_t revision = 0;
        std::uint64_t valueWrites = 0;
        /// Where the spectrum was, to be found by: compared only while it is in the list.
        const Spectrum* address = nullptr;
    };
    /// Changed in place only while nobody else holds it.
    mutable std::shared_ptr<std::vector<std::shared_ptr<const Spectrum>>> snapshots_;
    mutable std::vector<SnapshotSource> snapshotSources_;
    /// Where each spectrum of the list is in it; made when first needed, grown by a loading's
    /// runs a run at a time, dropped with the list.
    mutable platform::PartedIndex<const Spectrum*, std::size_t> snapshotPlaces_;
    /// `Spectrum::writesOfAnySpectrum()` as it was read before the list was last brought up to date.
    mutable std::uint64_t snapshotWrites_ = 0;
    primitives::Locked<platform::PassthroughSubject<Status>> statusSubject_;
    const std::unique_ptr<ProjectWindowState> windowState_ = std::make_unique<ProjectWindowState>();
};

/// This program's version and build texts (from the build).
const std::string& applicationVersion();
const std::string& applicationBuild();

/// A build text as a number: an optional sign and decimal digits only, within 64 bits.
std::optional<std::int64_t> parseBuildNumber(std::string_view text);

} // namespace velorametrics

#pragma once

// Reads an HDF5 data-set file (groups "Info", "Data Set", "Spectra", "Sum Spectra"; spectra as
// groups named "<number>:<UUID>", their fitted lines under "Mass Lines") into a new carrier
// project and the lists of spectra and sum spectra. The file is only read, and only its groups
// and attributes.
//
//     auto importer = std::make_shared<velorametrics::H5Import>(path);
//     velorametrics::H5Import::readInBackground(importer).onMainQueue(...);   // or importer->read()
//
// `read` never throws: every failure, a damaged or foreign file included, comes back as an
// HDF5Error in the result. The file's groups and attributes are read by the isolated reader (a
// child process under a time and a memory limit, CompoundDatasets/IsolatedReader.hpp): a file
// that hangs or breaks the HDF5 library is refused with "The file could not be read" and the
// reason, and nothing of this program is touched. One importer is read by one task at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "CompoundDatasets/GroupTree.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Import/H5Group.hpp"
#include "Velorametrics/Core/Import/H5Spectrum.hpp"
#include "Velorametrics/Core/Import/HDF5Error.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"

namespace velorametrics {

class Project;

/// What a successful reading gives: the spectra, the sum spectra and the new carrier project.
struct H5ImportData {
    std::vector<H5Spectrum> spectra;
    std::vector<H5Spectrum> sumSpectra;
    std::shared_ptr<Project> project;
};

/// Success or failure, never both.
using H5ImportResult = std::variant<H5ImportData, HDF5Error>;

class H5Import {
public:
    /// The family text of the stored spectrometer definition with this identifier; none when there
    /// is none. Throws the database's failure.
    using SpectrometerFamilyLookup = std::function<std::optional<std::string>(const platform::UUID&)>;
    /// Reads a file's groups and attributes by a plan; gives a tree that is not `opened` for a
    /// file that is no HDF5 file, throws a refusal or a cancellation.
    using TreeReader = std::function<compounddatasets::GroupTree(
        const std::filesystem::path&, const compounddatasets::GroupPlan&, const std::stop_token&,
        const compounddatasets::ReadProgress&)>;

    /// The groups and attributes the importer reads, and the kinds it reads them as.
    static const compounddatasets::GroupPlan& dataSetPlan();
    /// Reads in the reader program, with the time limit of `timeLimitSeconds()` raised by the
    /// file's size (the default).
    static TreeReader isolatedReader();
    /// Reads in this process: only for files this program wrote itself (tests, benchmarks).
    static TreeReader inProcessReader();
    /// The time limit of reading one file of up to 32 MiB, in seconds (the application keeps
    /// it in step with its setting "h5ImportTimeLimit"); larger files get it once more per
    /// started 32 MiB. Any thread.
    static double timeLimitSeconds();
    static void setTimeLimitSeconds(double seconds);

    std::filesystem::path url;
    /// The caller passes 1; replaced by the "version" attribute of "Info" when present.
    std::int64_t version = 1;
    /// From the "legacy" attribute of "Info" (false when absent).
    bool legacy = false;

    explicit H5Import(std::filesystem::path url, std::int64_t version = 1, bool legacy = false);

    /// Reads the file; records `version` and `legacy`. Never throws.
    H5ImportResult read(const std::stop_token& stop = {});
    /// `read` on the worker executor; the task keeps the importer alive.
    static platform::Task<H5ImportResult> readInBackground(std::shared_ptr<H5Import> importer);

    /// Number and UUID of a spectrum group name ("12:<UUID>", spaces and tabs around the UUID
    /// allowed); none when the name does not parse.
    static std::optional<std::pair<std::int64_t, platform::UUID>> parseSpectrumKey(std::string_view name);
    /// As `parseSpectrumKey`, with -1 and a fresh random UUID for a name that does not parse.
    static std::pair<std::int64_t, platform::UUID> spectrumKey(std::string_view name);

    /// The instrument of a spectrometer definition by its family; none when there is no such
    /// definition. Throws the database's failure.
    std::optional<Instrument> instrument(const platform::UUID& spectrometerID) const;

    /// Replaces how spectrometer definitions are found (the shared reference database's
    /// spectrometer table by default).
    void setSpectrometerFamilyLookup(SpectrometerFamilyLookup lookup) { spectrometerFamily_ = std::move(lookup); }
    /// Replaces how the file is read (`isolatedReader()` by default).
    void setTreeReader(TreeReader reader) { treeReader_ = std::move(reader); }
    /// Called on the reading thread with the spectra read so far and their number.
    void setProgressHandler(compounddatasets::ReadProgress progress) { progress_ = std::move(progress); }

    // ---- Steps of the reading (throwing; used by `read`) ---------------------------------------
    H5ImportData readDataSet(const H5File& file, const std::stop_token& stop);
    std::shared_ptr<Project> readProjectSetup(const H5Group& group, const std::stop_token& stop) const;
    std::vector<H5Spectrum> readSpectra(const H5Group& group, const std::stop_token& stop) const;
    H5Spectrum readSpectrum(const H5Group& group, const std::string& name, const std::stop_token& stop) const;
    std::vector<Line> readLines(const H5Group& spectrumGroup, double shift, double stretch,
                                const std::stop_token& stop) const;
    std::optional<Line> readLine(const H5Group& lineGroup, const platform::UUID& id, double shift, double stretch,
                                 const std::stop_token& stop) const;
    /// Completes the lines of an assembled record: ion type from the polarity as read (anion for
    /// a present polarity that is not positive), abundance from the line type, height relative
    /// to the largest peak (0 when no line has a positive peak height).
    void completeLines(H5Spectrum& spectrum, std::optional<customunits::Polarity> polarity) const;

private:
    /// The stored line type, each identifier looked up once per reading; a failed lookup counts
    /// as none.
    const std::optional<chemistry::LineType>& lineType(const platform::UUID& uuid) const;

    SpectrometerFamilyLookup spectrometerFamily_;
    TreeReader treeReader_;
    compounddatasets::ReadProgress progress_;
    mutable std::map<platform::UUID, std::optional<chemistry::LineType>> lineTypes_;
};

} // namespace velorametrics

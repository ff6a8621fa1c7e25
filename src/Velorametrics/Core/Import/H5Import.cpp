/*
 * Turns an HDF5 data-set file into a project, its spectra and its sum spectra in two stages: a
 * tree reader fetches the groups and attributes that the plan names, then the remaining steps work
 * on that tree alone. Control runs from read through readDataSet and readSpectra down to readLine,
 * and completeLines closes each spectrum because relative heights need all of its lines. A missing
 * mandatory group is thrown as an HDF5Error, which read turns into its result, whereas an
 * incomplete line is just left out. Line types looked up on the way are shared through lineTypes_,
 * which read empties at its start.
 */
#include "Velorametrics/Core/Import/H5Import.hpp"

#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>

#include "CompoundDatasets/IsolatedReader.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Tables/SpectrometerTable.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Import/H5GroupKeys.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

namespace {

// Built on first use, so it does not depend on the order in which static objects of other source
// files are initialised.
const platform::Logger& logger() {
    static const platform::Logger logger(std::string(applicationIdentifier), "H5Import");
    return logger;
}

using Fixed = H5GroupKeys::Fixed;

// The default of spectrometerFamily_. A missing database and an unknown identifier both give none,
// but only the missing database is logged.
std::optional<std::string> familyInAppDatabase(const platform::UUID& uuid) {
    const auto database = instruments::Spectrometer::appDatabase();
    if (!database) {
        logger().warning("No reference database to look up spectrometer {}", uuid.uuidString());
        return std::nullopt;
    }
    const auto spectrometer = database->item<instruments::SpectrometerTable>(uuid);
    // The result is wrapped twice, so the outer and the inner value are both tested before the
    // double dereference below.
    if (!spectrometer || !*spectrometer) return std::nullopt;
    return (*spectrometer)->family();
}

// The stretch is used as a divisor and scale factor in readLine. The 0 that readSpectrum puts in
// for a missing attribute fails here, as do negative, infinite and NaN values.
bool isValidStretch(double stretch) { return std::isfinite(stretch) && stretch > 0; }

// One limit for all importers of the process. It is atomic because one thread may set it while
// another starts a reading.
std::atomic<double> timeLimit{compounddatasets::IsolatedReadLimits::defaultSeconds};

} // namespace

// Both hooks get a working default here, so an importer can read without any setter being called;
// progress_ starts empty.
H5Import::H5Import(std::filesystem::path url, std::int64_t version, bool legacy)
    : url(std::move(url)), version(version), legacy(legacy), spectrometerFamily_(familyInAppDatabase),
      treeReader_(isolatedReader()) {}

// ---- Reading the file ---------------------------------------------------------------------------

const compounddatasets::GroupPlan& H5Import::dataSetPlan() {
    // Built once, on the first call, and shared unchanged by later readings. The tree is read by
    // this plan, so an attribute newly used in one of the read functions has to be listed here
    // too, under the same name and with a fitting kind.
    static const compounddatasets::GroupPlan plan = [] {
        using K = compounddatasets::AttributeKind;
        compounddatasets::GroupPlan root;
        // Only whether it exists.
        root.member(H5GroupKeys(Fixed::lilbid).name());
        root.member(H5GroupKeys(Fixed::info).name()).attribute("version", K::integers).attribute("legacy", K::integers);
        root.member(H5GroupKeys(Fixed::dataSet).name())
            .attribute("name", K::text)
            .attribute("description", K::text)
            .attribute("polarity", K::integers)
            .attribute("accelerationVoltage", K::reals)
            .attribute("reflectronVoltage", K::reals)
            .attribute("instrumentID", K::text)
            .attribute("lineTypeLibraryID", K::text);
        // Held by shared_ptr because one description serves an unknown number of groups: the lines
        // here, the spectra further down.
        auto line = std::make_shared<compounddatasets::GroupPlan>();
        line->attribute("timeAtPeak", K::reals)
            .attribute("timesAtFWHM", K::reals)
            .attribute("area", K::reals)
            .attribute("isSaturated", K::integers)
            .attribute("fitModel", K::integers)
            .attribute("fitParam", K::reals)
            .attribute("lineType", K::text)
            .attribute("lineArea", K::reals)
            .attribute("lineAreaCorrected", K::reals);
        auto spectrum = std::make_shared<compounddatasets::GroupPlan>();
        spectrum->attribute("shiftParameter", K::reals)
            .attribute("stretchParameter", K::reals)
            .attribute("title", K::text)
            .attribute("eventTime", K::reals)
            .attribute("instrumentID", K::text)
            .attribute("compositionType", K::text)
            .attribute("polarity", K::integers)
            .attribute("mass", K::reals)
            .attribute("radius", K::reals)
            .attribute("speed", K::reals);
        // Line groups are named by their UUIDs, which the plan cannot know in advance, so the
        // description is attached to every member instead of to a name.
        spectrum->member(H5GroupKeys(Fixed::massLines).name()).everyMember = line;
        // Both groups point to the same spectrum plan: an attribute added to it is read for
        // spectra and sum spectra alike.
        for (const auto key : {Fixed::spectra, Fixed::sumSpectra}) {
            // Has to be a reference; with a copy the two settings below would not reach the plan.
            auto& group = root.member(H5GroupKeys(key).name());
            group.everyMember = spectrum;
            // Set on these two groups only, so progress counts spectra and not the lines inside
            // them.
            group.countsProgress = true;
        }
        return root;
    }();
    return plan;
}

H5Import::TreeReader H5Import::isolatedReader() {
    return [](const std::filesystem::path& path, const compounddatasets::GroupPlan& plan, const std::stop_token& stop,
              const compounddatasets::ReadProgress& progress) {
        // Worked out on each call, not when the reader is made, so a limit set after the importer
        // was constructed still applies to its next reading.
        const auto limits = compounddatasets::IsolatedReadLimits::forFile(path, timeLimitSeconds());
        return compounddatasets::readGroupTreeIsolated(path, plan, limits, stop, progress);
    };
}

H5Import::TreeReader H5Import::inProcessReader() {
    return [](const std::filesystem::path& path, const compounddatasets::GroupPlan& plan, const std::stop_token& stop,
              const compounddatasets::ReadProgress& progress) {
        // readGroupTree takes no stop token, so a stop request is noticed only here, before the
        // reading starts.
        platform::checkCancellation(stop);
        return compounddatasets::readGroupTree(path, plan, progress);
    };
}

double H5Import::timeLimitSeconds() { return timeLimit.load(); }
void H5Import::setTimeLimitSeconds(double seconds) { timeLimit.store(seconds); }

// ---- Entry --------------------------------------------------------------------------------------

H5ImportResult H5Import::read(const std::stop_token& stop) {
    // The cache also holds failed lookups. Emptying it lets a second reading find line types that
    // were added to the database in the meantime.
    lineTypes_.clear();
    const std::string description = url.string();
    try {
        // setTreeReader accepts an empty function. Testing for it gives a readable message in
        // place of the std::bad_function_call that calling it would throw.
        if (!treeReader_) throw HDF5Error::unknownError("No reader of HDF5 files is available.");
        const auto file = H5File::fromTree(treeReader_(url, dataSetPlan(), stop, progress_));
        if (!file) {
            logger().error("Could not open {}", description);
            return HDF5Error::openFileError("Could not open " + description +
                                            " as an HDF5 data set: choose an existing HDF5 file (.h5) of impact "
                                            "spectra.");
        }
        // Tested before the mandatory groups, so such a file is refused for this reason and not
        // for a missing "Info" or "Data Set".
        if (file->group(H5GroupKeys(Fixed::lilbid).rootPath()))
            return HDF5Error::openFileError("Data set contains LILBID data!");
        return readDataSet(*file, stop);
    } catch (const HDF5Error& error) {
        // Caught first so that the error keeps its case and message; the handlers below would wrap
        // it in a new unknownError.
        return error;
    } catch (const compounddatasets::ReaderRefusal& error) {
        logger().error("{}: {}", description, error.what());
        return HDF5Error::unknownError(error.what());
    } catch (const std::exception& error) {
        return HDF5Error::unknownError(error.what());
    } catch (...) {
        // With this last handler every exception ends in a result. That includes a cancellation,
        // which the caller therefore receives as an HDF5Error and not as an exception.
        return HDF5Error::unknownError("unknown failure");
    }
}

platform::Task<H5ImportResult> H5Import::readInBackground(std::shared_ptr<H5Import> importer) {
    return platform::startTask(platform::workerExecutor(),
                               [importer](std::stop_token stop) { return importer->read(stop); });
}

// "Info" and "Data Set" are mandatory and end the reading when absent. "Spectra" and "Sum Spectra"
// are optional, and a missing one leaves its list empty.
H5ImportData H5Import::readDataSet(const H5File& file, const std::stop_token& stop) {
    const auto info = file.group(H5GroupKeys(Fixed::info).rootPath());
    if (!info) throw HDF5Error::unknownError("Failed to read info data");
    // A missing version keeps the value already in the importer, while legacy is overwritten on
    // each reading, so a true passed to the constructor does not outlast it.
    if (const auto v = info->readInteger("version", stop)) version = *v;
    legacy = info->readFlag("legacy", stop).value_or(false);

    const auto setup = file.group(H5GroupKeys(Fixed::dataSet).rootPath());
    if (!setup) throw HDF5Error::unknownError("Failed to read project setup");
    H5ImportData data;
    data.project = readProjectSetup(*setup, stop);
    // Null means that the group exists but has no readable "name".
    if (!data.project) throw HDF5Error::unknownError("Failed to read project setup");

    if (const auto spectra = file.group(H5GroupKeys(Fixed::spectra).rootPath())) data.spectra = readSpectra(*spectra, stop);
    if (const auto sums = file.group(H5GroupKeys(Fixed::sumSpectra).rootPath())) data.sumSpectra = readSpectra(*sums, stop);
    return data;
}

// ---- Project set-up -------------------------------------------------------------------------------

std::shared_ptr<Project> H5Import::readProjectSetup(const H5Group& group, const std::stop_token& stop) const {
    // The name is the one attribute the project cannot do without; each of the others has a
    // fallback or leaves what makeNew set.
    const auto name = group.readText("name", stop);
    if (!name) return nullptr;
    auto project = Project::makeNew();
    project->projectName = *name;
    project->projectDescription = group.readText("description", stop).value_or("");
    const auto polarity = group.readPolarity("polarity", stop);
    // An empty optional never equals a value, so a missing polarity gives cation.
    project->ionType =
        polarity == customunits::Polarity::negative ? customunits::IonType::anion : customunits::IonType::cation;
    if (const auto volts = group.readReal("accelerationVoltage", stop))
        project->accelerationVoltage = customunits::measurement::volts(*volts);
    if (const auto volts = group.readReal("reflectronVoltage", stop))
        project->reflectronVoltage = customunits::measurement::volts(*volts);
    if (const auto spectrometerID = group.readIdentifier("instrumentID", stop)) {
        // An unknown spectrometer becomes Instrument::user. Without any "instrumentID" both
        // instrument fields stay as makeNew left them.
        const Instrument found = instrument(*spectrometerID).value_or(Instrument::user);
        project->instrument = found;
        project->recordedWith = found;
        logger().info("imported {}", displayName(found));
    }
    if (const auto catalogID = group.readIdentifier("lineTypeLibraryID", stop)) {
        // Stored before loading; when the loading throws, the handler below puts the default
        // identifier and name in its place.
        project->lineCatalogUUID = *catalogID;
        try {
            project->loadLineTypeLibrary(std::nullopt, std::nullopt, std::nullopt,
                                          "Project.loadLineTypeLibrary(name:nameIDL:identifier:caller:).63");
            project->updateLineCatalogInfo();
            logger().info("imported {}", project->lineCatalogName);
        } catch (const std::exception& error) {
            // A catalog that cannot be loaded does not fail the import. The loadCatalogs call
            // below stands outside the try block, though, so an exception from it goes up to read
            // and ends the import.
            logger().warning("Failed to load line-type catalog {}: {}", catalogID->uuidString(), error.what());
            project->lineCatalogUUID = chemistry::LineTypeLibrary::defaultLibraryUUID();
            project->lineCatalogName = "Water+Aminoacids";
            // The project runs on the default catalog it now names.
            project->loadCatalogs();
        }
    } else if (chemistry::LineTypeLibrary::appDatabase()) {
        // The default catalog it names, as stored; without a database the built-in content it has.
        project->loadCatalogs();
    }
    return project;
}

std::optional<Instrument> H5Import::instrument(const platform::UUID& spectrometerID) const {
    // An empty lookup function is treated like a definition that was not found.
    const auto family = spectrometerFamily_ ? spectrometerFamily_(spectrometerID) : std::nullopt;
    if (!family) return std::nullopt;
    if (*family == "YKT") return Instrument::ykt;
    if (*family == "NESK") return Instrument::nesk;
    if (*family == "Water Beam") return Instrument::waterBeam;
    if (*family == "Ice Target") return Instrument::iceTarget;
    if (*family == "KEVU") return Instrument::kevu;
    // A definition with a family not listed above still gives a value, unlike a missing
    // definition, which gives none. The comparison is exact, including upper and lower case.
    return Instrument::user;
}

// ---- Spectra ------------------------------------------------------------------------------------

std::optional<std::pair<std::int64_t, platform::UUID>> H5Import::parseSpectrumKey(std::string_view name) {
    std::vector<std::string_view> pieces;
    // Splits at colons and drops empty pieces, so "12::<UUID>" reads like "12:<UUID>"; pieces
    // after the second are ignored. For "12:AB" start goes 0, 3, 6: "12" ends at 2, "AB" at the
    // size 5, and 6 ends the loop. The min turns the npos of a failed find into the size.
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find(':', start), name.size());
        if (end > start) pieces.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.size() < 2) return std::nullopt;
    std::string_view number = pieces[0];
    // std::from_chars takes a leading minus but no plus, so the plus is removed by hand. The digit
    // test after it keeps "+-5" from being read as -5.
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        if (number.empty() || number.front() < '0' || number.front() > '9') return std::nullopt;
    }
    std::int64_t nr = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), nr);
    // The whole piece has to be a number: "12a" leaves a rest, " 12" fails because from_chars
    // skips no spaces, and a value beyond 64 bits reports an error.
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    std::string_view text = pieces[1];
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    const auto uuid = platform::UUID::fromString(text);
    if (!uuid) return std::nullopt;
    return std::pair{nr, *uuid};
}

std::pair<std::int64_t, platform::UUID> H5Import::spectrumKey(std::string_view name) {
    // Records compare by UUID, so a random one keeps two spectra with unreadable names apart. It
    // also means that such a spectrum gets a different identity on each reading.
    return parseSpectrumKey(name).value_or(std::pair{std::int64_t{-1}, platform::UUID::random()});
}

std::vector<H5Spectrum> H5Import::readSpectra(const H5Group& group, const std::stop_token& stop) const {
    std::vector<H5Spectrum> spectra;
    for (const auto& name : group.memberNames()) {
        // This member is not a spectrum. Other groups are all read, even when their name does not
        // parse.
        if (name == "Parameters") continue;
        const auto member = group.memberGroup(name);
        if (!member) continue;
        spectra.push_back(readSpectrum(*member, name, stop));
        logger().info("extracted spectrum {}", name);
    }
    return spectra;
}

H5Spectrum H5Import::readSpectrum(const H5Group& group, const std::string& name, const std::stop_token& stop) const {
    H5Spectrum spectrum;
    std::tie(spectrum.nr, spectrum.uuid) = spectrumKey(name);
    // Shift and stretch have to be known before readLines runs, since the masses and widths of the
    // lines are derived from them.
    spectrum.shiftParameter = group.readReal("shiftParameter", stop).value_or(0.0);
    spectrum.stretchParameter = group.readReal("stretchParameter", stop).value_or(0.0);
    spectrum.lines = readLines(group, spectrum.shiftParameter, spectrum.stretchParameter, stop);
    spectrum.title = group.readText("title", stop);
    // Without a stored time the moment of the import is used, so repeated imports of one file
    // differ here.
    spectrum.eventTime = group.readTime("eventTime", stop).value_or(platform::Date::now());
    spectrum.instrumentID = group.readIdentifier("instrumentID", stop);
    spectrum.compositionTypeUUID = group.readIdentifier("compositionType", stop);
    // Kept as an optional for completeLines; the record itself stores positive when the attribute
    // is missing.
    const auto polarity = group.readPolarity("polarity", stop);
    spectrum.polarity = polarity.value_or(customunits::Polarity::positive);
    // These attributes are read as lists and only the first value counts. An empty list gives
    // none, as front() must not be called on it.
    const auto first = [&](const char* attribute) -> std::optional<double> {
        const auto values = group.readDoubleArray(attribute, stop);
        if (!values || values->empty()) return std::nullopt;
        return values->front();
    };
    spectrum.mass = first("mass");
    spectrum.radius = first("radius");
    spectrum.speed = first("speed");
    completeLines(spectrum, polarity);
    return spectrum;
}

// ---- Lines ----------------------------------------------------------------------------------------

const std::optional<chemistry::LineType>& H5Import::lineType(const platform::UUID& uuid) const {
    // Callers keep the returned reference while other types are looked up. That holds because
    // inserting into a std::map does not move its existing entries.
    auto it = lineTypes_.find(uuid);
    if (it != lineTypes_.end()) return it->second;
    std::optional<chemistry::LineType> type;
    try {
        type = chemistry::LineType::fromReferenceDatabase(uuid);
    } catch (const std::exception& error) {
        // The type stays empty and is stored like that below, so the same identifier is neither
        // looked up nor warned about again in this reading.
        logger().warning("Failed to look up line type {}: {}", uuid.uuidString(), error.what());
    }
    return lineTypes_.emplace(uuid, std::move(type)).first->second;
}

std::vector<Line> H5Import::readLines(const H5Group& spectrumGroup, double shift, double stretch,
                                      const std::stop_token& stop) const {
    const std::string name = H5GroupKeys(Fixed::massLines).name();
    if (!spectrumGroup.hasMember(name)) return {};
    const auto massLines = spectrumGroup.memberGroup(name);
    if (!massLines) return {};
    std::vector<Line> lines;
    for (const auto& member : massLines->memberNames()) {
        // The member name is the line's id; members with any other kind of name are skipped.
        const auto id = platform::UUID::fromString(member);
        if (!id) continue;
        const auto group = massLines->memberGroup(member);
        if (!group) continue;
        if (auto line = readLine(*group, *id, shift, stretch, stop)) lines.push_back(std::move(*line));
    }
    return lines;
}

// Gives none, and so drops the line, unless peak time, both half-maximum times, area, saturation
// flag, fit model and fit parameters are all present. Line type and the two area lists may be
// absent.
std::optional<Line> H5Import::readLine(const H5Group& group, const platform::UUID& id, double shift, double stretch,
                                       const std::stop_token& stop) const {
    const auto timeAtPeak = group.readDoubleArray("timeAtPeak", stop);
    if (!timeAtPeak || timeAtPeak->empty()) return std::nullopt;
    const auto timesAtFWHM = group.readDoubleArray("timesAtFWHM", stop);
    // Both half-maximum times are needed for the width.
    if (!timesAtFWHM || timesAtFWHM->size() < 2) return std::nullopt;
    const auto area = group.readReal("area", stop);
    if (!area) return std::nullopt;
    const auto saturated = group.readFlag("isSaturated", stop);
    if (!saturated) return std::nullopt;
    const auto model = group.readModel("fitModel", stop);
    if (!model) return std::nullopt;
    const auto parameters = group.readDoubleArray("fitParam", stop);
    // Saturated lines are left out on purpose of this test, even when all their attributes are
    // complete.
    if (!parameters || *saturated) return std::nullopt;
    // A random identifier matches no stored type in practice, so the line takes the path without a
    // type below, where its mass comes from the flight time.
    const platform::UUID lineTypeUUID = group.readIdentifier("lineType", stop).value_or(platform::UUID::random());
    auto areas = group.readDoubleArray("lineArea", stop);
    // An empty list holds no area: it counts as absent.
    if (!areas || areas->empty()) areas = std::vector<double>{*area};
    auto corrected = group.readDoubleArray("lineAreaCorrected", stop).value_or(std::vector<double>{});
    // On a mismatch the list wins: with "area" 5.0 and "lineArea" 4.8, 0.2 the line gets area 4.8
    // and deltaArea 0.2. When the list was filled from "area" above, the two are equal and nothing
    // is logged.
    if (areas->front() != *area)
        logger().warning("Line {}: \"area\" {} differs from \"lineArea\" {}", id.uuidString(), *area, areas->front());

    const double t = timeAtPeak->front();
    const double deltaTime = (*timesAtFWHM)[1] - (*timesAtFWHM)[0];
    // The areas are passed without a move because they are read again below; the corrected ones
    // are not needed any more.
    Line line(LineParameters::make(*model, *parameters, deltaTime, *areas, std::move(corrected)));
    line.id = id;
    line.lineTypeUUID = lineTypeUUID;
    line.molecule.clear();
    line.isIgnored = false;
    line.shapeModel = *model;
    line.shapeParameter = *parameters;
    // When there are no line parameters, these five fields keep the defaults of Line.
    if (const auto& fit = line.lineParameters()) {
        line.ionRetentionTime = fit->ionRetentionTime;
        line.ionDecayTime = fit->ionDecayTime;
        line.ionRetentionTimeMinus = fit->ionRetentionTimeMinus;
        line.ionDecayTimeMinus = fit->ionDecayTimeMinus;
        line.mixing = fit->mixing;
    }
    line.abundance = 1.0;
    line.area = areas->front();
    line.deltaArea = areas->size() > 1 ? (*areas)[1] : 0.0;
    line.sensitivity = 1.0;
    // Provisional, like the abundance and the empty height: completeLines sets all three once the
    // whole spectrum is read.
    line.ionType = customunits::IonType::cation;
    line.typeMass.reset();
    line.massAtPeak = 0.0;
    line.massGroup = 0;
    line.deltaTime = deltaTime;
    line.height.reset();
    line.isotopologues.clear();
    line.mergedWith.clear();
    line.isStrongestLine = false;
    line.source = LineDataSource::data;
    line.useForFit = true;

    // Without a usable time-of-flight scale no mass can be derived: masses stay 0, widths none.
    const bool scaled = isValidStretch(stretch);
    if (const auto& type = lineType(lineTypeUUID)) {
        line.molecule = type->shortName.empty() ? type->orderedFormula() : type->shortName;
        line.abundance = type->abundance;
        const double m = type->mass();
        // Flight time grows with the square root of the mass, so m / deltaMass equals half the
        // time over deltaTime. With stretch 2, m 100 and deltaTime 0.1 the half time is 2 * 10 *
        // 0.5 = 10, the ratio 100 and deltaMass 1. massAtPeak stays 0 in this branch.
        if (scaled) line.deltaMass = m / ((stretch * std::sqrt(m) * 0.5) / deltaTime);
    } else if (scaled) {
        // Inverts t = shift + stretch * sqrt(m). With t 21, shift 1 and stretch 2, x is 10 and the
        // mass 100; for deltaTime 0.1 the width is 100 / (10 / 0.1) = 1, the same relation as for
        // a known type.
        const double x = (t - shift) / stretch;
        line.massAtPeak = x * x;
        line.deltaMass = line.massAtPeak / (((t - shift) * 0.5) / deltaTime);
    }
    return line;
}

void H5Import::completeLines(H5Spectrum& spectrum, std::optional<customunits::Polarity> polarity) const {
    // Taken over all lines before the loop, as the common divisor: with a largest amplitude of 8,
    // a peak height of 4 becomes 0.5. The negated test below also sends a NaN to height 0.
    const double largest = largestAmplitude(spectrum.lines);
    const bool anion = polarity && *polarity != customunits::Polarity::positive;
    for (auto& line : spectrum.lines) {
        line.ionType = anion ? customunits::IonType::anion : customunits::IonType::cation;
        // Null when the line has no type identifier, and an empty optional when the lookup found
        // nothing; the next line tests for both and falls back to 1.
        const auto* type = line.lineTypeUUID ? &lineType(*line.lineTypeUUID) : nullptr;
        line.abundance = type && *type ? (*type)->abundance : 1.0;
        // Heights are relative to the largest peak; without one there is nothing to compare with.
        if (line.isIgnored || !(largest > 0))
            line.height = 0.0;
        else
            line.height = peakHeight(line).value_or(0.0) / largest;
    }
}

} // namespace velorametrics

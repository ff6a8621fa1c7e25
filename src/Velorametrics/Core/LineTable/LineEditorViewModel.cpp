/*
 * Edits a working copy of one spectrum line behind a set of published fields. setup() copies the
 * line, sends its values to the fields, starts loading the offered line types and subscribes last.
 * From then on the type, shape, time and mixing fields act on `line` as soon as they change,
 * whereas the areas and the height wait for a commit call that compares the typed value with the
 * line's. Spectrum and project are held as const, so the edits gather in `line`. After a
 * recalculation refreshFromLine() publishes the areas and height again, and a failed edit raises
 * an alert.
 */
#include "Velorametrics/Core/LineTable/LineEditorViewModel.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Lines/LineTimeOfFlight.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "LineEditorViewModel");
    return instance;
}

/// A published value's later changes: the current one skipped, repeats dropped.
template <typename T> platform::Publisher<T> edits(const platform::Published<T>& published) {
    return published.publisher().dropFirst().removeDuplicates();
}

} // namespace

LineEditorLineTypes LineEditorLineTypes::referenceDatabase() {
    return {[](const platform::UUID& catalog) {
                chemistry::LineTypeLibrary library;
                library.load(catalog, false, chemistry::CatalogSource::dataBase);
                return library.catalogItems();
            },
            [](const std::optional<platform::UUID>& uuid) { return chemistry::LineType::fromReferenceDatabase(uuid); }};
}

// Without settings given, the standard user defaults are used; they are kept as a plain pointer,
// so settings passed in must outlive the model and its subscriptions.
LineEditorViewModel::LineEditorViewModel(std::shared_ptr<const Spectrum> spectrum, std::shared_ptr<const Project> project,
                                         LineEditorLineTypes lineTypeSource, platform::UserDefaults* settings)
    : spectrum_(std::move(spectrum)), project_(std::move(project)), lineTypeSource_(std::move(lineTypeSource)),
      settings_(settings ? settings : &platform::UserDefaults::standard()) {
    // Nothing is subscribed yet, so reading the setting does not write it back.
    conserveSpectrumArea.send(settings_->boolForKey(conserveSpectrumAreaKey));
    largestAmplitude = spectrum_->largestLineAmplitude;
}

// The body runs before any member is destroyed, so no handler holding `this` can fire on a
// half-destroyed model.
LineEditorViewModel::~LineEditorViewModel() { subscriptions_.clear(); }

// The nominal masses on either side of the line, from the type's mass if known and else from the
// measured peak. A mass of 18.01 gives round(17.01) = 17 and round(19.01) = 19.
std::pair<double, double> LineEditorViewModel::massWindow(const Line& line) {
    const double m = line.typeMass.value_or(line.massAtPeak);
    return {std::round(m - 1), std::round(m + 1)};
}

double LineEditorViewModel::spectrumArea() const { return spectrum_->area; }

void LineEditorViewModel::setup(const Line& newLine) {
    // Ends the previous line's handlers first. Otherwise the values sent below would run through
    // them as if they were edits, and the shape index would even recompute the new line.
    subscriptions_.clear();
    line = newLine;
    // Kept unchanged while `line` is edited; lineTypeChanged() takes the stored name and abundance
    // from it when the user returns to the line's own type.
    original_ = newLine;
    lineTypeID.send(newLine.lineTypeUUID);
    // The area of the whole species, all isotopologues together: a line of area 90 with abundance
    // 0.9 stands for 100.
    totalArea.send(newLine.area / newLine.abundance);
    area.send(newLine.area);
    relativeArea.send(newLine.area / spectrumArea());
    height.send(newLine.height.value_or(0));
    ionRetentionTime.send(newLine.ionRetentionTime);
    ionDecayTime.send(newLine.ionDecayTime);
    ionRetentionTimeMinus.send(newLine.ionRetentionTimeMinus);
    ionDecayTimeMinus.send(newLine.ionDecayTimeMinus);
    mixing.send(newLine.mixing);
    // A line without a shape opens on emg's entry; the line itself keeps none until a choice.
    const auto& model = newLine.shapeModel == chemistry::LineShapeModel::none ? chemistry::LineShapeModel::emg
                                                                               : newLine.shapeModel;
    shapeModelIndex.send(model.index());

    // Works on a copy of the spectrum's lines and leaves out the edited one, whose amplitude may
    // change; recomputeHeight() brings its current peak back in.
    std::vector<Line> others = spectrum_->lines();
    std::erase_if(others, [&](const Line& other) { return other.id == newLine.id; });
    // The qualified name is needed, because the member of the same name hides the free function
    // here.
    largestAmplitude = velorametrics::largestAmplitude(others);

    loadLineTypes();
    // Comes after all values are sent, so only changes made from now on count as edits.
    subscribeToEdits();
}

void LineEditorViewModel::subscribeToEdits() {
    // Deliveries are synchronous on the main thread and the subscriptions end with the model,
    // so the handlers may use `this`.
    // The line's own type is applied when the offered types have arrived.
    subscriptions_.push_back(edits(lineTypeID).sink([this](const auto& uuid) { lineTypeChanged(uuid); }));
    // Copies a field's changes straight into the matching member of `line`, with no recalculation.
    // The handler captures the member pointer by copy, as it outlives this call.
    const auto mirror = [this](platform::Published<std::optional<double>>& published,
                               std::optional<double> Line::*field) {
        subscriptions_.push_back(edits(published).sink([this, field](const auto& value) { line.*field = value; }));
    };
    mirror(ionRetentionTime, &Line::ionRetentionTime);
    mirror(ionDecayTime, &Line::ionDecayTime);
    mirror(ionRetentionTimeMinus, &Line::ionRetentionTimeMinus);
    mirror(ionDecayTimeMinus, &Line::ionDecayTimeMinus);
    mirror(mixing, &Line::mixing);
    subscriptions_.push_back(
        edits(shapeModelIndex).sink([this](const std::int64_t& index) { shapeModelIndexChanged(index); }));
    // The setting outlives the sheet; its writer needs nothing of the model.
    subscriptions_.push_back(edits(conserveSpectrumArea).sink([settings = settings_](const bool& value) {
        try {
            settings->set(conserveSpectrumAreaKey, platform::PlistValue(value));
        } catch (const std::exception& error) {
            // A setting that cannot be stored is only logged; the edit in the sheet stands and no
            // alert appears.
            logger().error("Could not store the setting \"conserveSpectrumArea\": {}", error.what());
        }
    }));
}

// ---- Line types ---------------------------------------------------------------------------

void LineEditorViewModel::loadLineTypes() {
    // The catalog and the reference database are read once per line, on a worker; the sheet
    // shows the types when they arrive, and only the newest request's types.
    const auto catalogID = project_->lineCatalogUUID;
    // Everything the worker needs is copied here, on the calling side, so that it never reads the
    // model while the user goes on editing.
    const auto ionType = project_->ionType;
    const auto window = massWindow(line);
    const auto chosen = lineTypeID.value();
    loading_.start(
        [source = lineTypeSource_, catalogID, ionType, window, chosen] {
            LoadedLineTypes loaded;
            try {
                loaded.offered = queryLineTypes(source, catalogID, ionType, window);
            } catch (...) {
                // Errors travel inside the result instead of leaving the task, because the
                // completion handler drops a failed task without an alert. It also lets types
                // already found arrive together with a later error.
                loaded.error = std::current_exception();
                return loaded;
            }
            auto& offered = *loaded.offered;
            if (std::any_of(offered.begin(), offered.end(), [&](const auto& type) { return chosen && type.uuid == *chosen; }))
                return loaded;
            try {
                // The line's own type stays selectable even outside the window or of the other ion type.
                if (auto own = source.referenceLineType(chosen)) offered.push_back(std::move(*own));
            } catch (...) {
                loaded.error = std::current_exception();
            }
            return loaded;
        },
        // The task is a member: its result never reaches a model that is gone.
        [this](const platform::TaskResult<LoadedLineTypes>& result) {
            if (!result.succeeded()) return;
            const auto& loaded = result.value();
            // If the catalog query failed there is no list to send, and the types offered before
            // stay as they are.
            if (loaded.offered) lineTypes.send(*loaded.offered);
            if (loaded.error) {
                try {
                    std::rethrow_exception(loaded.error);
                } catch (const std::exception& error) {
                    raise("Failed to load line types!", error);
                }
            }
            // Runs after the list is sent, since lineTypeChanged() searches it, and also after a
            // load error. It uses the present choice, which may differ from the one the load
            // started with.
            lineTypeChanged(lineTypeID.value());
        });
}

bool LineEditorViewModel::isLoadingLineTypes() const noexcept { return loading_.isRunning(); }

// Returns a copy, so the caller's type does not depend on the list, which a later load replaces.
std::optional<chemistry::LineType> LineEditorViewModel::loadedLineType(const std::optional<platform::UUID>& uuid) const {
    if (!uuid) return std::nullopt;
    for (const auto& type : lineTypes.value())
        if (type.uuid == *uuid) return type;
    return std::nullopt;
}

std::vector<chemistry::LineType> LineEditorViewModel::queryLineTypes(const LineEditorLineTypes& source,
                                                                     const std::optional<platform::UUID>& catalogID,
                                                                     customunits::IonType ionType,
                                                                     std::pair<double, double> massRange) {
    // A project without a line catalog offers nothing, and the source is not asked.
    if (!catalogID) return {};
    std::vector<chemistry::LineType> result;
    for (auto& type : source.catalogLineTypes(*catalogID)) {
        // Both ends belong to the window: for 17 to 19, a mass of 19.0 stays and 19.01 goes.
        if (type.mass() < massRange.first || type.mass() > massRange.second) continue;
        // An undefined ion type switches this filter off, so types of every ion type pass.
        if (ionType != customunits::IonType::undefined && type.ionType != ionType) continue;
        result.push_back(std::move(type));
    }
    // Types of equal mass keep the order of the catalog.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.mass() < b.mass(); });
    return result;
}

// A type without a short name is shown by its formula; a mass of 18.0106 appears as "18.011u".
std::string LineEditorViewModel::label(const chemistry::LineType& lineType) const {
    const std::string name = lineType.shortName.empty() ? lineType.formula() : lineType.shortName;
    return fmt::format("{} ({:.3f}u)", name, lineType.mass());
}

std::string LineEditorViewModel::lineTypeFormula() const {
    if (const auto type = loadedLineType(line.lineTypeUUID)) return type->formula();
    // The id is compared because chosenType_ may still hold a type looked up for an earlier
    // choice.
    if (chosenType_ && line.lineTypeUUID == chosenType_->uuid) return chosenType_->formula();
    return "???";
}

void LineEditorViewModel::lineTypeChanged(const std::optional<platform::UUID>& uuid) {
    line.lineTypeUUID = uuid;
    // The offered types are loaded; only a type chosen from elsewhere is looked up.
    auto type = loadedLineType(uuid);
    if (!type && uuid) {
        try {
            type = lineTypeSource_.referenceLineType(uuid);
        } catch (const std::exception& error) {
            logger().warning("Line type {} not readable: {}", uuid->uuidString(), error.what());
        }
        // Also stored when the look-up found nothing or failed, so that no earlier type's formula
        // remains behind.
        chosenType_ = type;
    }
    if (type) {
        hasIsotopologues.send(type->abundance < 1.0);
        // The line's own type keeps the line's name ("¹²C", not the type's "C") and abundance as
        // stored: only another type renames it.
        const bool own = uuid == original_.lineTypeUUID;
        // Another type gives its short name or, lacking one, its ordered formula.
        line.molecule = own ? original_.molecule : type->shortName.empty() ? type->orderedFormula() : type->shortName;
        // The line's area stays what was measured; the species' area and the isotopologues'
        // shares follow the abundance of the type now chosen, not of the one before.
        if (const double abundance = own ? original_.abundance : type->abundance; line.abundance != abundance) {
            // With area 90, going from abundance 0.9 to 0.45 leaves the area at 90 and raises the
            // molecule area from 100 to 200.
            line.abundance = abundance;
            refreshFromLine();
        }
    } else {
        line.molecule.clear();
        hasIsotopologues.send(false);
    }
}

// ---- Shape --------------------------------------------------------------------------------

void LineEditorViewModel::shapeModelIndexChanged(std::int64_t index) {
    try {
        assignShape(chemistry::LineShapeModel::fromIndex(index));
    } catch (const std::exception& error) {
        raise("Failed to assign shape " + std::to_string(index), error);
    }
}

bool LineEditorViewModel::shapeFollowsFit() const { return velorametrics::shapeFollowsFit(line, *project_); }

// The shape parameters are brought up to date before the height, which is worked out from the line
// as it then stands.
void LineEditorViewModel::assignShape(const chemistry::LineShapeModel& model) {
    line.shapeModel = model;
    updateShapeParametersInSpectrum(line, *project_, spectrum_.get());
    recomputeHeight();
    refreshFromLine();
}

// ---- Areas and height ---------------------------------------------------------------------

bool LineEditorViewModel::differs(double current, double typed) {
    // Values of 1 and above are compared by absolute difference, smaller ones relative to the
    // larger of the two. For 200 and 200.5 the scale is 1; for 0.004 and 0.005 it is 0.005, so
    // small shares are not mistaken for unchanged. Two zeros do not differ.
    const double scale = std::min(1.0, std::max(std::abs(current), std::abs(typed)));
    return std::abs(current - typed) > commitTolerance * scale;
}

// The area field takes precedence: if it was changed, the relative area is not looked at, and a
// successful commit overwrites it through refreshFromLine().
void LineEditorViewModel::commitArea() {
    if (differs(line.area, area.value())) {
        try {
            setArea(area.value());
        } catch (const std::exception& error) {
            raise("Failed to validate new area", error);
        }
        return;
    }
    // The Relative Area field commits here too: a share of the spectrum's area as it stands.
    const double spectrumTotal = spectrumArea();
    const double typed = relativeArea.value();
    // A share that cannot be worked out goes on to the refusal below.
    if (const double current = line.area / spectrumTotal; std::isfinite(current) && !differs(current, typed)) return;
    try {
        if (!(spectrumTotal > 0) || !std::isfinite(spectrumTotal) || !std::isfinite(typed))
            throw LineEditorError("The spectrum has no area of which the line could have a share.");
        // In a spectrum of area 2000, a typed share of 0.3 sets the line's area to 600.
        setArea(typed * spectrumTotal);
    } catch (const std::exception& error) {
        raise("Failed to validate new area", error);
    }
}

void LineEditorViewModel::commitMoleculeArea() {
    if (!differs(line.area / line.abundance, totalArea.value())) return;
    try {
        // An abundance of 0 would silently set the line's area to 0.
        if (!(line.abundance > 0) || !std::isfinite(line.abundance))
            throw LineEditorError("The line's abundance is 0: its area cannot follow a molecule area.");
        // The reverse of the division in refreshFromLine(): a molecule area of 200 at abundance
        // 0.9 gives a line area of 180.
        setArea(totalArea.value() * line.abundance);
    } catch (const std::exception& error) {
        raise("Failed to validate new molecule area", error);
    }
}

void LineEditorViewModel::setArea(double newArea) {
    line.area = newArea;
    updateShapeParametersInSpectrum(line, *project_, spectrum_.get());
    recomputeHeight();
    refreshFromLine();
}

// The height is relative to the tallest line, this one included. With 400 as the largest other
// amplitude, a peak of 100 gives 0.25 and one of 800 gives 1. An ignored line gets 0.
void LineEditorViewModel::recomputeHeight() {
    const double p = peakHeight(line).value_or(0);
    const double s = std::max(largestAmplitude, p);
    line.height = line.isIgnored ? 0.0 : p / s;
}

void LineEditorViewModel::commitHeight() {
    // A line without a height has nothing to compare with, so the typed value is passed over
    // without an alert.
    if (!line.height || !differs(*line.height, height.value())) return;
    try {
        setHeight(height.value());
    } catch (const std::exception& error) {
        raise("Failed to compute height", error);
    }
}

void LineEditorViewModel::setHeight(double newHeight) {
    if (!line.height) return;
    // Scaling needs a finite ratio and an amplitude slot; otherwise the edit is refused whole.
    if (line.shapeModel == chemistry::LineShapeModel::none)
        throw LineEditorError("A line without a line shape has no amplitude to scale.");
    if (!(*line.height != 0) || !std::isfinite(*line.height) || !std::isfinite(newHeight))
        throw LineEditorError("The line's height is 0: its area cannot be scaled to a new height.");
    if (!peakHeight(line)) return;
    // Checked before anything is scaled, so a refusal leaves the line untouched; a negative index
    // would become a huge one and fail the same test.
    const auto k = static_cast<std::size_t>(line.shapeModel.amplitudeIndex());
    if (k >= line.shapeParameter.size())
        throw LineEditorError("The line's shape parameters hold no amplitude to scale.");

    // Taken before line.height is overwritten. Going from 0.5 to 0.25 gives 0.5, which turns an
    // area of 80 into 40 and halves the amplitude, leaving the other shape parameters alone.
    const double r = newHeight / *line.height;
    line.area *= r;
    line.height = newHeight;
    line.shapeParameter[k] *= r;
    // Worked out only for the log, to compare with the scaled area; it does not flow back into the
    // line.
    const auto computed = line.shapeModel.area(line.shapeParameter, std::nullopt);
    const double c = computed ? (*computed)[0] : 0.0;
    logger().debug("scaled area: {} computed area: {}", line.area, c);
    refreshFromLine();
}

// These four fields have no subscription in subscribeToEdits(), so sending them does not set off
// another recalculation. Whatever was typed in them and not yet committed is replaced.
void LineEditorViewModel::refreshFromLine() {
    totalArea.send(line.area / line.abundance);
    area.send(line.area);
    relativeArea.send(line.area / spectrumArea());
    height.send(line.height.value_or(0));
}

void LineEditorViewModel::raise(const std::string& title, const std::exception& error) {
    // The content is set before the flag is sent, so whoever reacts to the flag finds the new
    // alert.
    alert = platform::Alert(title, error);
    presentAlert.send(true);
}

} // namespace velorametrics

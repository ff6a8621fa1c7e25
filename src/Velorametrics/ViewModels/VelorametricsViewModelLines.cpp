// The line operations of the main view model, the mass resolution sheet and the PDF export.

#include <algorithm>
#include <cmath>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Files.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "Velorametrics/Model/Lines/LineArray.hpp"
#include "Velorametrics/Model/Lines/StoredLineType.hpp"
#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/Model/Project/ProjectError.hpp"
#include "Velorametrics/Model/Spectra/Spectrum.hpp"
#include "Velorametrics/Model/Spectra/SpectrumIsotopologues.hpp"
#include "Velorametrics/ViewModels/SpectrumRows.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModel.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModelDetail.hpp"

namespace velorametrics {

using detail::viewModelLogger;

namespace {

bool contains(const std::vector<platform::UUID>& ids, const platform::UUID& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// The per-line debug entries are written unless the setting asks for less (info and above).
bool logsLines(ReportingLevel level) { return reportsAtLeast(level, ReportingLevel::debug); }

/// Writes what the table's edits changed in its line copies into the spectrum's lines, by id.
void writeEdits(Spectrum& spectrum, const std::vector<Line>& edited) {
    // Matches by id, since the table may order its rows differently from the spectrum. A spectrum
    // line without a counterpart in edited is left alone, and an edited line whose id the spectrum
    // lacks is ignored. Just the fields listed here are carried over; a new editable field has to
    // be added to this list or its edits stay in the table.
    spectrum.modifyLines([&](std::vector<Line>& lines) {
        for (auto& line : lines) {
            const auto it = std::find_if(edited.begin(), edited.end(), [&](const Line& e) { return e.id == line.id; });
            if (it == edited.end()) continue;
            line.lineTypeUUID = it->lineTypeUUID;
            line.typeMass = it->typeMass;
            line.molecule = it->molecule;
            line.shapeModel = it->shapeModel;
            line.shapeParameter = it->shapeParameter;
            line.ionRetentionTime = it->ionRetentionTime;
            line.ionDecayTime = it->ionDecayTime;
            line.ionRetentionTimeMinus = it->ionRetentionTimeMinus;
            line.ionDecayTimeMinus = it->ionDecayTimeMinus;
            line.mixing = it->mixing;
            line.area = it->area;
        }
    });
}

// What align() hands from the worker back to runAlignClusterType(), which then applies it to the
// rows and the spectrum.
struct Alignment {
    // Same lines in the same order as the group passed in, whether or not a type was changed.
    std::vector<Line> group;
    // Tells the completion handler to mark the project as changed, clear the reference types and
    // write the lines into the spectrum. False means that there was no stored type, or no cluster
    // ion to hand on.
    bool retyped = false;
};

/// Gives the group's lines whose types are not the most abundant one that type's cluster ion,
/// stores those types in the reference database and re-types the lines with them. Works on the
/// copies given; throws the database's error.
Alignment align(std::vector<Line> group) {
    // Each stored type is kept with its line's position in the group, because lines without a
    // stored type are left out. If the second of three lines has none, the positions are 0 and 2.
    std::vector<std::pair<std::size_t, chemistry::LineType>> pairs;
    for (std::size_t i = 0; i < group.size(); ++i)
        if (auto type = storedLineType(group[i].lineTypeUUID)) pairs.emplace_back(i, std::move(*type));
    if (pairs.empty()) return {std::move(group), false};
    // Points into pairs, which must therefore not grow or shrink from here on. The comparison is
    // strict, so on a tie the earlier line wins: abundances 0.2, 0.7 and 0.7 choose the second.
    const auto* reference = &pairs.front();
    for (const auto& pair : pairs)
        if (pair.second.abundance > reference->second.abundance) reference = &pair;
    // The most abundant type decides alone. If it has no cluster ion there is nothing to hand on,
    // even when a rarer type of the group has one.
    if (!reference->second.clusterIon) return {std::move(group), false};
    const chemistry::LineType referenceType = reference->second;
    for (const auto& [position, type] : pairs) {
        if (type.uuid == referenceType.uuid) continue;
        // Looked up again: a type gone from the database meanwhile leaves its line as it is.
        auto current = storedLineType(group[position].lineTypeUUID);
        if (!current) continue;
        // The cluster ion is the one property taken over from the reference; the rest of the type
        // stays its own. It has to be set before the line is re-typed and the type saved, as both
        // use this copy.
        current->clusterIon = referenceType.clusterIon;
        group[position].setLineType(current);
        const auto database = chemistry::LineType::appDatabase();
        if (!database) throw referencedatabase::ReferenceDatabaseError::noDataBaseConnection();
        chemistry::saveLineType(*database, *current);
    }
    return {std::move(group), true};
}

} // namespace

// Also ends the busy state, so a caller need not reset isProcessing itself. The alert is stored
// before presentAlert is sent, so that a receiver finds it in place. Calling done() remains the
// caller's task.
void VelorametricsViewModel::reportFailure(const std::string& title, const std::exception_ptr& error) {
    isProcessing.send(false);
    alert_ = VelorametricsAlert(title, error);
    presentAlert.send(true);
}

// Final step of a successful addition: takes the new rows over, restores the table's order and
// ends the busy state. It changes just the table; the add function run by runAddLines() is what
// receives the spectrum.
void VelorametricsViewModel::appendRows(std::vector<LineTableRow> added) {
    rows_.insert(rows_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    sortRowsInPlace();
    refreshPlot();
    projectDidChange_ = true;
    isProcessing.send(false);
}

// ---- Refits -----------------------------------------------------------------------------------------

void VelorametricsViewModel::updateLines(Done done) {
    enqueue([self = shared_from_this()](Done finished) { self->runUpdateLines(finished); }, std::move(done));
}

// Does the refit itself without queueing. Operations that are already running, such as
// setDriftLength(), call it directly and pass their own finished callback, so they end when the
// refit ends and not before.
void VelorametricsViewModel::runUpdateLines(Done done) {
    isProcessing.send(true);
    auto self = shared_from_this();
    // A copy of the shared pointer keeps this spectrum alive and in use for the whole refit, even
    // if the view model is given another one meanwhile.
    const auto spectrum = spectrum_;
    if (!spectrum) {
        refreshPlot();
        isProcessing.send(false);
        done();
        return;
    }
    // The worker gets its own copy of the rows, so the table stays usable while it computes. The
    // spectrum and the project are shared with it, not copied.
    platform::startTask(platform::workerExecutor(),
                        [spectrum, rows = rows_, project = project_] { return velorametrics::updateLines(*spectrum, rows, *project); })
        .onCompletion([self, done](const platform::TaskResult<std::vector<LineTableRow>>& result) {
            // On failure none of the results is applied and the table keeps its rows. done() is
            // still called, as on every other way out of this method.
            if (!result.succeeded()) {
                self->reportFailure("Failed to Update Lines!", result.error());
                done();
                return;
            }
            // Applied by id: the table may have re-sorted its rows meanwhile.
            for (const auto& updated : result.value())
                if (auto* row = self->rowWithID(updated.id())) *row = updated;
            // Published once after all rows were replaced, so observers don't see a half-updated
            // table.
            self->publishRows();
            self->refreshPlot();
            self->isProcessing.send(false);
            done();
        });
}

void VelorametricsViewModel::assignDefaultLineShape(Done done) {
    enqueue(
        [self = shared_from_this()](Done finished) {
            // Read once, so that the rows and the spectrum's lines get the same profile. Both are
            // set before the refit starts, because the refit copies the rows at its start.
            const auto model = self->project_->defaultLineProfile;
            for (auto& row : self->rows_) row.line.shapeModel = model;
            // The refit recomputes the spectrum's lines, so they get the shape too.
            if (self->spectrum_)
                self->spectrum_->modifyLines([&](std::vector<Line>& lines) {
                    // Limited to lines that have a row in the table; other lines of the spectrum
                    // keep their shape.
                    for (auto& line : lines)
                        if (self->rowWithID(line.id)) line.shapeModel = model;
                });
            self->publishRows();
            // The refit is part of this operation: finished is passed on and called when the new
            // values are in the table, or when the refit has failed.
            self->runUpdateLines(finished);
        },
        std::move(done));
}

// ---- Adding lines -------------------------------------------------------------------------------------

void VelorametricsViewModel::runAddLines(AddLines add, std::string failureTitle, Done done) {
    // Shared path of all additions. The add function and makeRows() run on the worker, and the
    // finished rows come back to the completion handler. Without a spectrum nothing is added and
    // no alert is shown, but done() is called.
    isProcessing.send(true);
    const auto spectrum = spectrum_;
    if (!spectrum) {
        isProcessing.send(false);
        done();
        return;
    }
    // add is given the spectrum as a mutable reference and may change it there. Its result goes
    // straight into makeRows(), so the table receives complete rows.
    platform::startTask(platform::workerExecutor(), [spectrum, project = project_, add = std::move(add)] {
        return makeRows(*spectrum, add(*spectrum, *project), *project);
    }).onCompletion([self = shared_from_this(), failureTitle, done](const platform::TaskResult<std::vector<LineTableRow>>& result) {
        // Both branches end the busy state, appendRows() as well as reportFailure(), which is why
        // it is not reset here.
        if (result.succeeded())
            self->appendRows(result.value());
        else
            self->reportFailure(failureTitle, result.error());
        done();
    });
}

void VelorametricsViewModel::addIsotopologues(Done done) {
    enqueue(
        [self = shared_from_this()](Done finished) {
            // Read before the work starts and captured by value, so the worker does not touch the
            // preferences.
            const auto level = self->preferences_->reportingLevel();
            self->runAddLines([level](Spectrum& spectrum,
                                      const Project& project) { return extractIsotopologueLines(spectrum, project, level); },
                              "Failed to add isotopologues!", finished);
        },
        std::move(done));
}

void VelorametricsViewModel::addIsotopologuesOfRow(const std::optional<platform::UUID>& rowID, Done done) {
    enqueue(
        [self = shared_from_this(), rowID](Done finished) {
            std::optional<LineTableRow> row;
            // The search covers the rows left by the filter. A missing id, or one whose row is
            // filtered out or gone, ends the operation without a change or an alert.
            if (rowID)
                for (const auto& visible : self->filteredRows())
                    if (visible.id() == *rowID) {
                        // A copy, because the row is needed after this loop, when the filtered
                        // list no longer exists.
                        row = visible;
                        break;
                    }
            if (!row) {
                finished();
                return;
            }
            // The row's own type is in the spectrum already: its missing isotopologues are added.
            self->runAddLines(
                [line = row->line](Spectrum& spectrum, const Project& project) {
                    // The spectrum's own line with this id is preferred, as the row holds a copy
                    // that may differ from it. The row's line serves as a fallback when the
                    // spectrum does not have the id.
                    const auto lines = spectrum.lines();
                    const auto index = indexOf(lines, line.id);
                    return addIsotopologueLinesOf(spectrum, index ? lines[*index] : line, project, ReportingLevel::debug);
                },
                "Failed to add isotopologues!", finished);
        },
        std::move(done));
}

LineTypeSelectionRequest VelorametricsViewModel::presentLineTypeSelection() {
    LineTypeSelectionRequest request;
    request.lineTypeLibrary = project_->lineCatalogUUID;
    request.noUndefinedLineType = true;
    request.ionType = project_->ionType;
    // Collected from all rows, including those the filter hides, so that a type already in the
    // table can be excluded from the choice. Rows without a stored type add nothing.
    std::vector<chemistry::LineType> excluded;
    for (const auto& row : rows_)
        if (auto type = storedLineType(row.line.lineTypeUUID)) excluded.push_back(std::move(*type));
    request.excludedTypes = std::move(excluded);
    request.minimumIsotopologueAbundance = 0.02;
    request.title = "Add Line";
    // The weak pointer keeps an open sheet from holding the view model alive; if that is gone, the
    // answer is dropped. A sheet closed without a choice passes its empty type on to addLineType()
    // too.
    request.onDismiss = [weak = weak_from_this()](const std::optional<chemistry::LineType>& type) {
        if (auto self = weak.lock()) platform::mainQueue()->execute([self, type] { self->addLineType(type); });
    };
    return request;
}

void VelorametricsViewModel::addLineType(const std::optional<chemistry::LineType>& lineType, Done done) {
    enqueue(
        [self = shared_from_this(), lineType](Done finished) {
            // An empty type is not filtered out here but handed to addLineTypeLines(). The failure
            // title then shows "?" in place of a formula.
            self->runAddLines(
                [lineType](Spectrum& spectrum, const Project& project) {
                    return addLineTypeLines(spectrum, lineType, project, ReportingLevel::debug);
                },
                "Failed to add " + (lineType ? lineType->formula() : std::string("?")) + " to spectrum", finished);
        },
        std::move(done));
}

// ---- Filters and single lines ----------------------------------------------------------------------------

void VelorametricsViewModel::setRemovedClusters(const std::vector<platform::UUID>& removedClusters) {
    enqueue(
        [self = shared_from_this(), removedClusters](Done finished) {
            // Must be set before the loop, since shouldBeSelected() is given the project. The loop
            // replaces the selection of every row, whatever it was before.
            self->project_->removedClusters = removedClusters;
            for (auto& row : self->rows_)
                row.isSelected = row.line.shouldBeSelected(self->spectrum_.get(), self->project_.get());
            self->publishRows();
            self->setFiltering(true);
            self->present();
            finished();
        },
        {});
}

void VelorametricsViewModel::alignClusterType(Done done) {
    enqueue([self = shared_from_this()](Done finished) { self->runAlignClusterType(finished); }, std::move(done));
}

void VelorametricsViewModel::runAlignClusterType(Done done) {
    // With no row selected this is a no-op that still calls done(). The check comes before
    // isProcessing is sent, so the busy state does not flicker.
    const auto index = selectedRowIndex();
    if (!index) {
        done();
        return;
    }
    // A copy, since the table can change while the worker runs; the completion handler uses its
    // list of isotopologues again.
    const Line selected = rows_[*index].line;
    isProcessing.send(true);
    // Ids that have no row in the table are skipped, so the group can be smaller than the list, or
    // empty. align() then returns it unchanged.
    std::vector<Line> group;
    for (const auto& id : selected.isotopologues)
        if (const auto* row = rowWithID(id)) group.push_back(row->line);
    auto self = shared_from_this();
    platform::startTask(platform::workerExecutor(), [group] { return align(group); })
        .onCompletion([self, selected, done](const platform::TaskResult<Alignment>& result) {
            // The worker had copies of the lines, so after a failure the rows and the spectrum's
            // lines are as they were.
            if (!result.succeeded()) {
                self->reportFailure("Failed to align cluster type", result.error());
                done();
                return;
            }
            const Alignment& alignment = result.value();
            if (alignment.retyped) {
                self->projectDidChange_ = true;
                chemistry::LineType::clearReferenceTypes();
                // Without this the new types would exist in the table alone, and the spectrum's
                // lines would keep the old ones.
                if (self->spectrum_) writeEdits(*self->spectrum_, alignment.group);
            }
            // Rows are found by id again, because positions may have changed since the group was
            // collected. Lines whose row has disappeared are passed over.
            for (const auto& line : alignment.group)
                if (auto* row = self->rowWithID(line.id)) row->line = line;
            // A second loop after all lines are in place: both flags are computed from the row's
            // new line, not from the one it replaced.
            for (const auto& id : selected.isotopologues)
                if (auto* row = self->rowWithID(id)) {
                    row->isIgnored = row->line.shouldBeIgnored(self->spectrum_.get(), self->project_.get());
                    row->isSelected = row->line.shouldBeSelected(self->spectrum_.get(), self->project_.get());
                    row->update(std::nullopt, std::nullopt);
                }
            self->publishRows();
            self->present();
            self->isProcessing.send(false);
            done();
        });
}

void VelorametricsViewModel::updateSelectedLine() {
    enqueue(
        [self = shared_from_this()](Done finished) {
            const auto index = self->selectedRowIndex();
            if (!index) {
                finished();
                return;
            }
            // The update works on a copy, so a throw from it leaves the row and the spectrum
            // unchanged.
            Line line = self->rows_[*index].line;
            try {
                line.updateShapeParameters(*self->project_);
            } catch (...) {
                self->reportFailure("Failed to Update Line!", std::current_exception());
                finished();
                return;
            }
            // This reference and the index hold only until the rows are sorted at the end;
            // everything that uses them has to come before that.
            LineTableRow& row = self->rows_[*index];
            row.line = line;
            // The new shape belongs to the spectrum too, so that it is saved and drawn.
            if (self->spectrum_) writeEdits(*self->spectrum_, {line});
            // Comes after the line was written into the spectrum and before the flags and the area
            // are read below, so these rest on the updated spectrum.
            for (const auto& spectrum : self->project_->spectra()) spectrum->update();
            const Spectrum* spectrum = self->spectrum_.get();
            row.isIgnored = row.line.shouldBeIgnored(spectrum, self->project_.get());
            row.isSelected = row.line.shouldBeSelected(spectrum, self->project_.get());
            row.update(spectrum ? spectrum->area : 0.0, std::nullopt);
            // Stored before sorting, after which the reference would name whatever row has moved
            // to that position.
            self->selectedRow_ = row;
            self->present();
            self->sortRowsInPlace();
            finished();
        },
        {});
}

void VelorametricsViewModel::clearSpectrum() {
    enqueue(
        [self = shared_from_this()](Done finished) {
            // The table is emptied even when no spectrum is loaded.
            self->setRows({});
            if (self->spectrum_) {
                // The lines go together with the two values belonging to them; otherwise a
                // spectrum without lines could still report an area and an amplitude.
                self->spectrum_->setLines({});
                self->spectrum_->area = 0;
                self->spectrum_->largestLineAmplitude = 0;
            }
            self->projectDidChange_ = true;
            self->present();
            finished();
        },
        {});
}

// ---- The line editor -------------------------------------------------------------------------------------

std::optional<LineEditorRequest> VelorametricsViewModel::makeLineEditor(const LineTableRow& row) {
    // The editor works on a line of the loaded spectrum; without one there is nothing to edit.
    if (!spectrum_) return std::nullopt;
    LineEditorRequest request;
    // The editor works on its own copy. The table is changed by runEdit(), once the edited line
    // has come back.
    request.line = Line::copying(row.line);
    request.spectrum = spectrum_;
    request.project = project_;
    // The row is captured by value and later found by its id, so sorting the table while the
    // editor is open does no harm. An empty result means that nothing is edited.
    request.onDismiss = [weak = weak_from_this(), row](const std::optional<Line>& edited) {
        auto self = weak.lock();
        if (!self || !edited) return;
        platform::mainQueue()->execute([self, row, line = *edited] { self->edit(row, line); });
    };
    return request;
}

void VelorametricsViewModel::edit(const LineTableRow& row, const Line& line, Done done) {
    enqueue([self = shared_from_this(), row, line](Done finished) { self->runEdit(row, line, finished); },
            std::move(done));
}

void VelorametricsViewModel::runEdit(const LineTableRow& editedRow, const Line& returned, Done done) {
    // A function and not a string, so that the type is looked up just when a failure has to be
    // reported.
    const auto title = [&] {
        const auto type = storedLineType(returned.lineTypeUUID);
        return "Failed to edit " + (type ? type->formula() : std::string("???"));
    };
    // The ratio is what all isotopologues share. An edited area of 30 at abundance 0.6 gives 50,
    // and an isotopologue with abundance 0.3 then gets the area 0.3 × 50 = 15. A zero abundance
    // yields infinity or NaN, which the check below turns away before anything is changed.
    const double ratio = returned.area / returned.abundance;
    // Area ÷ abundance is the species' area that the group shares; without it nothing is changed.
    if (returned.abundance == 0 || !std::isfinite(ratio)) {
        reportFailure(title(), std::make_exception_ptr(ProjectError(
                                   ProjectError::ErrorType::unknownError,
                                   "The line's abundance is 0, so its area cannot be shared among its isotopologues.",
                                   std::string("edit"))));
        done();
        return;
    }
    isProcessing.send(true);
    projectDidChange_ = true;

    // Ids of the rows whose lines go back into the spectrum. An id may appear twice, which does
    // not matter because the list is only searched for membership.
    std::vector<platform::UUID> touched;
    // Empty when the edited row has left the table. Type and name are then not applied, but
    // related rows still get the shape and area below.
    const auto rowIndex = [&]() -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].id() == editedRow.id()) return i;
        return std::nullopt;
    }();
    if (rowIndex) {
        Line& line = rows_[*rowIndex].line;
        bool rename = false;
        // A new type always triggers the renaming, even if the molecule's name is the same;
        // otherwise a changed name is needed. The old type's mass is dropped so that it is not
        // kept for the new type.
        if (line.lineTypeUUID != returned.lineTypeUUID) {
            line.lineTypeUUID = returned.lineTypeUUID;
            line.typeMass.reset();
            rename = true;
        } else if (line.molecule != returned.molecule) {
            rename = true;
        }
        touched.push_back(line.id);
        // The returned positions are turned into ids at once. That is valid because the rows are
        // not sorted in between.
        if (rename)
            for (const auto i : renameMolecule(returned.molecule, *rowIndex)) touched.push_back(rows_[i].id());
    }

    // Looks in each row's own list of isotopologues for the edited line, in addition to matching
    // the line itself.
    const auto isRelated = [&](const LineTableRow& row) {
        return row.id() == returned.id || contains(row.line.isotopologues, returned.id);
    };
    for (auto& row : rows_) {
        if (!isRelated(row)) continue;
        Line& line = row.line;
        line.shapeModel = returned.shapeModel;
        line.shapeParameter = returned.shapeParameter;
        line.ionRetentionTime = returned.ionRetentionTime;
        line.ionDecayTime = returned.ionDecayTime;
        line.ionRetentionTimeMinus = returned.ionRetentionTimeMinus;
        line.ionDecayTimeMinus = returned.ionDecayTimeMinus;
        line.mixing = returned.mixing;
        // Each line keeps its own abundance and takes the shared ratio, so the areas within the
        // group stay proportional to the abundances.
        line.area = line.abundance * ratio;
        // Strictly greater: with a minimum of 0.01, a line of area 0.01 is deselected and one of
        // 0.02 selected.
        row.isSelected = project_->minimumAbundance < line.area;
        touched.push_back(line.id);
    }
    if (logsLines(preferences_->reportingLevel()))
        for (const auto& row : rows_)
            if (isRelated(row)) {
                const auto type = storedLineType(row.line.lineTypeUUID);
                viewModelLogger().debug("{}: {} rel. Area: {:f}", row.line.molecule,
                                        type ? type->formula() : std::string("???"), row.line.area);
            }

    if (spectrum_) {
        // Gathered after all changes, so that each line is written in its final state. Rows that
        // were merely renamed are included through touched, though they need not be related to the
        // edited line.
        std::vector<Line> edited;
        for (const auto& row : rows_)
            if (contains(touched, row.id())) edited.push_back(row.line);
        writeEdits(*spectrum_, edited);
    }
    // The order matters: the spectra are updated after the edits reached them, and the area is
    // read after that. All rows are then updated, not just the edited ones, because each is given
    // this area.
    for (const auto& spectrum : project_->spectra()) spectrum->update();
    const double area = spectrum_ ? spectrum_->area : 0.0;
    for (auto& row : rows_) row.update(area, std::nullopt);
    publishRows();
    // Sent after the rows are published, so that a receiver looks the id up in the new table.
    selectedRowID.send(editedRow.id());
    refreshPlot();
    isProcessing.send(false);
    done();
}

// Returns the positions of the changed rows. With the names A, A, B, renaming row 0 to C changes
// rows 0 and 1 and returns {0, 1}. rowIndex must be a valid position; it is not checked.
std::vector<std::size_t> VelorametricsViewModel::renameMolecule(const std::string& molecule, std::size_t rowIndex) {
    Line& line = rows_[rowIndex].line;
    // An empty name does not stand for a common molecule. Without this case, all unnamed rows
    // would match one another and be renamed together.
    if (line.molecule.empty()) {
        line.molecule = molecule;
        return {rowIndex};
    }
    // Has to be a copy: the loop overwrites the name of this very row, and a reference would then
    // compare the later rows with the new name.
    const std::string old = line.molecule;
    std::vector<std::size_t> renamed;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].line.molecule == old) {
            rows_[i].line.molecule = molecule;
            renamed.push_back(i);
        }
    return renamed;
}

// ---- Mass resolution and drift length ----------------------------------------------------------------------

MassResolutionRequest VelorametricsViewModel::makeMassResolutionView(const LineTableRow& row) {
    MassResolutionRequest request;
    request.line = Line::copying(row.line);
    request.project = project_;
    // Closing the sheet without a length arrives in setDriftLength() as an empty value, which ends
    // there without a change.
    request.onDismiss = [weak = weak_from_this()](std::optional<double> meters) {
        if (auto self = weak.lock()) platform::mainQueue()->execute([self, meters] { self->setDriftLength(meters); });
    };
    return request;
}

void VelorametricsViewModel::setDriftLength(std::optional<double> meters, Done done) {
    enqueue(
        [self = shared_from_this(), meters](Done finished) {
            if (!meters) {
                finished();
                return;
            }
            // The sheet hands back only usable lengths; anything else would spoil every time of
            // flight derived from the spectrometer.
            if (!std::isfinite(*meters) || *meters <= 0.0) {
                // The finiteness test is needed besides the comparison, because NaN <= 0 is false
                // and would pass. A refused length is logged without an alert, and no refit is
                // started.
                viewModelLogger().error("drift length {} refused: not finite and > 0", *meters);
                finished();
                return;
            }
            // An instrument without an entry, or with a null one, is passed over and no entry is
            // created for it.
            const auto& spectrometers = self->project_->spectrometers;
            if (const auto it = spectrometers.find(self->project_->instrument); it != spectrometers.end() && it->second)
                it->second->driftLength = customunits::measurement::meters(*meters);
            viewModelLogger().info("new drift length: {:f}", *meters);
            // The length must be stored before this, as the refit works with the project's
            // spectrometer. finished is called when the refit is over.
            self->runUpdateLines(finished);
        },
        std::move(done));
}

// ---- PDF export ------------------------------------------------------------------------------------------

void VelorametricsViewModel::savePDF(const std::filesystem::path& url,
                                     const std::shared_ptr<SpectrumPlotExportView>& plotView) {
    // Captures nothing and takes the view model as an argument, so it can be copied into the
    // nested callbacks. It ends the busy state through reportFailure().
    const auto fail = [](const std::shared_ptr<VelorametricsViewModel>& self, const std::string& reason) {
        self->reportFailure("Failed to write PDF", std::make_exception_ptr(platform::Error(reason)));
    };
    auto self = shared_from_this();
    if (!plotView) {
        fail(self, "No spectrum plot is shown.");
        return;
    }
    // The plot view is captured and so stays alive until the export is finished. From here on each
    // way out has to end the busy state, by an alert or by the last line.
    platform::mainQueue()->execute([self, url, plotView, fail] {
        self->isProcessing.send(true);
        self->makePlotData(
            dataplot::PlotTheme::white, {},
            [self, url, plotView, fail](const platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>& result) {
                // A cancelled task is told apart first and gets a message of its own; the other
                // failures pass on the task's error.
                if (!result.succeeded()) {
                    if (result.wasCancelled())
                        fail(self, "The plot was cancelled.");
                    else
                        self->reportFailure("Failed to write PDF", result.error());
                    return;
                }
                // Success with a null pointer is a separate case and has to be caught before the
                // data is dereferenced for drawing.
                if (!result.value()) {
                    fail(self, "There is nothing to plot: no spectrum is loaded or the mass range is empty.");
                    return;
                }
                // The PDF is drawn completely in memory first. If that fails, the target file has
                // not been touched.
                const auto data = plotView->pdfData(*result.value());
                if (!data) {
                    fail(self, "The plot could not be drawn as PDF.");
                    return;
                }
                // The exception is caught inside the callback, so a failed write becomes an alert
                // and the busy state ends.
                try {
                    platform::writeFileAtomically(url, *data);
                } catch (...) {
                    self->reportFailure("Failed to write PDF", std::current_exception());
                    return;
                }
                self->isProcessing.send(false);
            });
    });
}

} // namespace velorametrics

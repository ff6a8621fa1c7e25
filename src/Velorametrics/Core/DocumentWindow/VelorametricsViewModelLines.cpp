// The line operations of the main view model, the mass resolution sheet and the PDF export.

#include <algorithm>
#include <cmath>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Files.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectError.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/Spectra/SpectrumIsotopologues.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotRequests.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumRows.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModelDetail.hpp"

namespace velorametrics {

using detail::sameSpectrum;
using detail::viewModelLogger;

namespace {

bool contains(const std::vector<platform::UUID>& ids, const platform::UUID& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// The per-line debug entries are written unless the setting asks for less (info and above).
bool logsLines(ReportingLevel level) { return reportsAtLeast(level, ReportingLevel::debug); }

// What `align` hands back: the group in the order it was given, and whether it went through the
// re-typing at all. `retyped` is also true when every line already had the reference type; false
// tells `runAlignClusterType` that there is nothing to store in the spectrum.
struct Alignment {
    std::vector<Line> group;
    bool retyped = false;
};

/// Gives the group's lines whose types are not the most abundant one that type's cluster ion,
/// stores those types in the reference database and re-types the lines with them. Works on the
/// copies given; throws the database's error.
Alignment align(std::vector<Line> group) {
    std::vector<std::pair<std::size_t, chemistry::LineType>> pairs;
    for (std::size_t i = 0; i < group.size(); ++i)
        if (auto type = storedLineType(group[i].lineTypeUUID)) pairs.emplace_back(i, std::move(*type));
    if (pairs.empty()) return {std::move(group), false};
    // The comparison is strict, so the first of several equally abundant types stays the
    // reference. Abundances 0.2, 0.7, 0.7 pick the second pair, not the third. The pointer goes
    // into `pairs`, which must not grow while it is in use.
    const auto* reference = &pairs.front();
    for (const auto& pair : pairs)
        if (pair.second.abundance > reference->second.abundance) reference = &pair;
    // A reference type without a cluster ion has nothing to pass on. The group goes back as it
    // came, before anything is written to the database.
    if (!reference->second.clusterIon) return {std::move(group), false};
    const chemistry::LineType referenceType = reference->second;
    for (const auto& [position, type] : pairs) {
        if (type.uuid == referenceType.uuid) continue;
        // Looked up again: a type gone from the database meanwhile leaves its line as it is.
        auto current = storedLineType(group[position].lineTypeUUID);
        if (!current) continue;
        // Only the cluster ion is taken over; the other fields of the type stay as they were just
        // read from the database. The line is re-typed on the copy in `group`, and the spectrum
        // sees it later, when `runAlignClusterType` applies its edit.
        current->clusterIon = referenceType.clusterIon;
        group[position].setLineType(current);
        const auto database = chemistry::LineType::appDatabase();
        if (!database) throw referencedatabase::ReferenceDatabaseError::noDataBaseConnection();
        chemistry::saveLineType(*database, *current);
    }
    return {std::move(group), true};
}

} // namespace

// Common end of a failed operation. The alert is stored before `presentAlert` is sent, since an
// observer of that flag reads `alert()` and would otherwise find the previous one. It also ends
// the busy state, so callers need not do that themselves, but they still have to call their
// completion.
void VelorametricsViewModel::reportFailure(const std::string& title, const std::exception_ptr& error) {
    isProcessing.send(false);
    alert_ = VelorametricsAlert(title, error);
    presentAlert.send(true);
}

// Takes over rows that were built on a worker for lines the spectrum has just adopted. The
// spectrum must hold those lines before this is called, because every row, old and new, is
// refreshed from it here.
void VelorametricsViewModel::appendRows(std::vector<LineTableRow> added) {
    table_->rows_.insert(table_->rows_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    // Every row shows its line as the spectrum holds it now.
    if (spectrum_) refreshRows(*spectrum_, table_->rows_);
    // Sorting comes after the refresh so that the order follows the refreshed values, and before
    // the plot request so that the plot is asked for with the final rows. The last line ends the
    // busy state that `runAddLines` began.
    table_->sortRowsInPlace();
    refreshPlot();
    projectDidChange_ = true;
    isProcessing.send(false);
}

// ---- Refits -----------------------------------------------------------------------------------------

void VelorametricsViewModel::updateLines(Done done) {
    // The operation receives the view model as an argument instead of capturing it, so a waiting
    // entry does not keep it alive. `finished` has to be called once on every path through the
    // operation, including the early returns.
    enqueue([](VelorametricsViewModel& self, Done finished) { self.runUpdateLines(std::move(finished)); },
            std::move(done));
}

void VelorametricsViewModel::runUpdateLines(Done done) {
    // A refit with the settings as they are: no `prepare` to change the snapshots and no `settle`
    // to change the project. If the refit fails or comes too late, nothing is changed.
    runRefit("Update Lines", nullptr, nullptr, "Failed to Update Lines!", std::move(done));
}

// Shared path of the operations that refit every line. `prepare` puts the new settings on the
// snapshots the worker computes with, and `settle` puts the same settings on the real project
// inside the edit. Without a spectrum, after a failed refit or when the spectrum changed
// meanwhile, only `settle` is applied; otherwise settings and lines go into one undoable step.
// `name` is that step's name.
void VelorametricsViewModel::runRefit(std::string name, std::function<void(Spectrum&, Project&)> prepare,
                                      std::function<void(Project&)> settle, std::string failureTitle, Done done) {
    isProcessing.send(true);
    // Settings alone change the project, not a spectrum.
    const auto applySettings = [name, settle](VelorametricsViewModel& self, const std::string& title) {
        // Does nothing without `settle`, which keeps empty steps out of the history. It captures
        // copies and gets the view model passed in, because it is also called from the completion,
        // long after `runRefit` has returned.
        if (settle) self.applyEdit({name, ProjectStatus::Kind::projectDidChange, {}, true, settle}, title);
    };
    const auto target = currentTarget();
    if (!target) {
        // With no spectrum loaded there is nothing to refit, but a setting such as the drift
        // length must still reach the project.
        applySettings(*this, failureTitle);
        refreshPlot();
        isProcessing.send(false);
        done();
        return;
    }
    // The refit reads a snapshot of the spectrum and of the project with the settings it is for.
    auto snapshot = target->spectrum->snapshot();
    // The worker gets its own project, so the main thread can go on changing the real one.
    // `prepare` runs here, before the background work starts, and so never touches the snapshots
    // while the worker uses them.
    auto project = project_->copy(true);
    if (prepare) prepare(*snapshot, *project);
    runInBackground(
        [snapshot, project] {
            snapshot->updateShapeParameters(*project);
            return snapshot;
        },
        [target = *target, name, settle, failureTitle, applySettings,
         done](VelorametricsViewModel& self, const platform::TaskResult<std::shared_ptr<Spectrum>>& result) {
            if (!result.succeeded()) {
                // The settings the user chose stay, also when the lines cannot follow them.
                applySettings(self, failureTitle);
                // Comes after the settings are applied, so the alert shown last is the one about
                // the refit.
                self.reportFailure(failureTitle, result.error());
                done();
                return;
            }
            // `adopt` replaces the spectrum's state with the computed one, so adopting a result
            // based on an older revision would overwrite whatever changed since. The settings do
            // not depend on that revision and are still applied.
            if (!target.isIntact()) {
                viewModelLogger().debug("spectrum {} changed during the refit; its result is dropped",
                                        target.spectrum->id().uuidString());
                applySettings(self, failureTitle);
            } else {
                const auto& computed = result.value();
                // Settings and refitted lines share one step, so a single undo takes back both.
                // The change captures by reference and therefore has to run before `applyEdit`
                // returns; it must not be stored for later as it stands.
                self.applyEdit({name, ProjectStatus::Kind::linesDidChange, {target.spectrum}, static_cast<bool>(settle),
                                [&](Project& project) {
                                    if (settle) settle(project);
                                    target.spectrum->adopt(*computed);
                                }},
                               failureTitle);
                // Another spectrum may have been loaded while the worker ran. The edit still
                // belongs to the one it was computed from, but the table then shows other rows,
                // which must not be refreshed from it.
                if (sameSpectrum(self.spectrum_, target.spectrum)) {
                    // The line copies are renewed first, because the ignore and display flags are
                    // worked out from `row.line`. The area passed to `update` is the one the
                    // spectrum has after adopting the result. The rows are published once, after
                    // the last of them is complete.
                    refreshRows(*target.spectrum, self.table_->rows_);
                    const Spectrum* spectrum = target.spectrum.get();
                    for (auto& row : self.table_->rows_) {
                        row.isIgnored = row.line.shouldBeIgnored(spectrum, self.project_.get());
                        row.isSelected = row.line.shouldBeSelected(spectrum, self.project_.get());
                        row.update(spectrum->area, std::nullopt);
                    }
                    self.table_->publishRows();
                }
            }
            self.refreshPlot();
            self.isProcessing.send(false);
            done();
        });
}

// Changes the shape model of the lines in the snapshot only; the new model reaches the spectrum
// together with its refitted parameters when the result is adopted. A failed or outdated refit
// therefore leaves no line with a new model and old parameters. `settle` is null because the
// project's own settings stay the same.
void VelorametricsViewModel::assignDefaultLineShape(Done done) {
    enqueue(
        [](VelorametricsViewModel& self, Done finished) {
            self.runRefit(
                "Assign Default Line Shape",
                [](Spectrum& spectrum, Project& project) {
                    const auto model = project.defaultLineProfile;
                    spectrum.modifyLines([&](std::vector<Line>& lines) {
                        for (auto& line : lines) line.shapeModel = model;
                    });
                },
                nullptr, "Failed to Update Lines!", std::move(finished));
        },
        std::move(done));
}

// ---- Adding lines -------------------------------------------------------------------------------------

void VelorametricsViewModel::runAddLines(std::string name, AddLines add, std::string failureTitle, Done done) {
    // Shared path for adding lines: `add` changes a snapshot on the worker and returns the lines
    // to show, and the spectrum then adopts that snapshot in one named step. With no spectrum
    // loaded it ends quietly, without an alert.
    isProcessing.send(true);
    const auto target = currentTarget();
    if (!target) {
        isProcessing.send(false);
        done();
        return;
    }
    // The extended snapshot and the rows of the new lines travel together, so rows are never
    // appended for lines the spectrum did not adopt.
    struct Added {
        std::shared_ptr<Spectrum> spectrum;
        std::vector<LineTableRow> rows;
    };
    runInBackground(
        [snapshot = target->spectrum->snapshot(), project = project_->copy(true), add = std::move(add)] {
            // The lines are added before the rows are built, since `makeRows` reads the snapshot
            // that must already hold them. Both steps use copies, so the main thread stays free
            // and a thrown error leaves the real spectrum as it was.
            const auto lines = add(*snapshot, *project);
            return Added{snapshot, makeRows(*snapshot, lines, *project)};
        },
        [target = *target, name, failureTitle, done](VelorametricsViewModel& self,
                                                     const platform::TaskResult<Added>& result) {
            if (!result.succeeded()) {
                self.reportFailure(failureTitle, result.error());
                done();
                return;
            }
            // Unlike a refit there are no settings to keep here, so an outdated result is dropped
            // as a whole: no edit, no rows and no alert.
            if (!target.isIntact()) {
                viewModelLogger().debug("spectrum {} changed while lines were added; they are dropped",
                                        target.spectrum->id().uuidString());
                self.isProcessing.send(false);
                done();
                return;
            }
            const auto& added = result.value();
            // Adopting the snapshot comes before `appendRows`, which reads the spectrum again for
            // every row.
            self.applyEdit({name, ProjectStatus::Kind::linesDidChange, {target.spectrum}, false,
                            [&](Project&) { target.spectrum->adopt(*added.spectrum); }},
                           failureTitle);
            self.projectDidChange_ = true;
            // `appendRows` ends the busy state itself. When the window has moved on to another
            // spectrum no rows are added, so the busy state has to be ended here.
            if (sameSpectrum(self.spectrum_, target.spectrum)) {
                self.appendRows(added.rows);
            } else {
                self.isProcessing.send(false);
            }
            done();
        });
}

void VelorametricsViewModel::addIsotopologues(Done done) {
    enqueue(
        [](VelorametricsViewModel& self, Done finished) {
            // The level is read on the main thread and captured by value, so the worker does not
            // touch the preferences.
            const auto level = self.preferences_->reportingLevel();
            self.runAddLines("Add Isotopologues",
                             [level](Spectrum& spectrum, const Project& project) {
                                 return extractIsotopologueLines(spectrum, project, level);
                             },
                             "Failed to add isotopologues!", std::move(finished));
        },
        std::move(done));
}

void VelorametricsViewModel::addIsotopologuesOfRow(const std::optional<platform::UUID>& rowID, Done done) {
    enqueue(
        [rowID](VelorametricsViewModel& self, Done finished) {
            std::optional<LineTableRow> row;
            // Only rows that pass the current filter are searched, at the time the operation
            // starts and not when it was requested. The row is copied because the work outlives
            // this loop and the table may change under it. No id, or one that is not visible, ends
            // the operation without a change.
            if (rowID)
                for (const auto& visible : self.table_->filteredRows())
                    if (visible.id() == *rowID) {
                        row = visible;
                        break;
                    }
            if (!row) {
                finished();
                return;
            }
            // The row's own type is in the spectrum already: its missing isotopologues are added.
            self.runAddLines(
                "Add Isotopologues",
                [line = row->line](Spectrum& spectrum, const Project& project) {
                    // The snapshot's own line is preferred to the copy in the row, which may be
                    // older. The row's copy is the fallback when the snapshot holds no line of
                    // that id.
                    const auto lines = spectrum.lines();
                    const auto index = indexOf(lines, line.id);
                    return addIsotopologueLinesOf(spectrum, index ? lines[*index] : line, project, ReportingLevel::debug);
                },
                "Failed to add isotopologues!", std::move(finished));
        },
        std::move(done));
}

// Builds what the selection sheet needs and ties its answer back to `addLineType`. Nothing is
// changed until the sheet is dismissed.
LineTypeSelectionRequest VelorametricsViewModel::presentLineTypeSelection() {
    LineTypeSelectionRequest request;
    request.lineTypeLibrary = project_->lineCatalogUUID;
    request.noUndefinedLineType = true;
    request.ionType = project_->ionType;
    std::vector<chemistry::LineType> excluded;
    // Goes over all rows, not just the filtered ones, so a type hidden by a filter or search is
    // still kept from being offered a second time. Rows whose type is not stored contribute
    // nothing to the list.
    for (const auto& row : table_->rows_)
        if (auto type = storedLineType(row.line.lineTypeUUID)) excluded.push_back(std::move(*type));
    request.excludedTypes = std::move(excluded);
    request.minimumIsotopologueAbundance = 0.02;
    request.title = "Add Line";
    // The sheet may outlive the window, so it holds the view model weakly. The pointer is checked
    // again inside the queued call, because the view model can go away between the dismissal and
    // that call.
    request.onDismiss = [weak = weak_from_this()](const std::optional<chemistry::LineType>& type) {
        if (!weak.lock()) return;
        platform::mainQueue()->execute([weak, type] {
            if (auto self = weak.lock()) self->addLineType(type);
        });
    };
    return request;
}

// A type of none is not filtered out here but passed on to `addLineTypeLines`; the failure title
// then shows "?" in place of a formula.
void VelorametricsViewModel::addLineType(const std::optional<chemistry::LineType>& lineType, Done done) {
    enqueue(
        [lineType](VelorametricsViewModel& self, Done finished) {
            self.runAddLines(
                "Add Line",
                [lineType](Spectrum& spectrum, const Project& project) {
                    return addLineTypeLines(spectrum, lineType, project, ReportingLevel::debug);
                },
                "Failed to add " + (lineType ? lineType->formula() : std::string("?")) + " to spectrum",
                std::move(finished));
        },
        std::move(done));
}

// ---- Filters and single lines ----------------------------------------------------------------------------

void VelorametricsViewModel::setRemovedClusters(const std::vector<platform::UUID>& removedClusters) {
    // The given list replaces the stored one and is not merged with it, so callers pass every
    // cluster that is to be removed. The project is changed first because the display flags are
    // worked out against it right afterwards; filtering is then switched on so that the choice
    // shows in the table.
    enqueue(
        [removedClusters](VelorametricsViewModel& self, Done finished) {
            self.applyEdit({"Filter Clusters", ProjectStatus::Kind::projectDidChange, {}, true,
                            [&](Project& project) { project.removedClusters = removedClusters; }},
                           "Failed to filter clusters");
            for (auto& row : self.table_->rows_)
                row.isSelected = row.line.shouldBeSelected(self.spectrum_.get(), self.project_.get());
            self.table_->publishRows();
            self.setFiltering(true);
            self.present();
            finished();
        },
        {});
}

void VelorametricsViewModel::alignClusterType(Done done) {
    enqueue([](VelorametricsViewModel& self, Done finished) { self.runAlignClusterType(std::move(finished)); },
            std::move(done));
}

void VelorametricsViewModel::runAlignClusterType(Done done) {
    // Needs both a selected row and a loaded spectrum; without either it ends before the busy
    // state is set.
    const auto index = table_->selectedRowIndex();
    const auto target = currentTarget();
    if (!index || !target) {
        done();
        return;
    }
    // A copy, because the completion needs the isotopologue list later, when the selection may
    // have moved and the rows may have been rebuilt.
    const Line selected = table_->rows_[*index].line;
    isProcessing.send(true);
    // The group as the spectrum holds it, in the order of the selected line's list.
    std::vector<Line> group;
    const auto lines = target->spectrum->lines();
    // The group is made of the ids in the selected line's list. Ids that the spectrum does not
    // hold are left out, so the group can be shorter than the list, or empty, in which case
    // `align` returns without re-typing.
    for (const auto& id : selected.isotopologues)
        if (const auto found = indexOf(lines, id)) group.push_back(lines[*found]);
    runInBackground(
        [group] { return align(group); },
        [target = *target, selected, done](VelorametricsViewModel& self, const platform::TaskResult<Alignment>& result) {
            if (!result.succeeded()) {
                self.reportFailure("Failed to align cluster type", result.error());
                done();
                return;
            }
            // Three outcomes meet here: nothing was re-typed, the types changed and the spectrum
            // can take them, or the types changed but the spectrum moved on. Only the second one
            // makes an edit; the rows are refreshed in all three if the spectrum is still the
            // loaded one.
            const Alignment& alignment = result.value();
            if (alignment.retyped) {
                // The types in the reference database have changed whatever the spectrum did.
                chemistry::LineType::clearReferenceTypes();
                if (target.isIntact()) {
                    self.projectDidChange_ = true;
                    self.applyEdit({"Align Cluster Type", ProjectStatus::Kind::linesDidChange, {target.spectrum}, false,
                                    [&](Project&) {
                                        target.spectrum->modifyLines([&](std::vector<Line>& lines) {
                                            // Lines are matched by id and not by position, since
                                            // the group is only a part of the spectrum in its own
                                            // order. Just the type and its mass are taken over;
                                            // shape and area of each line stay as they are.
                                            for (auto& line : lines)
                                                for (const auto& aligned : alignment.group)
                                                    if (aligned.id == line.id) {
                                                        line.lineTypeUUID = aligned.lineTypeUUID;
                                                        line.typeMass = aligned.typeMass;
                                                    }
                                        });
                                    }},
                                   "Failed to align cluster type");
                } else {
                    viewModelLogger().debug("spectrum {} changed during the alignment; its lines are left",
                                            target.spectrum->id().uuidString());
                }
            }
            if (sameSpectrum(self.spectrum_, target.spectrum)) {
                refreshRows(*target.spectrum, self.table_->rows_);
                // Flags and derived values are renewed for the rows of the group alone. A listed
                // line without a row gives no pointer and is skipped.
                for (const auto& id : selected.isotopologues)
                    if (auto* row = self.table_->rowWithID(id)) {
                        row->isIgnored = row->line.shouldBeIgnored(self.spectrum_.get(), self.project_.get());
                        row->isSelected = row->line.shouldBeSelected(self.spectrum_.get(), self.project_.get());
                        row->update(std::nullopt, std::nullopt);
                    }
                self.table_->publishRows();
            }
            self.present();
            self.isProcessing.send(false);
            done();
        });
}

// Refits one line directly on the main thread, so no snapshot or revision check is needed: nothing
// else can change the spectrum between reading the line and storing it.
void VelorametricsViewModel::updateSelectedLine() {
    enqueue(
        [](VelorametricsViewModel& self, Done finished) {
            const auto index = self.table_->selectedRowIndex();
            if (!index) {
                finished();
                return;
            }
            const auto spectrum = self.spectrum_;
            const auto lines = spectrum ? spectrum->lines() : std::vector<Line>{};
            const auto stored = indexOf(lines, self.table_->rows_[*index].id());
            // Starts from the spectrum's current line, or from the row's copy when the spectrum no
            // longer holds it or none is loaded. `line` is a separate copy, so a refit that throws
            // leaves both the spectrum and the row untouched.
            Line line = stored ? lines[*stored] : self.table_->rows_[*index].line;
            try {
                line.updateShapeParameters(*self.project_);
            } catch (...) {
                self.reportFailure("Failed to Update Line!", std::current_exception());
                finished();
                return;
            }
            // Only the fitted shape parameter is written back, to the line of the same id, and
            // `update` follows once the lines have changed. Without a spectrum there is no edit,
            // and only the row shows the new fit.
            if (spectrum)
                self.applyEdit({"Update Line", ProjectStatus::Kind::linesDidChange, {spectrum}, false,
                                [&](Project&) {
                                    spectrum->modifyLines([&](std::vector<Line>& all) {
                                        for (auto& each : all)
                                            if (each.id == line.id) each.shapeParameter = line.shapeParameter;
                                    });
                                    spectrum->update();
                                }},
                               "Failed to Update Line!");
            // `row` refers into `rows_`, so nothing may reorder or resize the rows while it is in
            // use. That is why sorting is the last step: afterwards the same place could hold
            // another line's row.
            LineTableRow& row = self.table_->rows_[*index];
            row.line = line;
            if (spectrum) refreshRows(*spectrum, self.table_->rows_);
            const Spectrum* loaded = spectrum.get();
            row.isIgnored = row.line.shouldBeIgnored(loaded, self.project_.get());
            row.isSelected = row.line.shouldBeSelected(loaded, self.project_.get());
            row.update(loaded ? loaded->area : 0.0, std::nullopt);
            // `selectedRow_` takes a copy of the row, so it is set only after the flags and
            // derived values are final.
            self.table_->selectedRow_ = row;
            self.present();
            self.table_->sortRowsInPlace();
            finished();
        },
        {});
}

void VelorametricsViewModel::clearSpectrum() {
    enqueue(
        [](VelorametricsViewModel& self, Done finished) {
            // The lines are emptied through the history, so clearing is an undoable step. The
            // table is emptied in either case, also when no spectrum is loaded.
            if (const auto spectrum = self.spectrum_)
                self.applyEdit({"Clear Spectrum", ProjectStatus::Kind::linesDidChange, {spectrum}, false,
                                [&](Project&) {
                                    spectrum->setLines({});
                                    spectrum->update();
                                }},
                               "Failed to clear the spectrum");
            self.table_->setRows({});
            self.projectDidChange_ = true;
            self.present();
            finished();
        },
        {});
}

// ---- The line editor -------------------------------------------------------------------------------------

std::optional<LineEditorRequest> VelorametricsViewModel::makeLineEditor(const LineTableRow& row) {
    // The editor works on a line of the loaded spectrum; without one there is nothing to edit.
    if (!spectrum_) return std::nullopt;
    // The editor gets a copy of the line, so its changes reach the spectrum only through `edit`.
    // Dismissing it without a line changes nothing. The row is captured by value because the table
    // may be rebuilt while the editor is open.
    LineEditorRequest request;
    request.line = Line::copying(row.line);
    request.spectrum = spectrum_;
    request.project = project_;
    request.onDismiss = [weak = weak_from_this(), row](const std::optional<Line>& edited) {
        if (!edited || !weak.lock()) return;
        platform::mainQueue()->execute([weak, row, line = *edited] {
            if (auto self = weak.lock()) self->edit(row, line);
        });
    };
    return request;
}

void VelorametricsViewModel::edit(const LineTableRow& row, const Line& line, Done done) {
    enqueue([row, line](VelorametricsViewModel& self, Done finished) { self.runEdit(row, line, std::move(finished)); },
            std::move(done));
}

// Applies an edited line and carries the change over to its isotopologues. The steps inside the
// edit build on each other: type and name, then shared shape and areas, then storing the lines,
// then recomputing the group's shapes. The rows are rebuilt only after the edit has been applied.
void VelorametricsViewModel::runEdit(const LineTableRow& editedRow, const Line& returned, Done done) {
    const auto title = [&] {
        const auto type = storedLineType(returned.lineTypeUUID);
        return "Failed to edit " + (type ? type->formula() : std::string("???"));
    };
    // Example: an edited area of 30 at abundance 0.6 gives a species area of 50, and an
    // isotopologue of abundance 0.3 then gets 0.3 × 50 = 15. Dividing by 0 yields infinity or NaN
    // here, which the check below catches before anything is stored.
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
    const auto spectrum = spectrum_;
    // Membership is read from each line's own isotopologue list: a line belongs to the group if it
    // is the edited one or lists the edited one's id. The list in `returned` is not consulted.
    const auto isRelated = [&](const Line& line) {
        return line.id == returned.id || contains(line.isotopologues, returned.id);
    };
    if (spectrum) {
        const bool applied = applyEdit(
            {"Edit Line", ProjectStatus::Kind::linesDidChange, {spectrum}, false,
             [&](Project& project) {
                 // All changes are made on a copy of the lines and stored in one go by `setLines`
                 // below, so `line` and `index` stay valid throughout.
                 auto lines = spectrum->lines();
                 const auto index = indexOf(lines, returned.id);
                 // If the spectrum no longer holds the edited line, type and name are left alone
                 // and no isotopologue shapes are recomputed; lines that still list its id do get
                 // the shared shape and area.
                 if (index) {
                     Line& line = lines[*index];
                     bool rename = false;
                     if (line.lineTypeUUID != returned.lineTypeUUID) {
                         line.lineTypeUUID = returned.lineTypeUUID;
                         // The stored mass belongs to the previous type, so it must not survive a
                         // change of type.
                         line.typeMass.reset();
                         rename = true;
                     } else if (line.molecule != returned.molecule) {
                         rename = true;
                     }
                     // A new molecule text replaces the old one wherever it stands.
                     if (rename && line.molecule.empty()) {
                         // An empty name is not replaced everywhere, because every other unnamed
                         // line would match it and take this line's name. Only the edited line is
                         // named.
                         line.molecule = returned.molecule;
                     } else if (rename) {
                         // Has to be a copy: `line` is itself one of the lines in the loop, and
                         // once it is renamed a reference would hold the new name. The remaining
                         // lines with the old name would then no longer match.
                         const std::string old = line.molecule;
                         for (auto& each : lines)
                             if (each.molecule == old) each.molecule = returned.molecule;
                     }
                 }
                 // The group shares the edited shape; each line's area is its part of the species.
                 for (auto& line : lines) {
                     if (!isRelated(line)) continue;
                     line.shapeModel = returned.shapeModel;
                     line.shapeParameter = returned.shapeParameter;
                     line.ionRetentionTime = returned.ionRetentionTime;
                     line.ionDecayTime = returned.ionDecayTime;
                     line.ionRetentionTimeMinus = returned.ionRetentionTimeMinus;
                     line.ionDecayTimeMinus = returned.ionDecayTimeMinus;
                     line.mixing = returned.mixing;
                     line.area = line.abundance * ratio;
                 }
                 // Stored before the isotopologues are recomputed, so that
                 // `updateLineAndIsotopologues` finds the new types, shapes and areas in the
                 // spectrum. `lines[*index]` still names the edited line, as the local copy keeps
                 // its order.
                 spectrum->setLines(lines);
                 // The isotopologues' shapes are computed for their own areas, not copied.
                 if (index) updateLineAndIsotopologues(*spectrum, lines[*index], std::nullopt, project);
                 spectrum->update();
             }},
            title());
        if (!applied) {
            done();
            return;
        }
        // The rebuild sets the rows' flags from the spectrum, so it has to run before the loop
        // below sets `isSelected` for the group; the other way round it would overwrite that
        // result.
        followSpectrum();
    }
    for (auto& row : table_->rows_)
        if (isRelated(row.line)) row.isSelected = project_->minimumAbundance < row.line.area;
    if (logsLines(preferences_->reportingLevel()))
        for (const auto& row : table_->rows_)
            if (isRelated(row.line)) {
                const auto type = storedLineType(row.line.lineTypeUUID);
                viewModelLogger().debug("{}: {} rel. Area: {:f}", row.line.molecule,
                                        type ? type->formula() : std::string("???"), row.line.area);
            }
    table_->publishRows();
    // Sent after the rows are published, so whoever follows the selection finds the edited row in
    // its current state.
    table_->selectedRowID.send(editedRow.id());
    refreshPlot();
    isProcessing.send(false);
    done();
}

// ---- Mass resolution and drift length ----------------------------------------------------------------------

MassResolutionRequest VelorametricsViewModel::makeMassResolutionView(const LineTableRow& row) {
    MassResolutionRequest request;
    request.line = Line::copying(row.line);
    request.project = project_;
    // The sheet's answer is passed on unchecked, and `setDriftLength` decides whether it is
    // usable. The view model is held weakly, so a sheet that outlives the window does nothing.
    request.onDismiss = [weak = weak_from_this()](std::optional<double> meters) {
        if (!weak.lock()) return;
        platform::mainQueue()->execute([weak, meters] {
            if (auto self = weak.lock()) self->setDriftLength(meters);
        });
    };
    return request;
}

void VelorametricsViewModel::setDriftLength(std::optional<double> meters, Done done) {
    enqueue(
        [meters](VelorametricsViewModel& self, Done finished) {
            // No value means the sheet was left without a new length, so the project stays as it
            // is and nothing is logged.
            if (!meters) {
                finished();
                return;
            }
            // The sheet hands back only usable lengths; anything else would spoil every time of
            // flight derived from the spectrometer.
            if (!std::isfinite(*meters) || *meters <= 0.0) {
                // Both halves of the condition are needed: NaN is not `<= 0.0` and is caught only
                // by the finite check, as is positive infinity, while 0 and -1.5 are finite and
                // caught by the comparison.
                viewModelLogger().error("drift length {} refused: not finite and > 0", *meters);
                finished();
                return;
            }
            // Written once and used twice, on the worker's copy of the project and on the real
            // one, so the refit computes with exactly the length that is stored afterwards. It
            // picks the spectrometer of the instrument the given project has at that moment, and
            // does nothing if there is none.
            const auto store = [length = *meters](Project& project) {
                const auto& spectrometers = project.spectrometers;
                if (const auto it = spectrometers.find(project.instrument); it != spectrometers.end() && it->second)
                    it->second->driftLength = customunits::measurement::meters(length);
            };
            viewModelLogger().info("new drift length: {:f}", *meters);
            // The length is passed as `settle` too, so it is kept even when the refit fails or the
            // spectrum changed meanwhile.
            self.runRefit("Set Drift Length", [store](Spectrum&, Project& project) { store(project); }, store,
                          "Failed to Update Lines!", std::move(finished));
        },
        std::move(done));
}

// ---- PDF export ------------------------------------------------------------------------------------------

void VelorametricsViewModel::savePDF(const std::filesystem::path& url,
                                     const std::shared_ptr<SpectrumPlotExportView>& plotView) {
    // Wraps a plain reason as an error, so failures without an exception of their own reach the
    // same alert as thrown ones.
    const auto fail = [](const std::shared_ptr<VelorametricsViewModel>& self, const std::string& reason) {
        self->reportFailure("Failed to write PDF", std::make_exception_ptr(platform::Error(reason)));
    };
    // Requires that the view model is owned by a `shared_ptr`, as `make` returns it; otherwise
    // this call throws.
    auto self = shared_from_this();
    if (!plotView) {
        fail(self, "No spectrum plot is shown.");
        return;
    }
    platform::mainQueue()->execute([self, url, plotView, fail] {
        self->isProcessing.send(true);
        self->plot_->makePlotData(
            dataplot::PlotTheme::white, {},
            [self, url, plotView, fail](const platform::TaskResult<std::shared_ptr<const SpectrumPlotData>>& result) {
                // Three results have to be told apart: a failed or cancelled request, a successful
                // one without data, and one with data to draw. Cancelling counts as a failure
                // here, since the user asked for a file and gets none.
                if (!result.succeeded()) {
                    if (result.wasCancelled())
                        fail(self, "The plot was cancelled.");
                    else
                        self->reportFailure("Failed to write PDF", result.error());
                    return;
                }
                if (!result.value()) {
                    fail(self, "There is nothing to plot: no spectrum is loaded or the mass range is empty.");
                    return;
                }
                const auto data = plotView->pdfData(*result.value());
                if (!data) {
                    fail(self, "The plot could not be drawn as PDF.");
                    return;
                }
                // An error while writing is turned into the alert here, so it does not leave the
                // plot's completion callback.
                try {
                    platform::writeFileAtomically(url, *data);
                } catch (...) {
                    self->reportFailure("Failed to write PDF", std::current_exception());
                    return;
                }
                // Reached only once the file is written. The failing paths above end the busy
                // state through `reportFailure`, so a new early return has to go through it as
                // well.
                self->isProcessing.send(false);
            });
    });
}

} // namespace velorametrics

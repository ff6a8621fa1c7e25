// The line operations of a document window.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "Velorametrics/Core/Instruments/QuantityRanges.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"
#include "Velorametrics/Core/Lines/LineTimeOfFlight.hpp"
#include "Velorametrics/Core/Lines/StoredLineType.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/SpectrumIsotopologues.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumPlotRequests.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumRows.hpp"
#include "Velorametrics/Core/DocumentWindow/LineOperations.hpp"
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

// What the background alignment hands back. `retyped` is true as soon as a reference type with a
// cluster ion was found, also when the other lines already share that type.
struct Alignment {
    std::vector<Line> group;
    bool retyped = false;
};

/// Gives the group's lines whose types are not the most abundant one that type's cluster ion,
/// stores those types in the reference database and re-types the lines with them. Works on the
/// copies given; throws the database's error.
Alignment align(std::vector<Line> group) {
    // The position in the group is kept with the type, because lines without a stored type are
    // left out: in a group of three whose second line has none, the pairs carry positions 0 and 2.
    std::vector<std::pair<std::size_t, chemistry::LineType>> pairs;
    for (std::size_t i = 0; i < group.size(); ++i)
        if (auto type = storedLineType(group[i].lineTypeUUID)) pairs.emplace_back(i, std::move(*type));
    if (pairs.empty()) return {std::move(group), false};
    const auto* reference = &pairs.front();
    // The comparison is strict, so the earlier line wins a tie: with abundances 0.4, 0.4 and 0.2
    // the first one stays the reference.
    for (const auto& pair : pairs)
        if (pair.second.abundance > reference->second.abundance) reference = &pair;
    // A reference without a cluster ion has nothing to hand on, so the group goes back unchanged
    // and the caller makes no edit.
    if (!reference->second.clusterIon) return {std::move(group), false};
    const chemistry::LineType referenceType = reference->second;
    for (const auto& [position, type] : pairs) {
        // Passes over the reference line itself and other lines of the same type, so the type that
        // sets the cluster ion is not written back.
        if (type.uuid == referenceType.uuid) continue;
        const auto database = chemistry::LineType::appDatabase();
        if (!database) throw referencedatabase::ReferenceDatabaseError::noDataBaseConnection();
        // Looked up again: a type gone from the database meanwhile leaves its line as it is.
        auto current = chemistry::readLineType(*database, type.uuid);
        if (!current) continue;
        current->value.clusterIon = referenceType.clusterIon;
        // The line is a copy in the local group. When the write below throws, this change is
        // dropped with the group and the spectrum keeps its types.
        group[position].setLineType(current->value);
        chemistry::writeClusterIon(*database, current->value, current->revision);
    }
    return {std::move(group), true};
}

} // namespace

// The model reaches this object through its `lineOperations_`, and the table, project, history and
// preferences are the model's own. Closures that may run after a call has returned therefore hold
// the model weakly and come back here through it, instead of capturing `this`.
LineOperations::LineOperations(VelorametricsViewModel& model)
    : model_(model), table_(&model.table()), project_(model.project()), history_(model.history()),
      preferences_(model.preferences()) {}

// Refers to the model's own pointer, which changes when the window turns to another spectrum. The
// operations that edit copy the pointer first and use that copy throughout, so a single edit
// cannot mix two spectra.
const std::shared_ptr<const Spectrum>& LineOperations::spectrum() const { return model_.spectrum_; }

// Runs `work` in the background and passes its result to `apply` together with the operations
// object, reached through the model. `work` gets no access to the model: callers let it capture a
// snapshot, a settings copy or plain values. `apply` has to check whether the target still is what
// the snapshot was taken from.
template <class Work, class Apply>
void LineOperations::runInBackground(Work work, Apply apply) {
    detail::runInBackground(model_.weak_from_this(), std::move(work),
                            [apply = std::move(apply)](VelorametricsViewModel& model, const auto& result) {
                                apply(*model.lineOperations_, result);
                            });
}

// Derives the times of flight for the project's stretch parameter on a snapshot and then writes
// them into the spectrum. The parameter is read when the operation gets its turn, not when this is
// called, so earlier operations in the queue count. `followsStep` names the history step that the
// result may join.
void LineOperations::applyStretchParameter(Done done, std::optional<std::uint64_t> followsStep) {
    enqueue(
        [followsStep](LineOperations& self, Done finished) {
            const auto stretch = self.project_->stretchParameter();
            if (!stretch) {
                self.model_.isProcessing.send(false);
                self.model_.alert_ = platform::Alert("Project's stretch parameter is not set!");
                self.model_.presentAlert.send(true);
                finished();
                return;
            }
            const auto target = self.model_.currentTarget();
            // Without a target there are no times to derive, but the plot is still refreshed
            // before the queue is released.
            if (!target) {
                self.model_.refreshPlot();
                finished();
                return;
            }
            // The new stretch parameter overwrites the spectrum's own (the recording's), and the
            // times of flight follow from it: part of the settings edit's step while that is the
            // last one, so that its undo brings back exactly what was shown; otherwise a derived
            // update, which an undo of the settings derives again.
            auto snapshot = target->spectrum->snapshot();
            // Set on the snapshot alone. The spectrum in the document keeps its own value until
            // the result is applied, so a dropped result leaves no trace in it.
            snapshot->stretchParameter = *stretch;
            self.runInBackground(
                [snapshot] {
                    snapshot->applyTimesOfFlight();
                    return snapshot;
                },
                [target = *target, stretch = *stretch, finished, followsStep](
                    LineOperations& self, const platform::TaskResult<std::shared_ptr<Spectrum>>& result) {
                    // Settings undone meanwhile: the spectrum keeps what it holds, as the undo left it.
                    if (result.succeeded() && target.isIntact() && self.project_->stretchParameter() == stretch) {
                        // Replacing all lines below relies on the target being intact, since edits
                        // made during the computation would be overwritten otherwise. The
                        // parameter is compared as well: a result computed for 1.5 does not get
                        // here when the project has gone back to 1.2 meanwhile.
                        self.history_->applyFollowing(
                            followsStep, {"Stretch Parameter", ProjectStatus::Kind::spectrumDidChange, {target.spectrum},
                                          [&](const ProjectWriter& w) {
                                              Spectrum& written = w.spectrum(target.spectrum);
                                              written.stretchParameter = stretch;
                                              written.setLines(result.value()->lines());
                                          }});
                        self.model_.derivedStretch_ = stretch;
                        // No step of its own, so no notice: the rows follow the derived times here.
                        self.model_.followSpectrum();
                    }
                    // Reached with a dropped or failed result too, so that the plot is refreshed
                    // and the queue goes on in those cases as well.
                    self.model_.refreshPlot();
                    finished();
                });
        },
        std::move(done));
}

// Stores the new instrument in the project and refits the lines for it, as one queued operation.
void LineOperations::changeInstrument(Instrument next, Done done) {
    // Noted at once, while the project itself gets the instrument later, when the queued refit has
    // run. Between the two, this field is ahead of the project's.
    model_.appliedInstrument_ = next;
    enqueue(
        [next](LineOperations& self, Done finished) {
            // The model's subscriptions are dropped for the length of the refit, and the
            // completion below sets them up again. That works because runRefit calls its
            // completion with a result, with a failure and with no spectrum at all; a new early
            // return there has to call it too.
            self.model_.subscriptions_.clear();
            self.runRefit(
                "Change Instrument", [next](Spectrum&, Project& project) { project.instrument = next; },
                [next](Project& project) { project.instrument = next; }, "Failed to Update Lines!",
                [weak = self.model_.weak_from_this(), finished] {
                    if (auto self = weak.lock()) {
                        self->setupSubscriptions();
                        self->present();
                    }
                    // Called also when the model is gone, so that the queue is released in that
                    // case too.
                    finished();
                });
        },
        std::move(done));
}

// ---- Row edits ----------------------------------------------------------------------------------

LineDataSource LineOperations::selectedLineSource() const {
    // No selected row reads as `unknown`, the same value that a line of unknown source gives.
    return table_->selectedRow() ? table_->selectedRow()->source : LineDataSource::unknown;
}

void LineOperations::setSelectedLineSource(LineDataSource source) {
    enqueue(
        [source](LineOperations& self, Done finished) {
            // The selection is looked at when the operation runs, so it is the one left by the
            // operations queued before. Choosing the source that the line already has ends here
            // and adds nothing to the history.
            const auto* selected = self.table_->currentSelection();
            if (!selected || selected->line.source == source) {
                finished();
                return;
            }
            // The chosen source belongs to the selected line and to every line of its isotopologue
            // group; the group list need not name the line itself (and is empty without a group).
            auto group = selected->line.isotopologues;
            // For a selected line A whose list holds B and C, the group becomes A, B, C. With an
            // empty list it becomes A alone, so a line without isotopologues is changed too.
            if (std::find(group.begin(), group.end(), selected->line.id) == group.end())
                group.insert(group.begin(), selected->line.id);
            if (self.spectrum()) {
                const auto spectrum = self.spectrum();
                self.applyEdit({"Set Data Source", ProjectStatus::Kind::spectrumDidChange, {spectrum},
                                [&](const ProjectWriter& w) {
                                    w.spectrum(spectrum).modifyLines([&](std::vector<Line>& lines) {
                                        for (auto& line : lines)
                                            if (std::find(group.begin(), group.end(), line.id) != group.end())
                                                line.source = source;
                                    });
                                }},
                               "Failed to set the data source");
            }
            finished();
        },
        {});
}

// Ignores a line or uses it again, within one queued edit.
void LineOperations::setIgnored(bool isIgnored, const std::optional<platform::UUID>& rowID) {
    enqueue(
        [isIgnored, rowID](LineOperations& self, Done finished) {
            const auto visible = self.table_->filteredRows();
            // The row must be among those that pass the table's filter when the operation runs.
            // Without an id, or with the id of a row that is filtered out by then, the operation
            // ends without an edit.
            if (!rowID || std::none_of(visible.begin(), visible.end(),
                                       [&](const LineTableRow& row) { return row.id() == *rowID; })) {
                finished();
                return;
            }
            const auto spectrum = self.spectrum();
            self.applyEdit({isIgnored ? "Ignore Line" : "Use Line", ProjectStatus::Kind::spectrumDidChange,
                            {spectrum}, [&](const ProjectWriter& w) {
                                // The namespace is spelled out because the plain name would find
                                // this class's own setIgnored first, which takes other arguments.
                                if (spectrum) velorametrics::setIgnored(w.spectrum(spectrum), isIgnored, rowID);
                            }},
                           "Failed to change the line");
            finished();
        },
        {});
}

// Removes the selected line and moves the selection on to a neighbour. Everything the later steps
// need from the old row is taken before the edit.
void LineOperations::removeSelectedLine() {
    enqueue(
        [](LineOperations& self, Done finished) {
            if (!self.table_->selectedRow()) {
                finished();
                return;
            }
            const auto removed = self.table_->selectedRow()->id();
            // Asked for while the row is still in the table, because the search for the next
            // selection starts from it.
            const auto next = self.table_->nextSelection(*self.table_->selectedRow());
            const auto spectrum = self.spectrum();
            self.applyEdit({"Remove Line", ProjectStatus::Kind::spectrumDidChange, {spectrum},
                            [&](const ProjectWriter& w) {
                                if (!spectrum) return;
                                Spectrum& written = w.spectrum(spectrum);
                                remove(written, removed);
                                // The others' shares of the spectrum and their heights are of the
                                // lines that remain.
                                written.updateHeights();
                                written.updateArea();
                                written.updateTotalArea();
                            }},
                           "Failed to remove the line");
            // The selection moves after the edit, when the removed row is gone from the spectrum.
            // With no next row nothing is selected here.
            if (next) self.table_->selectRow(next->id());
            // A plot range that the user has pinned to the line is left alone; otherwise it is
            // fitted again to the lines that remain.
            if (!self.preferences_->pinsPlotRangeToLine()) self.model_.fitPlotRange(false);
            self.model_.present();
            // The id is read back from the table rather than taken from `next`, so the scroll goes
            // to the row that is selected after the presentation, and there is none without a
            // selection.
            if (const auto id = self.table_->selectedRowID.value()) self.table_->scrollToRowSubject.send(*id);
            finished();
        },
        {});
}

// ---- The edit path and the operation queue ----------------------------------------------------------

void LineOperations::enqueue(Operation operation, Done done) {
    // Puts an operation at the end of the model's serial queue. The operation must call the
    // function it is given once on each of its paths, also after a failure: until then the queue
    // is not released and later operations wait. The queue entry holds the model weakly, so
    // pending work does not keep a closed window's model alive.
    operations_.add([weak = model_.weak_from_this(), operation = std::move(operation), done = std::move(done)](
                        platform::SerialOperationQueue::Done finished) {
        auto owner = weak.lock();
        // With the model gone the operation is skipped and its `done` is not called, but the queue
        // is still released.
        if (!owner) return finished();
        // `done` comes before `finished`, so whoever waits for this operation is told before the
        // queue is released. `done` may be empty, as for the row edits.
        operation(*owner->lineOperations_, [done, finished] {
            if (done) done();
            finished();
        });
    });
}

void LineOperations::afterPendingOperations(Done done) {
    // With an idle queue `done` runs right here, before this function returns, so callers must be
    // ready for that. It is called without a test and therefore has to be set.
    if (!hasPendingOperations()) return done();
    // An operation that does nothing, queued last: its `done` is reached after the operations
    // queued before it.
    enqueue([](LineOperations&, Done finished) { finished(); }, std::move(done));
}

// Applies an edit through the history and tells whether it went through. Exceptions end here as a
// reported failure, so callers can go on to release the queue without a handler of their own. A
// caller whose later steps assume the edit must look at the result, as runEdit does.
bool LineOperations::applyEdit(ProjectEdit edit, const std::string& failureTitle) {
    try {
        history_->apply(std::move(edit));
        return true;
    } catch (...) {
        // The history put the spectrum back; the rows show it as it is.
        model_.followSpectrum();
        model_.reportFailure(failureTitle, std::current_exception());
        return false;
    }
}

// ---- Refits -----------------------------------------------------------------------------------------

void LineOperations::updateLines(Done done) {
    // Refits the lines with the project's settings as they stand when the operation gets its turn.
    enqueue([](LineOperations& self, Done finished) { self.runUpdateLines(std::move(finished)); },
            std::move(done));
}

// Starts the refit at once without queueing it, so it belongs inside an operation that already has
// its turn. The two null functions mean that neither the copies nor the project's settings are
// changed for this refit.
void LineOperations::runUpdateLines(Done done) {
    runRefit("Update Lines", nullptr, nullptr, "Failed to Update Lines!", std::move(done));
}

// Refits the shown spectrum on copies and writes the result back as one edit. `prepare` puts new
// settings or line changes into the copies before the computation, and `settle` puts the settings
// into the real project with the result. Where both are given they must make the same settings
// change, or the stored lines would belong to other settings than the project's. Either may be
// null, and `done` is called on each path.
void LineOperations::runRefit(std::string name, std::function<void(Spectrum&, Project&)> prepare,
                                      std::function<void(Project&)> settle, std::string failureTitle, Done done) {
    model_.isProcessing.send(true);
    // Settings alone change the project, not a spectrum.
    const auto applySettings = [name, settle](LineOperations& self, const std::string& title) {
        if (settle)
            self.applyEdit({name, ProjectStatus::Kind::projectDidChange, {},
                            [&settle](const ProjectWriter& w) { settle(w.project()); }},
                           title);
    };
    const auto target = model_.currentTarget();
    // No spectrum is shown, so there is nothing to refit, but the chosen settings are stored all
    // the same.
    if (!target) {
        applySettings(*this, failureTitle);
        model_.refreshPlot();
        model_.isProcessing.send(false);
        done();
        return;
    }
    // The refit reads a snapshot of the spectrum and of the project with the settings it is for.
    auto snapshot = target->spectrum->snapshot();
    auto project = project_->settingsCopy(true);
    // Runs before the background work starts and touches the two copies. The document stays as it
    // is until the result is applied, so a refit that fails has nothing to take back in the
    // spectrum.
    if (prepare) prepare(*snapshot, *project);
    runInBackground(
        [snapshot, project] {
            snapshot->updateShapeParameters(*project);
            // Fitted shapes come back at the times of their fit; the lines are listed and drawn
            // at the times of flight of the spectrum's stretch parameter, which a changed
            // spectrometer setting has moved: the shapes are put there, as a load puts them.
            snapshot->applyTimesOfFlight();
            return snapshot;
        },
        [target = *target, name, settle, failureTitle, applySettings,
         done](LineOperations& self, const platform::TaskResult<std::shared_ptr<Spectrum>>& result) {
            if (!result.succeeded()) {
                // The settings the user chose stay, also when the lines cannot follow them.
                applySettings(self, failureTitle);
                self.model_.reportFailure(failureTitle, result.error());
                done();
                return;
            }
            // Adopting the result would overwrite whatever changed the spectrum during the
            // computation, so the result is dropped. The settings do not depend on it and are
            // stored alone.
            if (!target.isIntact()) {
                viewModelLogger().debug("spectrum {} changed during the refit; its result is dropped",
                                        target.spectrum->id().uuidString());
                applySettings(self, failureTitle);
            } else {
                const auto& computed = result.value();
                self.applyEdit({name, ProjectStatus::Kind::spectrumDidChange, {target.spectrum},
                                [&](const ProjectWriter& w) {
                                    // Settings and refitted lines are written in the same edit, so
                                    // that one undo takes back both. As two edits, an undo could
                                    // leave lines that were fitted for other settings.
                                    if (settle) settle(w.project());
                                    w.spectrum(target.spectrum).adopt(*computed);
                                }},
                               failureTitle);
            }
            self.model_.refreshPlot();
            self.model_.isProcessing.send(false);
            done();
        });
}

// Gives the lines the project's default line profile and refits them.
void LineOperations::assignDefaultLineShape(Done done) {
    enqueue(
        [](LineOperations& self, Done finished) {
            self.runRefit(
                "Assign Default Line Shape",
                [](Spectrum& spectrum, Project& project) {
                    // The model is read from the settings copy and set on the snapshot's lines. It
                    // reaches the document with the adopted result, so a failed refit leaves the
                    // lines with their old models. No project setting changes, hence the null
                    // `settle` below.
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

void LineOperations::runAddLines(std::string name, AddLines add, std::string failureTitle, Done done) {
    // The common path for adding lines: `add` works on a snapshot in the background, and the
    // extended snapshot is adopted as one edit if the target is still intact. Nothing is stored
    // before that, so a failure or a dropped result leaves the spectrum as it was.
    model_.isProcessing.send(true);
    const auto target = model_.currentTarget();
    if (!target) {
        model_.isProcessing.send(false);
        done();
        return;
    }
    // Carries the rows along with the extended spectrum, so that the table's rows are built in the
    // background too.
    struct Added {
        std::shared_ptr<const Spectrum> spectrum;
        std::vector<LineTableRow> rows;
    };
    runInBackground(
        [snapshot = target->spectrum->snapshot(), project = project_->settingsCopy(true), add = std::move(add)] {
            // `add` changes the snapshot itself, and the snapshot is what the edit adopts. The
            // lines it returns serve to build the rows.
            const auto lines = add(*snapshot, *project);
            return Added{snapshot, makeRows(*snapshot, lines, *project)};
        },
        [target = *target, name, failureTitle, done](LineOperations& self,
                                                     const platform::TaskResult<Added>& result) {
            // An exception thrown by `add` arrives here as a failed result; addLineType uses this
            // to report a choice that adds nothing.
            if (!result.succeeded()) {
                self.model_.reportFailure(failureTitle, result.error());
                done();
                return;
            }
            // Adopting the snapshot would undo what was changed in the spectrum while the lines
            // were computed. The user gets no alert for this, just a debug entry.
            if (!target.isIntact()) {
                viewModelLogger().debug("spectrum {} changed while lines were added; they are dropped",
                                        target.spectrum->id().uuidString());
                self.model_.isProcessing.send(false);
                done();
                return;
            }
            const auto& added = result.value();
            // The rows built with the lines serve the rebuild that the edit's notice brings.
            if (sameSpectrum(self.spectrum(), target.spectrum)) self.model_.offerRows(added.rows);
            self.applyEdit({name, ProjectStatus::Kind::spectrumDidChange, {target.spectrum},
                            [&](const ProjectWriter& w) { w.spectrum(target.spectrum).adopt(*added.spectrum); }},
                           failureTitle);
            // Cleared whether or not the edit went through, so that a later rebuild cannot pick up
            // rows that belong to this one.
            self.model_.offeredRows_.clear();
            self.model_.isProcessing.send(false);
            done();
        });
}

void LineOperations::addIsotopologues(Done done) {
    enqueue(
        [](LineOperations& self, Done finished) {
            // Read here and captured by value, so the background work does not touch the
            // preferences.
            const auto level = self.preferences_->reportingLevel();
            self.runAddLines("Add Isotopologues",
                             [level](Spectrum& spectrum, const Project& project) {
                                 return extractIsotopologueLines(spectrum, project, level);
                             },
                             "Failed to add isotopologues!", std::move(finished));
        },
        std::move(done));
}

// Adds the isotopologues of a single row, which must still pass the table's filter when the
// operation gets its turn.
void LineOperations::addIsotopologuesOfRow(const std::optional<platform::UUID>& rowID, Done done) {
    enqueue(
        [rowID](LineOperations& self, Done finished) {
            std::optional<LineTableRow> row;
            if (rowID)
                for (const auto& visible : self.table_->filteredRows())
                    if (visible.id() == *rowID) {
                        // Copied, because the row is needed after the loop over the filtered rows
                        // has ended.
                        row = visible;
                        break;
                    }
            // No id, or one that is not among the visible rows, ends the operation without an
            // alert.
            if (!row) {
                finished();
                return;
            }
            // The row's own type is in the spectrum already: its missing isotopologues are added.
            self.runAddLines(
                "Add Isotopologues",
                [line = row->line](Spectrum& spectrum, const Project& project) {
                    // The row may be older than the snapshot, so the line is looked up by its id
                    // and taken as the spectrum holds it now. The row's copy serves when the
                    // snapshot no longer has that id.
                    const auto lines = spectrum.lines();
                    const auto index = indexOf(lines, line.id);
                    return addIsotopologueLinesOf(spectrum, index ? lines[*index] : line, project, ReportingLevel::debug);
                },
                "Failed to add isotopologues!", std::move(finished));
        },
        std::move(done));
}

// Builds the request for the sheet that chooses a line type. The choice comes back through
// `onDismiss`, which queues the adding of the line.
LineTypeSelectionRequest LineOperations::presentLineTypeSelection() {
    LineTypeSelectionRequest request;
    request.lineTypeLibrary = project_->lineCatalogUUID;
    request.noUndefinedLineType = true;
    request.ionType = project_->ionType;
    std::vector<chemistry::LineType> excluded;
    // Goes through all rows, not just the filtered ones, so that types whose lines are hidden by a
    // filter are excluded as well. Rows without a stored type exclude nothing.
    for (const auto& row : table_->rows())
        if (auto type = storedLineType(row.line.lineTypeUUID)) excluded.push_back(std::move(*type));
    request.excludedTypes = std::move(excluded);
    request.minimumIsotopologueAbundance = 0.02;
    request.title = "Add Line";
    request.onDismiss = [weak = model_.weak_from_this()](const std::optional<chemistry::LineType>& type) {
        // Spares the posting when the model is already gone. The posted work checks once more,
        // since the model may go before the main queue gets to it.
        if (!weak.lock()) return;
        platform::mainQueue()->execute([weak, type] {
            if (auto self = weak.lock()) self->lineOperations().addLineType(type);
        });
    };
    return request;
}

void LineOperations::addLineType(const std::optional<chemistry::LineType>& lineType, Done done) {
    enqueue(
        [lineType](LineOperations& self, Done finished) {
            self.runAddLines(
                "Add Line",
                [lineType](Spectrum& spectrum, const Project& project) {
                    // The choice may be empty, because a sheet dismissed without one is passed on
                    // too. An empty result is then accepted, while the same result for a chosen
                    // type is reported as a failure.
                    auto added = addLineTypeLines(spectrum, lineType, project, ReportingLevel::debug);
                    // A chosen type that adds nothing is said so: the sheet closed on the choice.
                    if (added.empty() && lineType)
                        throw std::runtime_error(
                            "The spectrum has its line already: a type of average mass adds the line of its "
                            "most abundant isotopologue.");
                    return added;
                },
                "Failed to add " + (lineType ? lineType->formula() : std::string("?")) + " to spectrum",
                std::move(finished));
        },
        std::move(done));
}

// ---- Filters and single lines ----------------------------------------------------------------------------

void LineOperations::setRemovedClusters(const std::vector<platform::UUID>& removedClusters) {
    // The given list replaces the project's earlier one as a whole: with A and B stored, passing B
    // alone takes A out of the list. The edit names no spectrum, since the lines themselves stay
    // unchanged.
    enqueue(
        [removedClusters](LineOperations& self, Done finished) {
            self.applyEdit({"Filter Clusters", ProjectStatus::Kind::projectDidChange, {},
                            [&](const ProjectWriter& w) { w.project().removedClusters = removedClusters; }},
                           "Failed to filter clusters");
            self.model_.setFiltering(true);
            self.model_.present();
            finished();
        },
        {});
}

void LineOperations::alignClusterType(Done done) {
    enqueue([](LineOperations& self, Done finished) { self.runAlignClusterType(std::move(finished)); },
            std::move(done));
}

// Aligns the cluster ions of the selected line's group without queueing itself. Two things change:
// the types in the reference database, during the background work, and the lines of the spectrum,
// in an edit afterwards. The second may be left out when the spectrum changed, while the first has
// happened by then.
void LineOperations::runAlignClusterType(Done done) {
    const auto* row = table_->currentSelection();
    const auto target = model_.currentTarget();
    if (!row || !target) {
        done();
        return;
    }
    // Copied, because `row` points into the table, whose rows may be replaced before the
    // background work is done.
    const Line selected = row->line;
    model_.isProcessing.send(true);
    // The group as the spectrum holds it, in the order of the selected line's list.
    std::vector<Line> group;
    const auto lines = target->spectrum->lines();
    for (const auto& id : selected.isotopologues)
        if (const auto found = indexOf(lines, id)) group.push_back(lines[*found]);
    // Ids that the spectrum no longer holds have been passed over. A line without isotopologues
    // gives an empty group, which comes back with `retyped` false, so no edit follows.
    runInBackground(
        [group] { return align(group); },
        [target = *target, selected, done](LineOperations& self, const platform::TaskResult<Alignment>& result) {
            if (!result.succeeded()) {
                self.model_.reportFailure("Failed to align cluster type", result.error());
                done();
                return;
            }
            const Alignment& alignment = result.value();
            if (alignment.retyped) {
                // The types in the reference database have changed whatever the spectrum did.
                chemistry::LineType::clearReferenceTypes();
                if (target.isIntact()) {
                    self.applyEdit({"Align Cluster Type", ProjectStatus::Kind::spectrumDidChange, {target.spectrum},
                                    [&](const ProjectWriter& w) {
                                        w.spectrum(target.spectrum).modifyLines([&](std::vector<Line>& lines) {
                                            // The aligned lines are matched by id, since the
                                            // spectrum also holds lines outside the group. Just
                                            // the type and its mass are taken over from the
                                            // copies; areas and shapes stay as the spectrum has
                                            // them.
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
            // The rows' line type texts are read again (the types changed in the database).
            if (alignment.retyped && !target.isIntact()) self.model_.followSpectrum();
            // Done also when nothing was aligned, so that the window shows the current state
            // before the processing sign goes off.
            self.model_.present();
            self.model_.isProcessing.send(false);
            done();
        });
}

// Fits the shape of the selected line alone. Unlike a refit of all lines it runs within the
// operation itself, not in the background, so no check for a changed target is needed.
void LineOperations::updateSelectedLine() {
    enqueue(
        [](LineOperations& self, Done finished) {
            const auto* selected = self.table_->currentSelection();
            if (!selected) {
                finished();
                return;
            }
            const auto spectrum = self.spectrum();
            const auto lines = spectrum ? spectrum->lines() : std::vector<Line>{};
            const auto stored = indexOf(lines, selected->id());
            // The line as the spectrum holds it comes first; the table's copy serves when no
            // spectrum is loaded or the id is not found in it. Either way the fit works on a copy,
            // and a failed one leaves the stored line as it is.
            Line line = stored ? lines[*stored] : selected->line;
            try {
                updateShapeParametersInSpectrum(line, *self.project_, spectrum.get());
            } catch (...) {
                self.model_.reportFailure("Failed to Update Line!", std::current_exception());
                finished();
                return;
            }
            if (spectrum)
                self.applyEdit({"Update Line", ProjectStatus::Kind::spectrumDidChange, {spectrum},
                                [&](const ProjectWriter& w) {
                                    Spectrum& written = w.spectrum(spectrum);
                                    written.modifyLines([&](std::vector<Line>& all) {
                                        // Just the fitted shape parameter is copied into the
                                        // stored line; its other values stay.
                                        for (auto& each : all)
                                            if (each.id == line.id) each.shapeParameter = line.shapeParameter;
                                    });
                                    // Comes after the new shape is in place, so that what it
                                    // derives rests on that shape and not on the old one.
                                    written.update();
                                }},
                               "Failed to Update Line!");
            self.model_.present();
            finished();
        },
        {});
}

void LineOperations::clearSpectrum() {
    enqueue(
        [](LineOperations& self, Done finished) {
            // Clearing goes through the history like other edits, so the lines can be brought
            // back. Without a spectrum there is no edit, but the window is still presented anew.
            if (const auto spectrum = self.spectrum())
                self.applyEdit({"Clear Spectrum", ProjectStatus::Kind::spectrumDidChange, {spectrum},
                                [&](const ProjectWriter& w) {
                                    Spectrum& written = w.spectrum(spectrum);
                                    written.setLines({});
                                    written.update();
                                }},
                               "Failed to clear the spectrum");
            self.model_.present();
            finished();
        },
        {});
}

// ---- The line editor -------------------------------------------------------------------------------------

std::optional<LineEditorRequest> LineOperations::makeLineEditor(const LineTableRow& row) {
    // The editor works on a line of the loaded spectrum; without one there is nothing to edit.
    if (!spectrum()) return std::nullopt;
    LineEditorRequest request;
    // The editor gets a copy, so typing in it changes neither the table's row nor the spectrum.
    // runEdit applies the same copying to the stored line when it looks for changes.
    request.line = Line::copying(row.line);
    request.spectrum = spectrum();
    request.project = project_;
    request.onDismiss = [weak = model_.weak_from_this(), row](const std::optional<Line>& edited) {
        // A dismissal without a line counts as cancelled, and nothing is queued.
        if (!edited || !weak.lock()) return;
        platform::mainQueue()->execute([weak, row, line = *edited] {
            if (auto self = weak.lock()) self->lineOperations().edit(row, line);
        });
    };
    return request;
}

void LineOperations::edit(const LineTableRow& row, const Line& line, Done done) {
    enqueue([row, line](LineOperations& self, Done finished) { self.runEdit(row, line, std::move(finished)); },
            std::move(done));
}

// Writes an edited line and carries its shape, name and area over to its isotopologues, all in one
// edit. The checks that can end it early come first, then the edit, and last the selection and the
// plot.
void LineOperations::runEdit(const LineTableRow& editedRow, const Line& returned, Done done) {
    const auto title = [&] {
        const auto type = storedLineType(returned.lineTypeUUID);
        return "Failed to edit " + (type ? type->formula() : std::string("???"));
    };
    // With an area of 30 and an abundance of 0.6 the species' area is 50, and an isotopologue with
    // an abundance of 0.2 later gets 50 × 0.2 = 10. A division by 0 gives infinity or NaN for a
    // double, so the test can follow the division.
    const double ratio = returned.area / returned.abundance;
    // Area ÷ abundance is the species' area that the group shares; without it nothing is changed.
    if (returned.abundance == 0 || !std::isfinite(ratio)) {
        model_.reportFailure(title(), std::make_exception_ptr(ProjectError(
                                   ProjectError::ErrorType::unknownError,
                                   "The line's abundance is 0, so its area cannot be shared among its isotopologues.",
                                   std::string("edit"))));
        done();
        return;
    }
    const auto spectrum = this->spectrum();
    // The line as it is stored, confirmed with nothing changed, is no edit: the document, its
    // names and its shapes stay as they are.
    if (spectrum) {
        const auto& lines = spectrum->lines();
        // The stored line is put through the same copying as the line the editor was given.
        // Whatever the copying itself alters is thus equal on both sides and does not count as an
        // edit.
        if (const auto index = indexOf(lines, returned.id); index && Line::copying(lines[*index]) == returned) {
            done();
            return;
        }
    }
    // Switched on after the early returns above, so they have nothing to switch off.
    model_.isProcessing.send(true);
    // The edited line itself, or a line whose own list names it. The relation is read from the
    // other line's list, so the list of the returned line plays no part.
    const auto isRelated = [&](const Line& line) {
        return line.id == returned.id || contains(line.isotopologues, returned.id);
    };
    if (spectrum) {
        const bool applied = applyEdit(
            {"Edit Line", ProjectStatus::Kind::spectrumDidChange, {spectrum}, [&](const ProjectWriter& w) {
                 Spectrum& written = w.spectrum(spectrum);
                 auto lines = written.lines();
                 // The index stays valid to the end of the edit, because the local list is changed
                 // in place and neither reordered nor resized.
                 const auto index = indexOf(lines, returned.id);
                 if (index) {
                     Line& line = lines[*index];
                     bool rename = false;
                     // Either a new type or a new molecule text alone makes this a renaming. With
                     // a new type the text is replaced in any case, even if the editor returned it
                     // unchanged.
                     if (line.lineTypeUUID != returned.lineTypeUUID) {
                         line.lineTypeUUID = returned.lineTypeUUID;
                         // The old type's mass must not stand beside the new type; the refresh at
                         // the end of the edit derives it again.
                         line.typeMass.reset();
                         // The new type's abundance, which the editor applied: the shares below
                         // and the isotopologues' areas divide by it.
                         line.abundance = returned.abundance;
                         rename = true;
                     } else if (line.molecule != returned.molecule) {
                         rename = true;
                     }
                     // A new molecule text replaces the old one wherever it stands.
                     if (rename && line.molecule.empty()) {
                         // An empty text is filled in on this line alone. Replacing equal texts as
                         // below would give the name to all other unnamed lines as well.
                         line.molecule = returned.molecule;
                     } else if (rename) {
                         // A copy is needed, because `line` refers into the list that the loop
                         // changes. Compared with `line.molecule` directly, lines after the edited
                         // one would no longer match once that one has its new text.
                         const std::string old = line.molecule;
                         for (auto& each : lines)
                             if (each.molecule == old) each.molecule = returned.molecule;
                     }
                 }
                 // The group shares the edited shape; each line's area is its part of the species.
                 for (auto& line : lines) {
                     if (!isRelated(line)) continue;
                     // The area is set after the shape, so that the line's own share stands
                     // whatever the shape brings with it.
                     line.takeShape(returned);
                     line.area = line.abundance * ratio;
                 }
                 // Written back before the isotopologues are computed, since that step works on
                 // the spectrum and needs the shared shapes and areas in it.
                 written.setLines(lines);
                 // The isotopologues' shapes are computed for their own areas, not copied.
                 if (index) updateLineAndIsotopologues(written, lines[*index], std::nullopt, w.project());
                 // The type's mass and abundance, as reading the document derives them again:
                 // what the table and the CSV show is the same before and after a save.
                 written.refreshLineTypes();
             }},
            title());
        // applyEdit has reported the failure and the rows show the spectrum as it was, so the
        // selection and the plot are left alone.
        if (!applied) {
            done();
            return;
        }
    }
    // Tested once before the loop, so that a coarser reporting level spares the type lookup for
    // each related row.
    if (logsLines(preferences_->reportingLevel()))
        for (const auto& row : table_->rows())
            if (isRelated(row.line)) {
                const auto type = storedLineType(row.line.lineTypeUUID);
                viewModelLogger().debug("{}: {} rel. Area: {:f}", row.line.molecule,
                                        type ? type->formula() : std::string("???"), row.line.area);
            }
    // Sent after the edit, so that the edited row ends up selected in the table as it stands now.
    table_->selectedRowID.send(editedRow.id());
    model_.refreshPlot();
    model_.isProcessing.send(false);
    done();
}

// ---- Mass resolution and drift length ----------------------------------------------------------------------

MassResolutionRequest LineOperations::makeMassResolutionView(const LineTableRow& row) {
    MassResolutionRequest request;
    request.line = Line::copying(row.line);
    request.project = project_;
    // A sheet dismissed without a length is passed on as an empty value, and setDriftLength ends
    // there without a change.
    request.onDismiss = [weak = model_.weak_from_this()](std::optional<double> meters) {
        if (!weak.lock()) return;
        platform::mainQueue()->execute([weak, meters] {
            if (auto self = weak.lock()) self->lineOperations().setDriftLength(meters);
        });
    };
    return request;
}

// Stores a new drift length for the project's instrument and refits the lines with it.
void LineOperations::setDriftLength(std::optional<double> meters, Done done) {
    enqueue(
        [meters](LineOperations& self, Done finished) {
            if (!meters) {
                finished();
                return;
            }
            // The sheet hands back only an instrument's lengths; anything else would spoil every
            // time of flight derived from the spectrometer.
            if (!quantityranges::driftLength.holds(*meters)) {
                // A refused length goes to the log with the range in words. The project keeps its
                // old length and no refit starts.
                viewModelLogger().error("drift length {} m refused: not {}", *meters, quantityranges::driftLength.words);
                finished();
                return;
            }
            // One function serves both the settings copy and the real project, so the length used
            // for the refit and the one stored cannot differ. It takes the instrument from the
            // project it is given, and holds the length by value because it is called after this
            // operation has returned.
            const auto store = [length = *meters](Project& project) {
                project.changeSpectrometer(project.instrument, [length](Spectrometer& settings) {
                    settings.driftLength = customunits::measurement::meters(length);
                });
            };
            viewModelLogger().info("new drift length: {:f}", *meters);
            self.runRefit("Set Drift Length", [store](Spectrum&, Project& project) { store(project); }, store,
                          "Failed to Update Lines!", std::move(finished));
        },
        std::move(done));
}

} // namespace velorametrics

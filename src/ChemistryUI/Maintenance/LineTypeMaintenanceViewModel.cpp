/*
 * Keeps the rows of the line type table, sorts, filters and writes them, and publishes the results
 * through subjects that a view follows. A change made on a row arrives in rowDidChange and is
 * written by updateInDatabase; notices of stored changes arrive in lineTypesDidChange, which reads
 * the types again and adjusts the rows. Updating all types runs as a command in slices, each
 * posted to the main queue and passed through writeLater, with goesOn deciding before each slice
 * whether to continue. Lists of rows hold shared pointers, so a copied list still refers to the
 * same row objects.
 */
#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"

#include <algorithm>
#include <any>
#include <map>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "ChemistryUI/Kit/SearchText.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"
#include "ChemistryUI/Maintenance/WriteBatch.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"

namespace chemistryui {

const platform::Logger& LineTypeMaintenanceViewModel::log() {
    static const platform::Logger logger("ChemistryUI", "LineTypeMaintenanceViewModel");
    return logger;
}

LineTypeMaintenanceViewModel::LineTypeMaintenanceViewModel(std::shared_ptr<referencedatabase::ReferenceDatabase> database)
    : appDatabase(std::move(database)) {}

// Subscribing is a separate step because weak_from_this() yields nothing inside the constructor:
// no shared pointer owns the object yet. A model constructed without observe() would not react to
// sort, polarity or store changes.
std::shared_ptr<LineTypeMaintenanceViewModel>
LineTypeMaintenanceViewModel::make(std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase) {
    auto model = std::make_shared<LineTypeMaintenanceViewModel>(std::move(appDatabase));
    model->observe();
    return model;
}

void LineTypeMaintenanceViewModel::observe() {
    // Dropping the old subscriptions first keeps a repeated call from handling each change twice.
    subscriptions_.clear();
    // The subscriptions die with the model, so the handlers may use it directly.
    sortOrder.publisher().sink([this](const LineTypeSortOrder& order) { sortOrderChanged(order); }).store(subscriptions_);
    // The picker sends a polarity back when the model has set it; removeDuplicates swallows that
    // echo, so it schedules no second pass over the selection.
    ionType.publisher()
        .removeDuplicates()
        .sink([this](const customunits::IonType& value) { ionTypeChanged(value); })
        .store(subscriptions_);
    // The rows show the store's values: every write of a type, this window's or another's,
    // reaches them. The notice comes on the main thread; a burst is applied once.
    std::weak_ptr<LineTypeMaintenanceViewModel> weak = weak_from_this();
    chemistry::observeLineTypeChanges([weak](const std::set<platform::UUID>& changed) {
        if (const auto model = weak.lock()) model->lineTypesDidChange(changed);
    }).store(subscriptions_);
}

LineTypeRowPointer LineTypeMaintenanceViewModel::makeRow(chemistry::LineType lineType, std::uint64_t revision) {
    // Rows reach their owner weakly: the owner holds the rows.
    std::weak_ptr<LineTypeMaintenanceViewModel> weak = weak_from_this();
    auto row = std::make_shared<LineTypeTableRow>(std::move(lineType), [weak](LineTypeTableRow& row, const auto& change) {
        if (const auto model = weak.lock()) model->rowDidChange(row, change);
    });
    // The revision belongs to the values just read. The row's next edit passes both to
    // writeLineTypeEdit, so they have to be kept in step.
    row->revision = revision;
    return row;
}

// Works on a copy of the list and brings each named type to one of three ends: its row is removed,
// added or updated. A type that is gone from the store and one that is superseded are treated
// alike. Nothing happens while the list is empty, so a notice before the first loading adds no
// rows.
void LineTypeMaintenanceViewModel::lineTypesDidChange(const std::set<platform::UUID>& uuids) {
    if (uuids.empty() || rows.value().empty()) return;
    auto current = rows.value();
    bool listChanged = false;
    bool changed = false;
    try {
        const auto superseded = supersededTypes(*appDatabase);
        for (const auto& uuid : uuids) {
            auto stored = chemistry::readLineType(*appDatabase, uuid);
            if (stored && superseded.contains(uuid)) stored.reset();
            const auto row = findRow(current, uuid);
            if (!stored) {
                if (!row) continue;
                std::erase_if(current, [&uuid](const LineTypeRowPointer& r) { return r->id() == uuid; });
                listChanged = true;
            } else if (!row) {
                current.push_back(makeRow(std::move(stored->value), stored->revision));
                listChanged = true;
            } else {
                // Taken over even when no field differs, since the row's next edit is written
                // against this revision. After a write of this model the row usually holds the
                // stored values already, and the loop goes on without announcing anything.
                row->revision = stored->revision;
                if (chemistry::LineType::differingFields(row->lineType(), stored->value).none()) continue;
                row->update(stored->value);
                // Other rows keep their main isotopologue as a value of their own, so each row
                // that names this type gets the new one too.
                for (const auto& other : current)
                    if (other->lineType().mainIsotopologue == uuid) other->setMainIsotopologue(stored->value);
                row->objectWillChange.send({});
                changed = true;
            }
        }
    } catch (const std::exception& error) {
        showAlert("Failed to load Line Type Database", error);
        return;
    }
    if (!listChanged && !changed) return;
    objectWillChange.send({});
    // Needed after a mere value change as well: a new mass or polarity can make other rows unique
    // or end their uniqueness.
    markUniqueness(current);
    // The list is sorted and published only when a row came or went. A changed value alone leaves
    // its row where it is, even if the sort column changed.
    if (listChanged) {
        sortRows(current, sortOrder.value());
        rows.send(std::move(current));
    }
}

// ---- Queries ------------------------------------------------------------------------------------

LineTypeMaintenanceViewModel::Rows LineTypeMaintenanceViewModel::filteredRows() const {
    const auto polarity = ionType.value();
    const auto text = filter.value();
    Rows shown;
    for (const auto& row : rows.value()) {
        const auto& type = row->lineType();
        // An undefined polarity stands for no restriction, which is what the picker's first item
        // sends.
        if (polarity != customunits::IonType::undefined && type.ionType != polarity) continue;
        if (!searchMatches(type.shortName, text) && !searchMatches(type.formula(), text))
            continue;
        shown.push_back(row);
    }
    return shown;
}

// The result follows the order of the shown rows, not the order of selecting, and leaves out
// selected rows that the polarity or search text hides.
LineTypeMaintenanceViewModel::Rows LineTypeMaintenanceViewModel::selectedRows() const {
    const auto selection = selectedRowIDs.value();
    Rows selected;
    if (selection.empty()) return selected;
    for (const auto& row : filteredRows())
        if (selection.contains(row->id())) selected.push_back(row);
    return selected;
}

// Searches all rows, so unlike selectedRows it also finds a selected row that is currently hidden.
// The result is null without a selection or when the identifier has no row.
LineTypeRowPointer LineTypeMaintenanceViewModel::firstSelectedRow() const {
    const auto selection = selectedRowIDs.value();
    if (selection.empty()) return nullptr;
    return findRow(rows.value(), selection[0]);
}

// ---- Operations ---------------------------------------------------------------------------------

void LineTypeMaintenanceViewModel::setFilter(const std::string& text) {
    filter.send(text);
    if (!text.empty()) return;
    const auto selection = selectedRowIDs.value();
    // Clearing the search brings rows back around the selected one and can push it out of sight,
    // so the table is asked to scroll to it.
    if (!selection.empty()) scrollToRowSubject.send(selection[0]);
}

// The record is sent before the flag because the view reads the record at the moment the flag
// arrives; the other way round it would find the previous alert.
void LineTypeMaintenanceViewModel::showAlert(const std::string& title, const std::exception& error) {
    log().error("{}: {}", title, error.what());
    alert.send(platform::Alert(title, error));
    presentAlert.send(true);
}

// Recomputes the abundance, writes the type and returns what the store holds afterwards. The write
// is based on the first of these that exists: the caller's own earlier read, the row's values and
// revision, or nothing, in which case the type is saved outright. Database errors are wrapped with
// the formula for the alert; other exceptions pass through unchanged.
chemistry::LineType LineTypeMaintenanceViewModel::updateInDatabase(
    const chemistry::LineType& lineType, chemistry::LineTypeWriter writer,
    const std::optional<std::pair<chemistry::LineType, std::uint64_t>>& read) {
    chemistry::LineType updated = lineType;
    const double old = lineType.molecule.abundance;
    updated.molecule.updateAbundance(false, 1e-6);
    // The type carries the abundance a second time beside its molecule's, and the two are kept
    // equal before writing.
    updated.abundance = updated.molecule.abundance;
    log().debug("{} {:f} -> {:f}", updated.formula(), old, updated.abundance);
    const auto row = findRow(rows.value(), lineType.uuid);
    try {
        if (read)
            chemistry::writeLineTypeEdit(*appDatabase, read->first, updated, read->second, writer);
        else if (row)
            chemistry::writeLineTypeEdit(*appDatabase, row->lineType(), updated, row->revision, writer);
        else
            chemistry::saveLineType(*appDatabase, updated, writer);
        // Reading back gives the row the revision that its next edit must name. If the type is no
        // longer there, the caller gets the computed values and the row stays as it was.
        auto stored = chemistry::readLineType(*appDatabase, lineType.uuid);
        if (!stored) return updated;
        if (row) {
            row->update(stored->value);
            row->revision = stored->revision;
        }
        return std::move(stored->value);
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        const auto formula = lineType.formula();
        log().error("Failed to update {} in reference database: {}", formula, error.what());
        throw LineTypeMaintenanceError::databaseError("Failed to update " + formula + " in reference database", error);
    }
}

// The edit is made on a copy, because updateInDatabase uses the row's own line type as the state
// before the edit. A write that fails therefore leaves the row's line type unchanged, and the
// alert tells why.
void LineTypeMaintenanceViewModel::rowDidChange(LineTypeTableRow& row, const LineTypeTableRow::Change& change) {
    const auto queue = platform::installedMainQueue();
    if (!queue || !queue->isMainThread())
        platform::fatalError("ChemistryUI/LineTypeMaintenanceViewModel: a row change must be handled on the main thread");
    objectWillChange.send({});
    chemistry::LineType edited = row.lineType();
    edited.isDefault = change.isDefault;
    try {
        row.update(updateInDatabase(edited));
        row.objectWillChange.send({});
    } catch (const std::exception& error) {
        showAlert("Failed to write edited type", error);
    }
}

// Sorts by the order passed in and publishes the list again. The selection is kept by identifier,
// so it survives the new order, and the scroll follows its first entry.
void LineTypeMaintenanceViewModel::sortOrderChanged(const LineTypeSortOrder& order) {
    auto sorted = rows.value();
    sortRows(sorted, order);
    rows.send(std::move(sorted));
    const auto selection = selectedRowIDs.value();
    if (!selection.empty()) scrollToRowSubject.send(selection[0]);
}

// The argument is not used: the delayed run reads the polarity that is current by then, so two
// quick changes give two runs with the same result. The captured shared pointer keeps the model
// alive until its run.
void LineTypeMaintenanceViewModel::ionTypeChanged(customunits::IonType) {
    // The value arrives as it is published; 0.1 s later the filtered rows reflect it. Every
    // change schedules its own run.
    platform::mainQueue()->executeAfter(0.1, [self = shared_from_this()] { self->restrictSelectionToVisibleRows(); });
}

// Keeps the selected rows that are still shown, in shown order, and falls back to the first shown
// row. With A and C selected, the shown rows B, C, D leave C; the shown rows B, D select B. With
// no shown rows the selection becomes empty and nothing scrolls.
void LineTypeMaintenanceViewModel::restrictSelectionToVisibleRows() {
    const auto shown = filteredRows();
    const auto selection = selectedRowIDs.value();
    Selection kept;
    for (const auto& row : shown)
        if (selection.contains(row->id())) kept.append(row->id());
    if (kept.empty() && !shown.empty()) kept.append(shown.front()->id());
    selectedRowIDs.send(kept);
    if (!kept.empty()) scrollToRowSubject.send(kept[0]);
}

// ---- Commands of several steps ---------------------------------------------------------------

std::shared_ptr<LineTypeMaintenanceViewModel::Command> LineTypeMaintenanceViewModel::beginCommand(std::string name,
                                                                                                  std::string left) {
    // The steps share this object with the model, so a step that runs late can still see that its
    // own command has ended, even if another has begun.
    command_ = std::make_shared<Command>(Command{std::move(name), std::move(left)});
    commandUnderWay.send(command_->name);
    return command_;
}

void LineTypeMaintenanceViewModel::endCommand(const std::shared_ptr<Command>& command) {
    if (!command || command->ended) return;
    command->ended = true;
    // A command that has been replaced is marked as ended but must not clear the name of the one
    // now running.
    if (command_ != command) return;
    command_.reset();
    commandUnderWay.send(std::nullopt);
}

// Asked before a step writes. Without a command the step goes on; an ended command stops it
// silently, as whoever ended it has done the clearing up. A requested stop is carried out here:
// the alert, the end of the busy state, the end of the command and then the completion.
bool LineTypeMaintenanceViewModel::goesOn(const std::shared_ptr<Command>& command, const std::string& notDone,
                                          const Completion& completion) {
    if (!command) return true;
    if (command->ended) return false;
    if (!command->stopAsked) return true;
    log().info("{} was stopped: {}", command->name, notDone);
    alert.send(platform::Alert(command->name + " was stopped", notDone));
    presentAlert.send(true);
    isProcessing.send(false);
    endCommand(command);
    if (completion) completion();
    return false;
}

std::string LineTypeMaintenanceViewModel::commandLeft() const { return command_ ? command_->left : std::string(); }

// Stopping with a message only sets a mark, which goesOn acts on before the next step, so a slice
// already being written is finished. Stopping without one ends the command at once and does not
// call its completion.
void LineTypeMaintenanceViewModel::stopCommand(bool sayOnScreen) {
    if (!command_ || command_->ended) return;
    if (sayOnScreen) {
        command_->stopAsked = true;
        return;
    }
    // The program ends: nothing more is written, and the steps still posted find it ended.
    const auto command = command_;
    isProcessing.send(false);
    endCommand(command);
}

// ---- Update Types -----------------------------------------------------------------------------

namespace {

// For 100 done of 250 this gives "150 of the 250 line types are not updated". The count done must
// not exceed the total, as the unsigned difference would wrap round.
std::string notUpdated(std::size_t done, std::size_t total) {
    return std::to_string(total - done) + " of the " + std::to_string(total) + " line types are not updated";
}

} // namespace

void LineTypeMaintenanceViewModel::updateTypes(Completion completion) {
    isProcessing.send(true);
    // One piece of work from the first slice to the last: a close or a quit waits for it.
    auto command = beginCommand("Update Types", notUpdated(0, rows.value().size()));
    // The window shows its busy indicator before the first slice is written.
    platform::mainQueue()->execute([self = shared_from_this(), command, completion = std::move(completion)] {
        // The command can be ended between posting and running; then nothing is written.
        if (command->ended) return;
        self->writeLater([self, command, completion] { self->updateRows(0, command, completion); });
    });
}

void LineTypeMaintenanceViewModel::updateRows(std::size_t index, std::shared_ptr<Command> command,
                                              Completion completion) {
    // A slice of rows per turn of the main queue, so the window repaints its busy indicator
    // between slices; each slice is one batch of writes begun and ended in this call, on the
    // window's road: a slice that finds the database busy is handed back before it writes and
    // runs again, from the same row, once its turn has come. The window takes no input
    // meanwhile, so the rows keep their order and the index stays valid. Stopped by the user
    // (at a close or a quit), it ends before its next slice and says how many were not updated.
    constexpr std::size_t rowsPerTurn = 100;
    const auto current = rows.value();
    // Stopped before row 100 of 250, the message reads "150 of the 250 line types were not
    // updated; the first 100 were."
    const auto notDone = [&current](std::size_t done) {
        std::string words = std::to_string(current.size() - done) + " of the " + std::to_string(current.size()) +
                            " line types were not updated";
        if (done > 0) words += "; the first " + std::to_string(done) + " were";
        return words + ".";
    };
    if (!goesOn(command, notDone(index), completion)) return;
    const std::size_t first = index;
    // With 250 rows the slices cover the indexes 0 to 99, 100 to 199 and 200 to 249. An empty list
    // gives an empty slice, and the command then ends in the usual way.
    const std::size_t end = std::min(current.size(), index + rowsPerTurn);
    // The alert says how many rows were written before the failure: committed, they stay.
    const auto failedAt = [&](const std::exception& error, std::size_t written) {
        std::string message = platform::alertMessage(error);
        if (written > 0)
            message += " The first " + std::to_string(written) + " of the " + std::to_string(current.size()) +
                       " line types were updated.";
        if (written < current.size())
            message += " " + std::to_string(current.size() - written) + " line types were not updated.";
        log().error("Failed to update types in database!: {}", message);
        alert.send(platform::Alert("Failed to update types in database!", std::move(message)));
        presentAlert.send(true);
    };
    bool failed = false;
    try {
        const std::string what = "the update of line types " + std::to_string(first + 1) + " to " +
                                 std::to_string(end) + " of " + std::to_string(current.size());
        // The loop advances the function's own index through the reference capture, so after a
        // full slice it already names the first row of the next one.
        WriteBatch::perform(*appDatabase, what, [&] {
            for (; index < end; ++index) {
                try {
                    // Recomputing the abundance is the program's repair: a row still as
                    // installed stays so, and later fixes reach it.
                    current[index]->update(
                        updateInDatabase(current[index]->lineType(), chemistry::LineTypeWriter::program));
                } catch (const std::exception& error) {
                    // A failing row is reported here, where the index still tells how many rows
                    // came before it, and the batch is left by a return instead of an exception.
                    // The flag keeps the outer handler from replacing this alert with a second
                    // one.
                    failedAt(error, index);
                    failed = true;
                    return;
                }
            }
        });
    } catch (const std::exception& error) {
        // An error of the batch itself is reported with the count from before this slice, so none
        // of its rows are claimed as updated.
        if (!failed) failedAt(error, first);
        failed = true;
    }
    // Brought up to date before the turn is given back, because a close or quit between two slices
    // asks commandLeft() for this text.
    if (command) command->left = notUpdated(failed ? first : index, current.size());
    if (!failed && index < current.size()) {
        platform::mainQueue()->execute([self = shared_from_this(), index, command, completion = std::move(completion)] {
            if (command && command->ended) return;
            self->writeLater([self, index, command, completion] { self->updateRows(index, command, completion); });
        });
        return;
    }
    // Finishing and failing both end here, so the content takes input again in either case. The
    // completion comes last and finds the command already over.
    isProcessing.send(false);
    endCommand(command);
    if (completion) completion();
}

// ---- Uniqueness ---------------------------------------------------------------------------------

void LineTypeMaintenanceViewModel::markUniqueness(const Rows& rows) {
    std::map<platform::UUID, std::size_t> uuidCounts;
    for (const auto& row : rows) ++uuidCounts[row->id()];
    for (const auto& row : rows) row->uniqueUUID = uuidCounts[row->id()] == 1;

    // Exact equality of the doubles: masses one bit apart are two masses.
    std::map<double, Rows> byMass;
    Rows withoutOrder; // NaN equals no mass, not even itself: each is a group of one
    for (const auto& row : rows) {
        // Only NaN differs from itself. It compares as neither less nor greater than any key, so
        // it would break the ordering std::map depends on and has to stay out of the map.
        if (row->mass() != row->mass())
            withoutOrder.push_back(row);
        else
            byMass[row->mass()].push_back(row);
    }
    for (const auto& row : withoutOrder) row->uniqueMass = true;
    using customunits::IonType;
    for (const auto& [mass, group] : byMass) {
        if (group.size() == 1) {
            group.front()->uniqueMass = true;
        } else if (group.size() == 2) {
            // Two rows of equal mass still count as unique when their polarities differ, since the
            // polarity tells them apart.
            const bool distinct = group[0]->lineType().ionType != group[1]->lineType().ionType;
            group[0]->uniqueMass = distinct;
            group[1]->uniqueMass = distinct;
        } else {
            // In larger groups each polarity is judged by itself: two cations and one anion of the
            // same mass leave the cations not unique and the anion unique.
            for (const auto polarity : {IonType::cation, IonType::anion}) {
                Rows same;
                for (const auto& row : group)
                    if (row->lineType().ionType == polarity) same.push_back(row);
                for (const auto& row : same) row->uniqueMass = same.size() == 1;
            }
        }
    }
}

} // namespace chemistryui

#pragma once

// The state of the "Line Types Database" window, without widgets: one row for every line type
// of the user's reference database, the selection, the polarity and text filters, the sort
// order, the busy flag and the alert; the single-type write that recomputes the stored
// abundance, the update of every line type, the loading of the rows and the decisions which line
// types are the main isotopologues of their molecules.
//
//     auto model = LineTypeMaintenanceViewModel::make(database);
//     model->loadRows([] { ... rows shown, main isotopologue decisions under way ... });
//     model->ionType.send(customunits::IonType::cation);  // the selection follows 0.1 s later
//     model->setFilter("CO");
//
// Rows are known everywhere by their line type's `uuid`. Everything here is read and written on
// the main thread; the loading's database read and the isotopologue lookups run on the worker
// executor, every row change and every database write on the main thread, one at a time. A
// failure never reaches the caller: it ends in `alert` with `presentAlert` set. Tasks and delayed
// runs the model started keep it alive until they are done.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "ChemistryUI/Kit/EditorSaveAction.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "ChemistryUI/Maintenance/LineTypeRowComparator.hpp"
#include "ChemistryUI/Maintenance/LineTypeTableRow.hpp"
#include "Platform/Collections/OrderedSet.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace platform {
class Logger;
}

namespace chemistryui {

class LineTypeMaintenanceViewModel : public std::enable_shared_from_this<LineTypeMaintenanceViewModel> {
public:
    using Rows = std::vector<LineTypeRowPointer>;
    using Selection = platform::OrderedSet<platform::UUID>;
    /// Called on the main thread once an asynchronous operation has ended, whatever its outcome.
    using Completion = std::function<void()>;

    /// A model on the shared database, subscribed to its own sort order and polarity.
    static std::shared_ptr<LineTypeMaintenanceViewModel> make(std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase);

    /// The user's reference database; every read and write goes to it.
    const std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase;
    /// One row per stored line type, in the current sort order.
    platform::Published<Rows> rows{Rows()};
    /// The line type UUIDs of the selected rows, in the order they were selected.
    platform::Published<Selection> selectedRowIDs{Selection()};
    /// The UUIDs of the rows the table shows; written by the table, read by nothing here.
    std::vector<platform::UUID> visibleRowIDs;
    /// Each UUID sent asks the table to scroll to its row.
    platform::PassthroughSubject<platform::UUID> scrollToRowSubject;
    platform::Published<bool> presentAlert{false};
    platform::Published<std::optional<platform::Alert>> alert{std::nullopt};
    /// A long operation runs: the window takes no input and shows its busy indicator.
    platform::Published<bool> isProcessing{false};
    /// The search text (written through setFilter()).
    platform::Published<std::string> filter{std::string()};
    /// The polarity filter; undefined shows every polarity.
    platform::Published<customunits::IonType> ionType{customunits::IonType::undefined};
    /// The table's sort order; every value assigned re-sorts the rows.
    platform::Published<LineTypeSortOrder> sortOrder{LineTypeSortOrder{LineTypeRowComparator{}}};
    /// The cluster types of the database, offered by the table's menu.
    std::vector<chemistry::ClusterType> clusterTypes;
    /// Sent where a change has no published field of its own (main isotopologue decisions).
    platform::PassthroughSubject<std::monostate> objectWillChange;
    /// Runs a write that comes after the command or the opening that asked for it (a slice of
    /// updateTypes(), the main isotopologue decisions of loadRows(), verifyIsotopologues() once
    /// its check is done). The window puts each on its road of writes, on which a write that
    /// finds the database busy with another connection's write is handed back, waits its turn
    /// and runs again; the write runs only while the window is there. Without a window, at once.
    std::function<void(std::function<void()>)> writeLater = [](const std::function<void()>& write) { write(); };

    /// The command of several steps under way (Update Types, Verify Isotopologues between its
    /// check and its write), by its name; none once it has ended. The window keeps it one piece of
    /// work across a close and a quit.
    platform::Published<std::optional<std::string>> commandUnderWay{std::nullopt};
    /// What the command under way has left to do, in words ("2514 of the 4914 line types are not
    /// updated"); empty without one.
    std::string commandLeft() const;
    /// Stops the command under way before its next step. `sayOnScreen` (the user stopped it): it
    /// ends on that step with the alert saying what it did not do. Otherwise (the program ends) it
    /// ends at once, writing nothing more.
    void stopCommand(bool sayOnScreen);

    /// The question asked before selected types are deleted; the window shows it and answers
    /// "Delete" with deleteTypes(). None while nothing is asked.
    struct DeleteQuestion {
        std::string title;
        std::string message;
        friend bool operator==(const DeleteQuestion&, const DeleteQuestion&) = default;
    };
    platform::Published<std::optional<DeleteQuestion>> deleteQuestion{std::nullopt};

    // ---- Queries ----------------------------------------------------------------------------

    /// The rows of the polarity and, with a search text, those whose short name or formula
    /// contains it (case-sensitive), in table order.
    Rows filteredRows() const;
    /// The shown rows that are selected, in table order.
    Rows selectedRows() const;
    /// The row of the first selected UUID, shown or hidden; none without one.
    LineTypeRowPointer firstSelectedRow() const;

    // ---- Operations -------------------------------------------------------------------------

    void setFilter(const std::string& text);
    /// Logs the failure and shows it under the title (replacing an alert still shown).
    void showAlert(const std::string& title, const std::exception& error);
    /// Writes a copy of the line type whose abundance is recomputed (threshold 1e-6) and gives
    /// back what the database holds then: only the fields in which it differs from its row (read
    /// at the row's revision), or from `read` at `revision` when given; a type without a row
    /// whole. The row follows the stored value. A failed or refused write throws
    /// LineTypeMaintenanceError (databaseError) and changes nothing.
    chemistry::LineType updateInDatabase(const chemistry::LineType& lineType,
                                         chemistry::LineTypeWriter writer = chemistry::LineTypeWriter::user,
                                         const std::optional<std::pair<chemistry::LineType, std::uint64_t>>& read =
                                             std::nullopt);
    /// Follows the reference database's notice: the rows of the types take the stored values
    /// (a type gone loses its row, a new one gains one), and the marks are set again. Main thread.
    void lineTypesDidChange(const std::set<platform::UUID>& uuids);
    /// A row's default toggle: writes the flag and refreshes the row; a failure keeps the row.
    void rowDidChange(LineTypeTableRow& row, const LineTypeTableRow::Change& change);
    void sortOrderChanged(const LineTypeSortOrder& order);
    /// Schedules restrictSelectionToVisibleRows() 0.1 s later.
    void ionTypeChanged(customunits::IonType value);
    /// Keeps the shown selected rows, else selects the first shown row, else nothing.
    void restrictSelectionToVisibleRows();
    /// Writes every row's line type through updateInDatabase(), a slice of rows per turn of the
    /// main queue, each slice one batch through `writeLater`, refreshing each row; the first
    /// failure stops it with one alert, which says how many rows were updated before (those
    /// writes stay) and how many were not. A command under way (`commandUnderWay`).
    void updateTypes(Completion completion = {});

    // ---- Loading and main isotopologues -------------------------------------------------------

    /// Reads every stored line type on a worker and shows them as rows, sorted, marked and the
    /// first type read selected; then starts assignMainIsotopologues(). `completion` comes once
    /// the rows are applied (or the read has failed or found nothing), before the decisions end.
    void loadRows(Completion completion = {});
    /// Decides every row whose line type holds no main isotopologue flag and writes the decision
    /// (not the row's line type); `completion` gets the first failure, or none.
    void assignMainIsotopologues(std::function<void(std::exception_ptr)> completion);
    /// Decides the main isotopologue flag of one line type afresh, writes it and refreshes the row.
    void resetMainIsotopologue(const chemistry::LineType& lineType, const LineTypeRowPointer& row,
                               Completion completion = {});
    /// Marks the rows that share a line type UUID, and those whose mass is not unique among the
    /// rows of their polarity (exact equality). Main thread.
    static void markUniqueness(const Rows& rows);
    /// The types a compatibility record says were merged into another (empty when the records
    /// cannot be read): they keep their stored rows but are no longer shown or marked default.
    static std::set<platform::UUID> supersededTypes(const referencedatabase::ReferenceDatabase& database);

    // ---- Repair actions ------------------------------------------------------------------------
    // The actions on the selection work on `selectedRows()` in table order (hidden selected rows
    // are left alone); each writes its changed copy through updateInDatabase() and refreshes the
    // row; a failing row ends in the alert and the action goes on with the next row.

    /// "Edit <formula>" for one selected UUID ("Edit ?" when its row is hidden), else "Edit".
    std::string editLabel() const;
    /// "Delete <formula>" / "Delete ?" / "Delete Types".
    std::string deleteLabel() const;
    /// "Update <formula>" / "Update ?" / "Update Types".
    std::string updateLabel() const;

    void resetShortName();
    void resetPhysicalProperties();
    void assignCategory(chemistry::MoleculeCategory category);
    void resetClusterIon();
    void assignClusterType(const chemistry::ClusterType& clusterType);
    void assignClusterLength(std::int64_t length);
    void assignMainIsotopologue(const chemistry::LineType& mainIsotopologue);
    /// The actions on the menu's row: only when that row is shown and selected.
    void recomputeMass(const std::optional<chemistry::LineType>& lineType);
    void recomputeAbundance(const std::optional<chemistry::LineType>& lineType);
    void verifyIsotopologues(const std::optional<chemistry::LineType>& lineType, Completion completion = {});
    /// Selects and scrolls to the shown row of the type's main isotopologue.
    void showMainIsotopologue(const chemistry::LineType& lineType);
    /// The main isotopologues of the type's polarity strictly within 5 u of its mass, of all rows,
    /// by ascending mass.
    std::vector<chemistry::LineType> mainIsotopologueCandidates(const chemistry::LineType& lineType) const;
    /// The menu's delete entry: asks first (`deleteQuestion`), naming the selected types and how
    /// many line catalogs of the database hold them, since deleting removes them from every one,
    /// and how many lines of open documents name them.
    /// Nothing is asked with nothing selected; a failed count shows the alert instead.
    void askToDeleteTypes();
    /// Deletes the selected shown types in one call and drops their rows; the selection stays.
    void deleteTypes();
    /// Writes the first selected row's type (one row, whatever the selection holds).
    void updateSelectedType();
    /// Writes the editor's type into the row of its UUID and shows its new name where rows name
    /// it as their main isotopologue.
    void writeEditedType(const chemistry::LineType& edited);
    /// The same for an editor opened on `read` at `revision`: only what the editor changed.
    /// A refused write is handed back (why, in words) and changes nothing; the one-argument form
    /// shows it as the window's alert.
    std::optional<platform::Alert> writeEditedType(const chemistry::LineType& edited, const chemistry::LineType& read,
                                                   std::uint64_t revision);
    /// What the editor opened on the row's type calls with the saved type.
    EditorSaveAction<chemistry::LineType> editorCompletion(const platform::UUID& uuid);
    /// The first loading: the cluster types, then loadRows(); it writes nothing.
    void load(Completion completion = {});

    // ---- Merging ------------------------------------------------------------------------------

    /// The target read afresh with the other selected shown types folded in by the merge rules;
    /// writes nothing, but keeps that read for the commit. None (after an alert where the
    /// database or a rule failed) otherwise.
    std::optional<chemistry::LineType> mergeTypes(const std::optional<chemistry::LineType>& target);
    /// Commits the merge of the selected types into the saved type; a failure ends in the alert.
    void mergeSelectedTypes(const chemistry::LineType& merged);
    /// Commits the merge as above for the merge's editor: none when it was written, else the
    /// alert of the refusal, which the editor shows while it stays open with what was typed.
    std::optional<platform::Alert> saveMerge(const chemistry::LineType& merged);
    /// Records every other selected shown type as merged into the target, writes the target (the
    /// fields in which it differs from the merge's read, at that read's revision) and
    /// re-points catalogs and template types to it, all in one savepoint (nothing stays of a
    /// failed commit); then drops the merged rows, refreshes the target's row and marks the rest
    /// again. Throws LineTypeMaintenanceError (databaseError).
    void commitMerge(const chemistry::LineType& merged);
    /// The merge rules over the types into the target (changed in place); throws
    /// LineTypeMaintenanceError on the first refusal.
    static void applyMergeRules(const std::vector<chemistry::LineType>& types, chemistry::LineType& target);
    static void checkAndMerge(const chemistry::LineType& type, chemistry::LineType& target);
    static void mergeAlternatives(const chemistry::LineType& type, chemistry::LineType& target);

    /// The logger of the maintenance window ("ChemistryUI", "LineTypeMaintenanceViewModel").
    static const platform::Logger& log();

    explicit LineTypeMaintenanceViewModel(std::shared_ptr<referencedatabase::ReferenceDatabase> database);
    LineTypeMaintenanceViewModel(const LineTypeMaintenanceViewModel&) = delete;
    LineTypeMaintenanceViewModel& operator=(const LineTypeMaintenanceViewModel&) = delete;

private:
    /// A command of several steps, from its first step to its end.
    struct Command {
        std::string name;
        /// What is left, in words.
        std::string left;
        bool stopAsked = false;
        bool ended = false;
    };
    std::shared_ptr<Command> beginCommand(std::string name, std::string left);
    /// Whether `command` goes on with its next step: not once it has ended, nor when the user has
    /// stopped it, which ends it now with the alert titled "<name> was stopped" and `notDone`,
    /// and the completion. Without a command, every step goes on.
    bool goesOn(const std::shared_ptr<Command>& command, const std::string& notDone, const Completion& completion);
    void endCommand(const std::shared_ptr<Command>& command);

    void observe();
    void updateRows(std::size_t index, std::shared_ptr<Command> command, Completion completion);
    /// Writes the changed copy of the row's type back; a failure: the alert titled prefix + formula.
    void writeBack(LineTypeTableRow& row, const chemistry::LineType& changed, const std::string& titlePrefix);
    /// The selected shown row of the type; none without type or row.
    LineTypeRowPointer selectedRowOf(const std::optional<chemistry::LineType>& lineType) const;
    template <typename Change> void changeSelectedRows(Change change);
    std::string selectionLabel(const std::string& single, const std::string& several) const;

    LineTypeRowPointer makeRow(chemistry::LineType lineType, std::uint64_t revision);

    std::vector<platform::Cancellable> subscriptions_;
    /// The target of each merge built and not yet committed, as read then (value and revision).
    std::map<platform::UUID, chemistry::StoredLineType> mergeReads_;
    std::shared_ptr<Command> command_;
};

} // namespace chemistryui

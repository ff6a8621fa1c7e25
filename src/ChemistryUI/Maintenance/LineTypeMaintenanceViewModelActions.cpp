// The repair actions of the maintenance window and its first loading.

#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"

#include <algorithm>
#include <exception>
#include <set>
#include <tuple>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/LineTypes/LineTypeHolders.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "ChemistryUI/Maintenance/WriteBatch.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistryui {

namespace {

/// The window's busy flag for the time of a command, cleared however the command ends: a write
/// handed back to wait its turn clears it too (the window's road disables the window meanwhile).
class Processing {
public:
    // The flag is a plain boolean, not a count: if two of these objects were nested, the end of
    // the inner one would lower the flag while the outer command still ran. Create one per
    // command, after the early returns, so that a command with nothing to do never raises it.
    explicit Processing(platform::Published<bool>& flag) : flag_(flag) { flag_.send(true); }
    ~Processing() { flag_.send(false); }
    Processing(const Processing&) = delete;
    Processing& operator=(const Processing&) = delete;

private:
    // Held by reference, so the model that owns the flag has to outlive this object; as a local of
    // a member function it does.
    platform::Published<bool>& flag_;
};

} // namespace

// ---- Labels -------------------------------------------------------------------------------------

std::string LineTypeMaintenanceViewModel::selectionLabel(const std::string& single, const std::string& several) const {
    // The count covers hidden selected rows too, while selectedRows() gives only the shown ones.
    // One selected UUID whose row is filtered out therefore yields "Delete ?", and two selected
    // UUIDs yield "Delete Types" even when just one of them is shown. An empty selection also
    // takes the plural text.
    if (selectedRowIDs.value().size() != 1) return several;
    const auto selected = selectedRows();
    return single + " " + (selected.empty() ? std::string("?") : selected.front()->formula());
}

// Both texts are the same here, so an empty or multiple selection reads plain "Edit".
std::string LineTypeMaintenanceViewModel::editLabel() const { return selectionLabel("Edit", "Edit"); }
std::string LineTypeMaintenanceViewModel::deleteLabel() const { return selectionLabel("Delete", "Delete Types"); }
std::string LineTypeMaintenanceViewModel::updateLabel() const { return selectionLabel("Update", "Update Types"); }

// ---- Writing back -------------------------------------------------------------------------------

void LineTypeMaintenanceViewModel::writeBack(LineTypeTableRow& row, const chemistry::LineType& changed,
                                             const std::string& titlePrefix) {
    try {
        // The row takes what updateInDatabase() returns, not `changed`, because the write
        // recomputes the abundance. When the write throws, this update is skipped and the
        // exception ends in the alert here, so a caller looping over rows goes on with the next
        // one.
        row.update(updateInDatabase(changed));
    } catch (const std::exception& error) {
        showAlert(titlePrefix + changed.formula(), error);
    }
}

// Shared frame of the actions on the selection. `change` edits a copy of the line type in place
// and returns the start of the alert title; it must end with a space, since writeBack() appends
// the formula directly.
template <typename Change> void LineTypeMaintenanceViewModel::changeSelectedRows(Change change) {
    const auto selected = selectedRows();
    if (selected.empty()) return;
    objectWillChange.send({});
    // Names the batch in words: one selected CO gives "the change of CO", three rows give "the
    // change of 3 line types".
    const auto what = selected.size() == 1 ? "the change of " + selected.front()->formula()
                                           : "the change of " + std::to_string(selected.size()) + " line types";
    try {
        // All rows are written inside one batch. Failures of single rows are caught in writeBack()
        // and do not leave the lambda, so the catch below serves for what the batch itself throws.
        WriteBatch::perform(*appDatabase, what, [&] {
            for (const auto& row : selected) {
                // The edit has to be made on a copy: updateInDatabase() writes the fields that
                // differ from the row, so a row changed beforehand would leave no difference to
                // write.
                chemistry::LineType changed = row->lineType();
                const std::string prefix = change(changed);
                writeBack(*row, changed, prefix);
            }
        });
    } catch (const std::exception& error) {
        showAlert("Failed to update types in database!", error);
    }
}

void LineTypeMaintenanceViewModel::resetShortName() {
    changeSelectedRows([](chemistry::LineType& t) {
        t.shortName.clear();
        log().debug("Reseted short name of {}", t.formula());
        return std::string("Failed to reset short name for ");
    });
}

void LineTypeMaintenanceViewModel::resetPhysicalProperties() {
    changeSelectedRows([](chemistry::LineType& t) {
        t.updateMasses(true, 0.0);
        log().debug("Reseted physical properties of {}", t.formula());
        return std::string("Failed to reset physical properties for ");
    });
}

void LineTypeMaintenanceViewModel::assignCategory(chemistry::MoleculeCategory category) {
    changeSelectedRows([category](chemistry::LineType& t) {
        t.moleculeCategory = category;
        return std::string("Failed to assign category to ");
    });
}

void LineTypeMaintenanceViewModel::resetClusterIon() {
    changeSelectedRows([](chemistry::LineType& t) {
        // Only the link to the cluster type is removed; the cluster ion itself and its length
        // stay. A line type without a cluster ion is left as it is, but still goes through the
        // write.
        if (t.clusterIon) t.clusterIon->clusterTypeUUID = std::nullopt;
        log().debug("Reseted cluster ion of {}", t.formula());
        return std::string("Failed to reset cluster ion for ");
    });
}

void LineTypeMaintenanceViewModel::assignClusterType(const chemistry::ClusterType& clusterType) {
    changeSelectedRows([&clusterType](chemistry::LineType& t) {
        // A line type without a cluster ion gets a new one built from the type and 1. An existing
        // one has just its type replaced, so a length of 3 set earlier stays 3. The capture by
        // reference requires that the change runs before this call returns.
        if (!t.clusterIon)
            t.clusterIon = chemistry::ClusterIon(std::optional(clusterType), 1);
        else
            t.clusterIon->clusterTypeUUID = clusterType.uuid;
        return "Failed to assign cluster type " + clusterType.name + " to ";
    });
}

void LineTypeMaintenanceViewModel::assignClusterLength(std::int64_t length) {
    changeSelectedRows([length](chemistry::LineType& t) {
        // The length has a place only in an existing cluster ion; other selected types keep their
        // value. To give such a type a length, assign the cluster type first, which creates the
        // ion.
        if (t.clusterIon) t.clusterIon->length = length;
        return "Failed to assign cluster length " + std::to_string(length) + " to ";
    });
}

void LineTypeMaintenanceViewModel::assignMainIsotopologue(const chemistry::LineType& mainIsotopologue) {
    changeSelectedRows([&mainIsotopologue](chemistry::LineType& t) {
        t.mainIsotopologue = mainIsotopologue.uuid;
        return std::string("Failed to assign main isotopologue to ");
    });
}

// ---- Actions on the menu's row ------------------------------------------------------------------

LineTypeRowPointer LineTypeMaintenanceViewModel::selectedRowOf(const std::optional<chemistry::LineType>& lineType) const {
    if (!lineType) return nullptr;
    // Only the UUID of the menu's line type is used. The actions then work on the row's own value,
    // so a menu that holds an older copy cannot bring stale fields into the write. A row that is
    // hidden or not selected gives null, and the callers do nothing.
    return findRow(selectedRows(), lineType->uuid);
}

void LineTypeMaintenanceViewModel::recomputeMass(const std::optional<chemistry::LineType>& lineType) {
    const auto row = selectedRowOf(lineType);
    if (!row) return;
    const Processing processing(isProcessing);
    objectWillChange.send({});
    // Declared outside the try block because the catch below needs its formula for the title.
    chemistry::LineType changed = row->lineType();
    // Write failures are already handled in writeBack(); this block is for an exception from
    // computing the mass, in which case nothing is written and the row keeps its value.
    try {
        // Mass, its stored copy and the window's peak (an empty window is laid around it).
        changed.setMass(changed.molecule.mass());
        writeBack(*row, changed, "Failed to save mass for ");
    } catch (const std::exception& error) { // a malformed group has no mass
        showAlert("Failed to save mass for " + changed.formula(), error);
    }
}

void LineTypeMaintenanceViewModel::recomputeAbundance(const std::optional<chemistry::LineType>& lineType) {
    const auto row = selectedRowOf(lineType);
    if (!row) return;
    const Processing processing(isProcessing);
    objectWillChange.send({});
    // The write recomputes the abundance from the molecule.
    writeBack(*row, row->lineType(), "Failed to save mass for ");
}

void LineTypeMaintenanceViewModel::verifyIsotopologues(const std::optional<chemistry::LineType>& lineType,
                                                       Completion completion) {
    const auto row = selectedRowOf(lineType);
    // No operation starts without a row, so `completion` is not called in that case.
    if (!row) return;
    // Raised by hand instead of through Processing: the check goes on after this function returns,
    // and a scope object would lower the flag while it still ran.
    isProcessing.send(true);
    objectWillChange.send({});
    // Its check runs off the main thread, its write follows: one piece of work.
    beginCommand("Verify Isotopologues",
                 "the main isotopologue flag of " + row->lineType().formula() + " is not checked and written");
    resetMainIsotopologue(row->lineType(), row, std::move(completion));
}

void LineTypeMaintenanceViewModel::showMainIsotopologue(const chemistry::LineType& lineType) {
    if (!lineType.mainIsotopologue) return;
    // The search covers the filtered rows, so a main isotopologue hidden by the polarity or the
    // text filter leaves selection and scroll position untouched.
    const auto row = findRow(filteredRows(), lineType.mainIsotopologue);
    if (!row) return;
    // Replaces the whole selection with this one row before the table is asked to scroll to it.
    selectedRowIDs.send(Selection{row->id()});
    scrollToRowSubject.send(row->id());
}

std::vector<chemistry::LineType>
LineTypeMaintenanceViewModel::mainIsotopologueCandidates(const chemistry::LineType& lineType) const {
    // Both bounds are exclusive: for a mass of 28.0 the window runs from 23.0 to 33.0, and a type
    // of exactly 33.0 is left out. The line type itself is among the candidates if its row is
    // flagged as a main isotopologue.
    const double low = lineType.mass() - 5.0, high = lineType.mass() + 5.0;
    std::vector<chemistry::LineType> candidates;
    for (const auto& row : rows.value()) {
        const auto& t = row->lineType();
        // A flag not yet decided counts as not being a main isotopologue.
        if (t.isMainIsotopologue.value_or(false) && t.ionType == lineType.ionType && t.mass() > low && t.mass() < high)
            candidates.push_back(t);
    }
    // The rows come in table order, which may follow any column. The stable sort keeps that order
    // among candidates of equal mass.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const chemistry::LineType& a, const chemistry::LineType& b) { return a.mass() < b.mass(); });
    return candidates;
}

// ---- Deleting and writing -----------------------------------------------------------------------

void LineTypeMaintenanceViewModel::askToDeleteTypes() {
    const auto selected = selectedRows();
    if (selected.empty()) return;
    std::set<platform::UUID> uuids;
    // The set serves two lookups: the items of each catalog below, and the open documents that
    // name any of these types.
    for (const auto& row : selected) uuids.insert(row->id());
    std::vector<std::string> holders;
    try {
        // The list of catalogs comes without their items: each is read whole.
        for (const auto& listed : chemistry::allLineTypeLibraries(*appDatabase).value_or(
                 std::vector<chemistry::LineTypeLibraryRecord>{})) {
            // A catalog that gives no value when read is skipped. A catalog is listed once,
            // however many of the selected types it holds.
            const auto catalog = chemistry::lineTypeLibrary(*appDatabase, listed.uuid);
            if (catalog && std::any_of(catalog->catalogItems.begin(), catalog->catalogItems.end(),
                                       [&](const chemistry::LineType& item) { return uuids.contains(item.uuid); }))
                holders.push_back(catalog->name);
        }
    } catch (const std::exception& error) {
        showAlert("Failed to read the line catalogs", error);
        // Leaves before the question is published, so nobody is asked to confirm a deletion on an
        // incomplete list of catalogs.
        return;
    }
    const bool one = selected.size() == 1;
    const auto what = one ? selected.front()->lineType().formula() : fmt::format("{} line types", selected.size());
    std::string message;
    if (holders.empty()) {
        message = fmt::format("No line catalog holds {}.", one ? "it" : "them");
    } else {
        // One type held by catalogs A and B gives "It is held by 2 line catalogs: A, B. Deleting
        // removes it from every one of them."; several types switch to "They are" and "them".
        message = fmt::format("{} held by {} line catalog{}: {}. Deleting removes {} from every one of them.",
                              one ? "It is" : "They are", holders.size(), holders.size() == 1 ? "" : "s",
                              fmt::join(holders, ", "), one ? "it" : "them");
    }
    // Open documents name types by identifier: their lines would show "???" without a word.
    if (const auto documents = chemistry::lineTypeHolders(uuids); !documents.empty())
        message += fmt::format(" Open documents name {}: {}. Those lines then show \"???\".", one ? "it" : "them",
                               fmt::join(documents, ", "));
    message += " This cannot be undone.";
    // Only the question is published here. deleteTypes() reads the selected shown rows again when
    // it runs, so selection and filters must stay unchanged between question and answer for the
    // text to match what is deleted.
    deleteQuestion.send(DeleteQuestion{"Delete " + what + " from the reference database?", std::move(message)});
}

void LineTypeMaintenanceViewModel::deleteTypes() {
    const auto selected = selectedRows();
    if (selected.empty()) return;
    std::vector<chemistry::LineType> types;
    for (const auto& row : selected) types.push_back(row->lineType());
    try {
        // The database comes first: if it throws, the rows stay as they are and the table still
        // shows the types.
        chemistry::deleteLineTypes(*appDatabase, types);
    } catch (const std::exception& error) {
        showAlert("Failed to delete types", error);
        return;
    }
    // The rows are removed from a copy that is sent once, so subscribers see one change instead of
    // one for each deleted type.
    auto remaining = rows.value();
    for (const auto& type : types)
        std::erase_if(remaining, [&type](const LineTypeRowPointer& row) { return row->id() == type.uuid; });
    rows.send(std::move(remaining));
}

void LineTypeMaintenanceViewModel::updateSelectedType() {
    // Unlike the actions built on selectedRows(), this one also reaches a selected row that the
    // filter hides, the case in which the label reads "Update ?".
    const auto row = firstSelectedRow();
    if (!row) return;
    const chemistry::LineType unchanged = row->lineType();
    const auto refreshed = firstSelectedRow();
    if (!refreshed) return;
    try {
        // The line type is passed on unchanged; the effect of the update is the abundance that the
        // write recomputes.
        refreshed->update(updateInDatabase(unchanged));
    } catch (const std::exception& error) {
        showAlert("Failed to update line type", error);
    }
}

void LineTypeMaintenanceViewModel::writeEditedType(const chemistry::LineType& edited) {
    const auto row = findRow(rows.value(), edited.uuid);
    if (!row) return;
    // The row's present value and revision serve as the base of the comparison, so every field in
    // which `edited` differs from the row counts as a change.
    if (auto refused = writeEditedType(edited, row->lineType(), row->revision)) {
        // The content goes out before the flag that presents it, so whoever reacts to
        // `presentAlert` finds the right alert.
        alert.send(std::move(*refused));
        presentAlert.send(true);
    }
}

EditorSaveAction<chemistry::LineType> LineTypeMaintenanceViewModel::editorCompletion(const platform::UUID& uuid) {
    const auto row = findRow(rows.value(), uuid);
    // Without a row there is no value to compare against, so the editor gets an action that does
    // nothing.
    if (!row) return [](const chemistry::LineType&) {};
    // A weak pointer keeps an open editor from holding the model alive. Value and revision are
    // copied now, as a pair, because the row may take newer ones while the editor is open.
    std::weak_ptr<LineTypeMaintenanceViewModel> weak = weak_from_this();
    // The editor's changes are what it changed of the value it opened with.
    return [weak, read = row->lineType(),
            revision = row->revision](const chemistry::LineType& saved) -> std::optional<platform::Alert> {
        if (const auto model = weak.lock()) return model->writeEditedType(saved, read, revision);
        return std::nullopt;
    };
}

std::optional<platform::Alert> LineTypeMaintenanceViewModel::writeEditedType(const chemistry::LineType& edited,
                                                                             const chemistry::LineType& read,
                                                                             std::uint64_t revision) {
    const auto current = rows.value();
    const auto row = findRow(current, edited.uuid);
    if (!row) return std::nullopt;
    objectWillChange.send({});
    chemistry::LineType written;
    try {
        // The comparison is against the value the editor opened with, not the row's present one.
        // If the category was changed elsewhere meanwhile and the editor changed just the short
        // name, only the short name is written.
        written = updateInDatabase(edited, chemistry::LineTypeWriter::user, std::pair(read, revision));
    } catch (const std::exception& error) {
        log().error("Failed to write edited type: {}", error.what());
        // Returned rather than shown, so that the caller picks the place: the editor that stays
        // open, or the window's own alert in the one-argument form.
        return platform::Alert("Failed to write edited type", error);
    }
    row->update(written);
    // Runs only after a successful write, so rows that refer to this type do not show a name the
    // database has refused.
    for (const auto& other : current)
        if (other->lineType().mainIsotopologue == edited.uuid) other->setMainIsotopologue(edited);
    row->hasConflict = false;
    row->objectWillChange.send({});
    return std::nullopt;
}

// ---- The first loading --------------------------------------------------------------------------

void LineTypeMaintenanceViewModel::load(Completion completion) {
    // Not lowered in this method, because the loading goes on in loadRows() after it has returned.
    isProcessing.send(true);
    try {
        // A missing result becomes an empty list. A failure here is shown but does not stop the
        // loading: the rows are still read, and `clusterTypes` keeps its previous content.
        clusterTypes = chemistry::allClusterTypes(*appDatabase).value_or(std::vector<chemistry::ClusterType>{});
    } catch (const std::exception& error) {
        showAlert("Failed to load cluster types!", error);
    }
    // Opening the window writes nothing: which single atom is its element's default type is the
    // user's to tick and untick here, and a type the user unticked stays so.
    platform::mainQueue()->execute([self = shared_from_this(), completion = std::move(completion)] {
        // Runs in a later turn of the main queue, after load() has returned. The captured `self`
        // keeps the model alive until then, which requires that the model is owned by a shared
        // pointer.
        self->loadRows(completion);
    });
}

} // namespace chemistryui

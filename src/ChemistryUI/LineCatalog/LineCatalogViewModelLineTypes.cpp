// The line type operations of the line catalog view model: adding, taking back an edit,
// isotopologues, the reference-database picker's content, deleting.

#include <algorithm>
#include <exception>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Isotopologues/IsotopologueLineTypes.hpp"
#include "ChemistryUI/Kit/CatalogRowEditing.hpp"
#include "ChemistryUI/Kit/ChemistryUIInfo.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistryui {

using chemistry::LineType;
using customunits::IonType;

// Declared by hand in this file, so the signature must stay identical to that of the definition,
// or the program fails to link.
const platform::Logger& lineCatalogLog();


// Together with deleteLineType() this keeps an identifier out of `removed` while it stands in
// `added`, and the other way round. Deleting a loaded type A gives removed = {A}; adding it again
// empties `removed` and records A in `added`; deleting it once more turns that round.
void LineCatalogViewModel::recordAdded(const LineType& lineType) {
    std::erase(changes_.removed, lineType.uuid);
    // The look-up has to happen now: a save later compares this answer with the database to tell a
    // type that was never stored from one that was merged or deleted meanwhile.
    changes_.added.emplace_back(lineType, isStored(lineType.uuid));
}

bool LineCatalogViewModel::insert(const LineType& lineType) {
    // A catalog holds each line type once: one it holds already is only shown.
    if (row(lineType.uuid)) {
        selectedRowID.send(lineType.uuid);
        scrollToSubject.send(lineType.uuid);
        return false;
    }
    // Three places must stay in step for each added type: the recorded changes, the loaded
    // catalog's items and the rows. A type missing from the first would show in the table but be
    // lost on the next save.
    recordAdded(lineType);
    appendToCatalog(lineCatalog.get(), lineType);
    rows_.emplace_back(lineType);
    sortRows(sortOrder.value());
    // Selected and scrolled to only after sorting, when the row exists and has its final place.
    selectedRowID.send(lineType.uuid);
    scrollToSubject.send(lineType.uuid);
    catalogDidChange.send(true);
    return true;
}

LineType LineCatalogViewModel::newLineType() const {
    LineType lineType(platform::UUID::random());
    // `undefined` is the window's "show all" setting rather than a species' ion type, so it must
    // not end up in a line type.
    lineType.ionType = ionType.value() == IonType::undefined ? IonType::cation : ionType.value();
    lineType.createdOn = ChemistryUIInfo::machineIdentifier();
    return lineType;
}

// Three outcomes: a stored duplicate that is a row already is only selected, a stored duplicate
// that is not a row is added in place of the given type, and a type without duplicate is added as
// given. The look-up comes first, so that a failure leaves rows and recorded changes untouched.
void LineCatalogViewModel::addLineType(const std::optional<LineType>& lineType) {
    if (!lineType) return;
    auto added = *lineType;
    std::optional<LineType> stored;
    try {
        stored = lookUpInDatabase(added);
    } catch (const std::exception& error) {
        showAlert(platform::Alert("Failed to look up new type in database!", error));
        return;
    }
    if (stored && row(stored->uuid)) {
        // insert() finds the identifier among the rows here, so it only selects and scrolls to
        // that row and sets no unsaved-changes flag.
        insert(*stored);
        showAlert(platform::Alert("This line type is already in the catalog!",
                                 std::optional("The catalog holds the database type " + stored->formula() + " (" +
                                               stored->uuid.uuidString() + ") already.")));
        return;
    }
    if (stored) {
        showAlert(platform::Alert("This line type already exists in reference database!",
                                 std::optional("Will add database type " + stored->formula() + " (" +
                                               stored->uuid.uuidString() + ") instead!")));
        added = *stored;
    }
    insert(added);
}

// Without a database the answer is "no duplicate" rather than an error, so addLineType() then adds
// the type unchanged.
std::optional<LineType> LineCatalogViewModel::lookUpInDatabase(const LineType& lineType) const {
    if (!database) return std::nullopt;
    // With an unknown structure there is no molecule to compare by, so the descriptive string
    // takes its place, and the charge is not part of that search.
    const auto candidates =
        lineType.unknownStructure
            ? chemistry::lineTypesDescriptiveString(*database, lineType.descriptiveString, lineType.ionType)
            : chemistry::lineTypes(*database, lineType.molecule, lineType.ionType, lineType.degreeOfIonisation);
    if (!candidates) return std::nullopt;
    // The type itself may be stored already; skipping its own identifier keeps it from being
    // reported as its own duplicate. If the search yields A and B for the line type A, the result
    // is B; if it yields only A, there is none.
    for (const auto& candidate : *candidates)
        if (candidate.uuid != lineType.uuid) return candidate;
    return std::nullopt;
}

std::tuple<IonType, std::optional<std::vector<LineType>>, std::vector<LineType>>
LineCatalogViewModel::databaseSelectionContent() {
    // Read once, so that the offered types, the excluded types and the ion type handed to the
    // picker belong together.
    const auto shown = ionType.value();
    std::optional<std::vector<LineType>> offered;
    try {
        offered = databaseTypes(shown);
    } catch (const std::exception& error) {
        showAlert(platform::Alert("Failed to load database types", error));
        // An empty list, not nullopt: the picker is given a list with nothing in it, whereas
        // nullopt stands for a database that yields no list at all.
        return {shown, std::vector<LineType>{}, {}};
    }
    // For `undefined` this list is empty, so types that are rows already can still be offered;
    // insert() then selects the existing row instead of adding a second one.
    auto excluded = catalogTypes(shown);
    // The picker offers given types as they are, without its exclusions: the catalog's own
    // types are taken out here, or a second row of one identity could be added.
    if (offered) offered = LineTypeSelectionViewModel::subtracting(*offered, excluded);
    return {shown, std::move(offered), std::move(excluded)};
}

LineTypeSelectionViewModel::Values LineCatalogViewModel::databaseSelectionValues() {
    auto [shown, offered, excluded] = databaseSelectionContent();
    // The abundance threshold was applied when databaseTypes() read the list, so the picker gets 0
    // as its own minimum.
    return {.typeUUID = std::nullopt,
            .lineTypeLibrary = std::nullopt,
            .noUndefinedLineType = true,
            .ionType = shown,
            .excludedTypes = std::move(excluded),
            .presentedTypes = std::move(offered),
            .title = "Add Line",
            .minimumIsotoplogueAbundance = 0};
}

std::shared_ptr<LineTypeSelectionViewModel> LineCatalogViewModel::databaseSelectionModel() {
    auto model = std::make_shared<LineTypeSelectionViewModel>(databaseSelectionValues());
    model->sortOrder.send({LineTypeSelectionViewModel::ItemComparator{}});
    model->observeSortOrder();
    return model;
}

std::function<void(const std::optional<LineType>&)> LineCatalogViewModel::databaseSelectionDismiss() {
    // A weak pointer, so that a picker still holding the callback does not keep the view model
    // alive. weak_from_this() needs the model to be owned by a shared_ptr, which make() provides.
    std::weak_ptr<LineCatalogViewModel> weak = weak_from_this();
    return [weak](const std::optional<LineType>& chosen) {
        if (const auto self = weak.lock()) self->addDatabaseType(chosen);
    };
}

std::optional<std::vector<LineType>> LineCatalogViewModel::databaseTypes(IonType wanted) const {
    if (!database) return std::nullopt;
    auto stored = wanted == IonType::undefined ? chemistry::allLineTypes(*database)
                                               : chemistry::lineTypesIonType(*database, wanted);
    if (!stored) return std::nullopt;
    // A type merged into another keeps its row for its compatibility record; it is offered no
    // more than maintenance shows it.
    std::set<platform::UUID> superseded;
    // The compatibility records only narrow the list. If they can't be read, the failure is logged
    // and the set stays empty, so the types are still offered, superseded ones among them.
    try {
        superseded = chemistry::supersededTypes(*database);
    } catch (const std::exception& error) {
        lineCatalogLog().error("Failed to read the compatibility records: {}", error.what());
    }
    // The comparison is strict: with a threshold of 0.01 a type of exactly 0.01 is dropped and one
    // of 0.011 stays. Written as a negated "greater than", it also drops an abundance that is not
    // a number.
    std::erase_if(*stored, [this, &superseded](const LineType& type) {
        return !(type.abundance > minimumAbundance) || superseded.contains(type.uuid);
    });
    return stored;
}

std::vector<LineType> LineCatalogViewModel::catalogTypes(IonType wanted) const {
    std::vector<LineType> types;
    // `undefined` does not mean "all" here, unlike in databaseTypes().
    if (wanted == IonType::undefined) return types;
    for (const auto& r : rows_)
        if (r.lineType.ionType == wanted) types.push_back(r.lineType);
    return types;
}

void LineCatalogViewModel::addDatabaseType(const std::optional<LineType>& lineType) {
    // No duplicate search as in addLineType(): the picker offers stored types, so the identifier
    // check in insert() is enough.
    if (lineType) insert(*lineType);
}

void LineCatalogViewModel::addIsotopologues() {
    const auto selected = selectedLineType.value();
    auto found = chemistry::isotopologueLineTypes(selected, 0.0);
    if (!found || found->empty()) return;
    // An isotopologue the reference database holds already is added as the stored type, as
    // "+ Database" adds it, so that saving writes no second line type of it; one that is a row
    // already is not added again.
    std::vector<LineType> added;
    // The loop only fills the local list. If the look-up of the third isotopologue fails, the
    // first two are dropped with it and the catalog stays as it was.
    try {
        for (auto& type : *found) {
            if (auto stored = lookUpInDatabase(type)) type = std::move(*stored);
            // Identity alone is not enough, since a freshly made isotopologue has another
            // identifier than a row of the same species; formula, ion type and charge together
            // then count as the same.
            const auto same = [&type](const LineType& other) {
                return other.uuid == type.uuid ||
                       (other.formula() == type.formula() && other.ionType == type.ionType &&
                        other.degreeOfIonisation == type.degreeOfIonisation);
            };
            // Also checked against the types gathered so far, because two isotopologues can
            // resolve to the same stored type.
            const bool isRow = std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return same(r.lineType); }) ||
                               std::any_of(added.begin(), added.end(), same);
            if (!isRow) added.push_back(std::move(type));
        }
    } catch (const std::exception& error) {
        showAlert(platform::Alert("Failed to look up new type in database!", error));
        return;
    }
    // Nothing was moved out of `found` in this case, so its first entry is still intact and can be
    // selected.
    if (added.empty()) {
        selectedRowID.send(found->front().uuid);
        return;
    }
    // Added as one batch instead of through insert(), so there is one sort and one change notice
    // however many isotopologues there are.
    if (lineCatalog) {
        auto items = lineCatalog->catalogItems();
        items.insert(items.end(), added.begin(), added.end());
        lineCatalog->setCatalogItems(std::move(items));
    }
    for (const auto& type : added) {
        recordAdded(type);
        rows_.emplace_back(type);
    }
    sortRows(sortOrder.value());
    // The first type in the order the isotopologues were made, which need not be the topmost new
    // row after sorting.
    selectedRowID.send(added.front().uuid);
    catalogDidChange.send(true);
    objectWillChange.send({});
}

void LineCatalogViewModel::editedLineType(const LineType& edited) {
    const auto* r = row(edited.uuid);
    if (!r) return;
    // The row itself serves as the value read, by reference. That holds because the three-argument
    // form last uses `read` for the database write, before it updates the row.
    if (auto refused = editedLineType(edited, r->lineType, r->revision)) showAlert(std::move(*refused));
}

EditorSaveAction<LineType> LineCatalogViewModel::editorCompletion(const platform::UUID& uuid) {
    const auto* r = row(uuid);
    if (!r) return [](const LineType&) {};
    std::weak_ptr<LineCatalogViewModel> weak = weak_from_this();
    // The editor's changes are what it changed of the value it opened with.
    return [weak, read = r->lineType, revision = r->revision](const LineType& saved) -> std::optional<platform::Alert> {
        if (const auto model = weak.lock()) return model->editedLineType(saved, read, revision);
        return std::nullopt;
    };
}

// The database is written first and memory follows, so a refused write leaves row, catalog and
// recorded changes alone. nullopt means there is nothing to report: the edit is written, or there
// was nothing to do because the catalog is read-only or the row is gone.
std::optional<platform::Alert> LineCatalogViewModel::editedLineType(const LineType& edited, const LineType& read,
                                                                    std::uint64_t revision) {
    if (isReadOnly()) return std::nullopt;
    const auto position =
        std::find_if(rows_.begin(), rows_.end(), [&edited](const Row& r) { return r.id() == edited.uuid; });
    if (position == rows_.end()) return std::nullopt;
    objectWillChange.send({});
    // The type keeps its identity whichever catalogs list it: the lines identified with it, its
    // isotopologues and every catalog see the one edited species.
    chemistry::StoredLineType stored;
    try {
        stored = writeEditedType(edited, read, revision);
    } catch (const std::exception& error) {
        return platform::Alert("Failed to write edited type", error);
    }
    const auto& written = stored.value;
    // The catalog lists the type as before: its edit is the type's, stored already, and holds
    // no save of the catalog. Its revision is the one read before the row, never after it.
    position->update(written);
    position->revision = stored.revision;
    // The loaded catalog keeps its own copy of the line types, so the edited one is replaced there
    // as well, in its old position.
    if (lineCatalog) {
        auto items = lineCatalog->catalogItems();
        for (auto& item : items)
            if (item.uuid == written.uuid) item = position->lineType;
        lineCatalog->setCatalogItems(std::move(items));
    }
    // Written now: an added type that was new is stored from here on.
    for (auto& [type, wasStored] : changes_.added)
        if (type.uuid == written.uuid) {
            type = position->lineType;
            // Example: a type made by hand is recorded with false; this edit stores it, so the
            // flag becomes true. If maintenance then merges it into another type, the next save no
            // longer brings it back.
            wasStored = true;
        }
    // Taken before sorting, which moves the rows so that `position` may then refer to another one.
    const auto id = position->id();
    sortRows(sortOrder.value());
    selectRow(id);
    return std::nullopt;
}

LineType LineCatalogViewModel::withRecomputedAbundance(const LineType& lineType) {
    // The result carries the abundance twice, in the molecule and in the line type itself. Both
    // must agree, as databaseTypes() filters by the line type's value.
    auto result = lineType;
    result.molecule.updateAbundance(false, 1e-6);
    result.abundance = result.molecule.abundance;
    return result;
}

LineType LineCatalogViewModel::writeEditedType(const LineType& edited) const {
    const auto* r = row(edited.uuid);
    if (!r) {
        // A type no row shows: written whole, as a new one is.
        const auto written = withRecomputedAbundance(edited);
        try {
            if (!database) throw referencedatabase::ReferenceDatabaseError::noDefaultReferenceDatabase();
            chemistry::saveLineType(*database, written);
        } catch (const referencedatabase::ReferenceDatabaseError& error) {
            throw LineTypeMaintenanceError::databaseError(
                "Failed to update " + written.formula() + " in reference database", error);
        }
        return written;
    }
    // Only the database is written here; the row keeps its old value and revision until
    // editedLineType() updates it.
    return writeEditedType(edited, r->lineType, r->revision).value;
}

chemistry::StoredLineType LineCatalogViewModel::writeEditedType(const LineType& edited, const LineType& read,
                                                                std::uint64_t revision) const {
    const auto written = withRecomputedAbundance(edited);
    lineCatalogLog().debug("{} {:f} -> {:f}", written.formula(), edited.molecule.abundance, written.abundance);
    try {
        // Thrown inside the try block, so a missing database reaches the caller as the same kind
        // of error as a failed write.
        if (!database) throw referencedatabase::ReferenceDatabaseError::noDefaultReferenceDatabase();
        // Only what the editor changed: what another window changed meanwhile stays.
        chemistry::writeLineTypeEdit(*database, read, written, revision);
        // Read back because the stored type can differ from `written`: it also holds what others
        // changed in the fields this editor left alone.
        if (auto stored = chemistry::readLineType(*database, written.uuid)) return std::move(*stored);
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        throw LineTypeMaintenanceError::databaseError(
            "Failed to update " + written.formula() + " in reference database", error);
    }
    // Reached when the type can't be found after the write. The old revision is kept, as no newer
    // one was read.
    return {written, revision};
}

void LineCatalogViewModel::deleteLineType(const std::optional<platform::UUID>& rowID) {
    if (!rowID) return;
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&rowID](const Row& r) { return r.id() == *rowID; });
    if (found == rows_.end()) return;
    const auto position = std::size_t(found - rows_.begin());
    // The neighbour is remembered by identifier before anything is erased. In rows A, B, C,
    // deleting B selects C, deleting C selects B, and deleting the only row selects none.
    std::optional<platform::UUID> next;
    if (position + 1 < rows_.size())
        next = rows_[position + 1].id();
    else if (position > 0)
        next = rows_[position - 1].id();
    if (lineCatalog) {
        auto items = lineCatalog->catalogItems();
        std::erase_if(items, [&rowID](const LineType& type) { return type.uuid == *rowID; });
        lineCatalog->setCatalogItems(std::move(items));
    }
    std::erase_if(changes_.added, [&rowID](const auto& added) { return added.first.uuid == *rowID; });
    changes_.removed.push_back(*rowID);
    rows_.erase(found);
    // Erasing keeps the remaining rows in order, so no sort is needed and the notice is sent
    // directly. The selection follows it, when the deleted row is already gone.
    rowsDidChange.send({});
    selectedRowID.send(next);
    catalogDidChange.send(true);
}

std::vector<LineType> LineCatalogViewModel::mainIsotopologueCandidates(const LineType& lineType) const {
    std::vector<LineType> candidates;
    for (const auto& r : rows_) {
        const auto& type = r.lineType;
        // An unset main-isotopologue flag counts as "no".
        if (!type.isMainIsotopologue.value_or(false) || type.ionType != lineType.ionType) continue;
        // Both limits are exclusive: for a mass of 100, a type of 95.1 is a candidate while 95 and
        // 105 are not. The line type itself is among the candidates when it is a row flagged as
        // main isotopologue.
        if (type.mass() > lineType.mass() - 5 && type.mass() < lineType.mass() + 5) candidates.push_back(type);
    }
    // Stable, so candidates of equal mass stay in row order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const LineType& a, const LineType& b) { return a.mass() < b.mass(); });
    return candidates;
}

} // namespace chemistryui

/*
 * Holds the editable copy of a target's fields and writes changes back into the shared target.
 * Loading fills the fields with the subscriptions off and then turns them on, so that later
 * changes alone reach the target and are announced. Contaminations take another path: the methods
 * at the end change the row list, publish it or signal a change in place, and store the whole list
 * in the target.
 */
#include "ChemistryUI/Target/TargetEditorViewModel.hpp"

#include <algorithm>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Foundation/Collation.hpp"

namespace chemistryui {

using chemistry::Contamination;
using chemistry::Target;

namespace {

// Negative, zero or positive for a before, equal to or after b; masses of 16 and 18 give -1.
// Direction is left to the caller.
int compareRows(const ContaminationTableRow& a, const ContaminationTableRow& b, ContaminationRowComparator::Key key) {
    using Key = ContaminationRowComparator::Key;
    switch (key) {
    case Key::mass: return a.mass() < b.mass() ? -1 : (b.mass() < a.mass() ? 1 : 0);
    case Key::specieName: return platform::localizedStandardCompare(a.specieName(), b.specieName());
    case Key::referenceName: return platform::localizedStandardCompare(a.referenceName(), b.referenceName());
    case Key::modelName: return platform::localizedStandardCompare(a.modelName(), b.modelName());
    }
    return 0;
}

double molarityValue(const std::optional<chemistry::MolarConcentration>& molarity) {
    return molarity ? molarity->value() : 0.0;
}

} // namespace

void sortRows(ContaminationRows& rows, const std::vector<ContaminationRowComparator>& order) {
    if (order.empty() || rows.size() < 2) return;
    // Stable, so rows equal under all comparators keep their present order. A later comparator
    // decides when the earlier ones tie: by name ascending, then mass descending, two rows "A" of
    // 12 and 40 tie on the name, and 40 comes first.
    std::stable_sort(rows.begin(), rows.end(), [&order](const auto& a, const auto& b) {
        for (const auto& comparator : order) {
            const int result = compareRows(*a, *b, comparator.key);
            if (result != 0) return comparator.forward ? result < 0 : result > 0;
        }
        return false;
    });
}

// Field subscriptions cannot be made here, because weak_from_this() yields nothing until a shared
// pointer owns the object; update() makes them.
TargetEditorViewModel::TargetEditorViewModel(std::optional<platform::UUID> lineCatalogID,
                                             customunits::Polarity polarity, bool archive)
    : lineCatalogID(lineCatalogID.value_or(chemistry::LineTypeLibrary::defaultLibraryUUID())), archive(archive),
      polarity(polarity) {}

void TargetEditorViewModel::update(const std::shared_ptr<Target>& loaded) {
    // Must come first: with the old subscriptions alive, the values sent below would be written
    // into the previous target and announced as edits.
    subscriptions_.clear();
    ContaminationRows made;
    for (auto& contamination : loaded->contaminations())
        made.push_back(std::make_shared<ContaminationTableRow>(std::move(contamination)));
    sortRows(made, sortOrder.value());
    rows.send(made);
    // The first row after sorting, which need not be the first one stored.
    const auto first = made.empty() ? std::nullopt : std::optional(made.front()->id());
    selectedRowID.send(first);
    // Called directly because the subscription that follows the selected id is not in place yet.
    // The rows must have been sent, since the search runs over them.
    selectContamination(first);
    target.send(loaded);
    type.send(loaded->type());
    // An absent text is shown as an empty one. The target keeps it absent until the field is
    // edited.
    material.send(loaded->material().value_or(std::string()));
    serial.send(loaded->serial().value_or(std::string()));
    info.send(loaded->info().value_or(std::string()));
    solventID.send(loaded->solventID());
    solute1ID.send(loaded->solute1ID());
    solute2ID.send(loaded->solute2ID());
    solute3ID.send(loaded->solute3ID());
    // The stored number is taken as M, as it is.
    solute1Molarity.send(molarityValue(loaded->solute1Molarity()));
    solute2Molarity.send(molarityValue(loaded->solute2Molarity()));
    solute3Molarity.send(molarityValue(loaded->solute3Molarity()));
    subscribeToFields();
}

// No id, or one that is not among the rows, leaves the last selected contamination in place, so it
// keeps a value even when the rows are empty.
void TargetEditorViewModel::selectContamination(const std::optional<platform::UUID>& id) {
    if (!id) return;
    for (const auto& row : rows.value())
        if (row->id() == *id) {
            selectedContamination.send(row->contamination);
            return;
        }
}

void TargetEditorViewModel::subscribeToFields() {
    // The subscriptions belong to this object; a strong pointer in them would keep it alive
    // through itself.
    std::weak_ptr<TargetEditorViewModel> weak = weak_from_this();
    sortOrder.sink([weak](const std::vector<ContaminationRowComparator>& order) {
        const auto self = weak.lock();
        if (!self) return;
        // Sorting works on a copy and publishes it in one step. The target is not written here,
        // but the next writeRowsBack() stores the rows in this order.
        auto sorted = self->rows.value();
        sortRows(sorted, order);
        self->rows.send(std::move(sorted));
    }).store(subscriptions_);
    // The filter must stay ahead of the sink, which dereferences the id.
    selectedRowID.publisher()
        .filter([](const std::optional<platform::UUID>& id) { return id.has_value(); })
        .sink([weak](const std::optional<platform::UUID>& id) {
            const auto self = weak.lock();
            if (!self) return;
            self->selectContamination(id);
            self->scrollToSubject.send(*id);
        })
        .store(subscriptions_);

    // A repeated value is dropped, and so is the one present now.
    const auto observe = [&](auto& field, auto write) {
        // The order of the two steps matters. With "Au" present, a second "Au" is dropped as a
        // repeat and "Cu" is written. Dropping the first value before comparing would let that
        // second "Au" through as an edit.
        field.publisher().removeDuplicates().dropFirst().sink([weak, write](const auto& value) {
            const auto self = weak.lock();
            if (!self) return;
            // Taken at the time of the edit. The shared target is changed in place, and the same
            // pointer is then announced.
            const auto edited = self->target.value();
            write(*edited, value);
            self->targetDidChangeSubject.send(edited);
        }).store(subscriptions_);
    };
    using Id = std::optional<platform::UUID>;
    observe(type, [](Target& t, chemistry::TargetType v) { t.setType(v); });
    observe(solventID, [](Target& t, const Id& v) { t.setSolventID(v); });
    observe(solute1ID, [](Target& t, const Id& v) { t.setSolute1ID(v); });
    // The number is taken in mol/L: 0.5 is stored as 0.5 M, and 0 as a molarity of 0 M, not as an
    // absent one.
    observe(solute1Molarity, [](Target& t, double v) { t.setSolute1Molarity(customunits::measurement::molar(v)); });
    observe(solute2ID, [](Target& t, const Id& v) { t.setSolute2ID(v); });
    observe(solute2Molarity, [](Target& t, double v) { t.setSolute2Molarity(customunits::measurement::molar(v)); });
    observe(solute3ID, [](Target& t, const Id& v) { t.setSolute3ID(v); });
    observe(solute3Molarity, [](Target& t, double v) { t.setSolute3Molarity(customunits::measurement::molar(v)); });
    observe(material, [](Target& t, const std::string& v) { t.setMaterial(v); });
    observe(serial, [](Target& t, const std::string& v) { t.setSerial(v); });
    observe(info, [](Target& t, const std::string& v) { t.setInfo(v); });
}

void TargetEditorViewModel::writeRowsBack() {
    std::vector<Contamination> contaminations;
    for (const auto& row : rows.value()) contaminations.push_back(row->contamination);
    const auto edited = target.value();
    edited->setContaminations(std::move(contaminations));
    targetDidChangeSubject.send(edited);
}

// The row is shared with the published list and changes in place, so the list is neither sent nor
// sorted again; an edited mass does not move its row. An unknown id, or an update that reports no
// change, ends here without an announcement.
void TargetEditorViewModel::updateContamination(const Contamination& edited) {
    const auto current = rows.value();
    const auto found = std::find_if(current.begin(), current.end(),
                                    [&](const auto& row) { return row->id() == edited.uuid; });
    if (found == current.end()) return;
    if (!(*found)->update(edited)) return;
    objectWillChange.send({});
    writeRowsBack();
}

// Inserts a new contamination behind the given row: with rows A, B, C and A given, the result is
// A, new, B, C. No id or an unknown one changes nothing.
void TargetEditorViewModel::addContamination(const std::optional<platform::UUID>& after) {
    if (!after) return;
    auto current = rows.value();
    const auto found = std::find_if(current.begin(), current.end(),
                                    [&](const auto& row) { return row->id() == *after; });
    if (found == current.end()) return;
    // Not sorted into place: it stays where the user asked for it.
    auto made = std::make_shared<ContaminationTableRow>(Contamination());
    const auto id = made->id();
    current.insert(std::next(found), std::move(made));
    // Sent before the id, so that those who follow the selection find the new row.
    rows.send(std::move(current));
    selectedRowID.send(id);
    writeRowsBack();
}

void TargetEditorViewModel::removeContamination(const std::optional<platform::UUID>& id) {
    if (!id) return;
    auto current = rows.value();
    const auto found = std::find_if(current.begin(), current.end(),
                                    [&](const auto& row) { return row->id() == *id; });
    if (found == current.end()) return;
    // Picks the row to select next, wrapping at the end: of A, B, C, removing B selects C and
    // removing C selects A. The pointer is copied before the erase, which would invalidate the
    // iterator. For a single row it is the removed one itself, so the check below selects none.
    const auto next = std::next(found) == current.end() ? current.front() : *std::next(found);
    current.erase(found);
    // Read before the list is moved away.
    const bool left = !current.empty();
    rows.send(std::move(current));
    selectedRowID.send(left ? std::optional(next->id()) : std::nullopt);
    writeRowsBack();
}

} // namespace chemistryui

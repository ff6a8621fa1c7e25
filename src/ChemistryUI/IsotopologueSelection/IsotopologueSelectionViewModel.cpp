/*
 * Builds the rows of a tick list from the offered line types and answers with the ticked ones.
 * `rows` is the state that sorting, ticking and confirming share: the sort handler and
 * setSelected() copy it, change the copy and send the whole list back. The constructor sends the
 * rows before it binds the sort order, so the handler finds them filled.
 */
#include "ChemistryUI/IsotopologueSelection/IsotopologueSelectionViewModel.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "Platform/Foundation/Logger.hpp"

namespace chemistryui {

namespace {

const platform::Logger& log() {
    static const platform::Logger logger("ChemistryUI", "IsotopologueSelectionViewModel");
    return logger;
}

const char* text(bool value) { return value ? "true" : "false"; }

} // namespace

// Members are initialised in the order the header declares them: `id` reads `offered` before
// `lineType` moves it away, and the later ones read `lineType`. Reordering the fields would break
// this.
IsotopologueSelectionViewModel::Row::Row(chemistry::LineType offered,
                                         const std::vector<chemistry::LineType>& existingLineTypes,
                                         double selectionThreshold)
    : id(offered.uuid), lineType(std::move(offered)), isotopologue(lineType.formula()), mass(lineType.mass()),
      abundance(lineType.abundance) {
    const bool found = std::any_of(existingLineTypes.begin(), existingLineTypes.end(),
                                   [this](const chemistry::LineType& existing) { return existing.formula() == isotopologue; });
    // The comparison is strict: with a threshold of 0.001, an abundance of 0.001 starts unticked
    // and 0.002 ticked, unless the formula exists already.
    isSelected = abundance > selectionThreshold || found;
    isEnabled = !found;
    log().debug("{}: {} {} {} {}", lineType.name(), abundance, text(found), text(isSelected), text(isEnabled));
}

IsotopologueSelectionViewModel::IsotopologueSelectionViewModel(const std::vector<chemistry::LineType>& isotopologues,
                                                               const std::vector<chemistry::LineType>& existingLineTypes,
                                                               std::string title, double selectionThreshold)
    : title(std::move(title)) {
    std::vector<Row> made;
    for (const auto& lineType : isotopologues) made.emplace_back(lineType, existingLineTypes, selectionThreshold);
    // Must come before the rows are moved away; it picks the first type as offered, whatever the
    // sorting does later.
    if (!made.empty()) selecting.send(made.front().id);
    rows.send(std::move(made));
    bindSortOrder();
}

void IsotopologueSelectionViewModel::bindSortOrder() {
    subscriptions_.clear();
    subscriptions_.push_back(sortOrder.sink([this](const std::vector<RowComparator>& order) {
        auto sorted = rows.value();
        std::stable_sort(sorted.begin(), sorted.end(), [&order](const Row& a, const Row& b) {
            // The first comparator whose values differ decides. With abundance, then mass, both
            // forward, two rows of abundance 0.5 and masses 81 and 79 end as 79, 81. Full ties, or
            // an empty order, keep the present order.
            for (const auto& comparator : order) {
                const double x = comparator.key == RowComparator::Key::mass ? a.mass : a.abundance;
                const double y = comparator.key == RowComparator::Key::mass ? b.mass : b.abundance;
                if (x != y) return comparator.forward ? x < y : x > y;
            }
            return false;
        });
        rows.send(std::move(sorted));
    }));
}

void IsotopologueSelectionViewModel::setSelected(const platform::UUID& id, bool selected) {
    auto all = rows.value();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Row& row) { return row.id == id; });
    if (found == all.end() || !found->isEnabled) return;
    found->isSelected = selected;
    rows.send(std::move(all));
}

void IsotopologueSelectionViewModel::confirm() {
    std::vector<chemistry::LineType> chosen;
    // Locked rows are ticked too, so their types are sent along. Without a tick an empty list goes
    // out, which is distinct from the none of cancel().
    for (const auto& row : rows.value())
        if (row.isSelected) chosen.push_back(row.lineType);
    resultSubject.send(std::move(chosen));
}

void IsotopologueSelectionViewModel::cancel() { resultSubject.send(std::nullopt); }

} // namespace chemistryui

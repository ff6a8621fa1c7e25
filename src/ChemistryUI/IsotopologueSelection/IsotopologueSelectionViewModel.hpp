#pragma once

// The choice of isotopologue line types to add: one row per offered line type with its
// formula, mass, abundance and a tick. Rows more abundant than the threshold start ticked; a
// row whose formula is among the existing line types is ticked and locked. confirm() sends the
// ticked line types (in row order), cancel() sends none, on `resultSubject`. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class IsotopologueSelectionViewModel {
public:
    struct Row {
        Row(chemistry::LineType lineType, const std::vector<chemistry::LineType>& existingLineTypes,
            double selectionThreshold);

        platform::UUID id;
        chemistry::LineType lineType;
        std::string isotopologue;
        double mass;
        double abundance;
        bool isSelected;
        /// False when the formula is among the existing line types.
        bool isEnabled;
    };

    /// The sort keys of the table's columns.
    struct RowComparator {
        enum class Key { mass, abundance };
        Key key = Key::mass;
        bool forward = true;
        friend bool operator==(const RowComparator&, const RowComparator&) = default;
    };

    IsotopologueSelectionViewModel(const std::vector<chemistry::LineType>& isotopologues,
                                   const std::vector<chemistry::LineType>& existingLineTypes, std::string title,
                                   double selectionThreshold);
    IsotopologueSelectionViewModel(const IsotopologueSelectionViewModel&) = delete;
    IsotopologueSelectionViewModel& operator=(const IsotopologueSelectionViewModel&) = delete;

    platform::PassthroughSubject<std::optional<std::vector<chemistry::LineType>>> resultSubject;
    std::string title;
    platform::Published<std::vector<Row>> rows{std::vector<Row>{}};
    platform::Published<std::optional<platform::UUID>> selecting{std::nullopt};
    platform::Published<std::vector<RowComparator>> sortOrder{{RowComparator{}}};

    /// Ticks or unticks the row; a locked row stays as it is.
    void setSelected(const platform::UUID& id, bool selected);
    void confirm();
    void cancel();

private:
    void bindSortOrder();

    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

#pragma once

// One row of the line type maintenance table: a line type of the reference database with the
// values the table's columns show and sort by, the uniqueness marks of the last marked list and
// the callback through which the table's default toggle reaches the row's owner.
//
//     auto row = std::make_shared<LineTypeTableRow>(lineType, [](LineTypeTableRow& row, auto change) {
//         ... write change.value into the database, then row.update(with: the stored type) ...
//     });
//     row->setIsDefault(true);   // asks the owner; the row shows the value only after update()
//
// A row is shared by its owner's list and the table and known by its line type's `uuid`. It
// announces every change of its shown values on `objectWillChange`, before the change. Creation
// and refresh read the reference database on the calling thread (the main isotopologue's name);
// once a row is in its owner's list it is read and written on the main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class LineTypeTableRow {
public:
    /// Whether the row's line type is the main isotopologue of its molecule, in this order.
    enum class MainIsotope { yes, no, tbd };
    /// An edit made in the table: the new default flag of the line type.
    struct Change {
        bool isDefault;
    };
    using Changed = std::function<void(LineTypeTableRow&, const Change&)>;

    /// The symbol and colour that show the line type's polarity.
    struct IonTypeImage {
        std::string systemName;
        platform::PlatformColor color;
        friend bool operator==(const IonTypeImage&, const IonTypeImage&) = default;
    };

    /// A new row: no marks, `tbd` whatever the line type holds, the main isotopologue's name read
    /// from the reference database. Never fails.
    LineTypeTableRow(chemistry::LineType lineType, Changed changed);

    /// The identity: the current line type's `uuid`.
    const platform::UUID& id() const noexcept { return lineType_.uuid; }

    const chemistry::LineType& lineType() const noexcept { return lineType_; }
    /// The display name of the line type the row's line type names as its main isotopologue;
    /// empty when it names none or that one is not stored.
    const std::string& mainIsotopologue() const noexcept { return mainIsotopologue_; }
    /// The line type's mass and abundance as of the last creation or refresh.
    double mass() const noexcept { return mass_; }
    double abundance() const noexcept { return abundance_; }
    MainIsotope isMainIsotopologue() const noexcept { return isMainIsotopologue_; }
    void setIsMainIsotopologue(MainIsotope value);

    /// True when no other row of the last marked list has this line type UUID.
    bool uniqueUUID = false;
    /// True when the mass is unique among the rows of its polarity in the last marked list.
    bool uniqueMass = false;
    /// Set while the stored type and an edit disagree; cleared by writing the edit back.
    bool hasConflict = false;
    /// The reference database's line type revision at which the row's type was read: its writes
    /// name it, so that a write from an earlier read changes only its own fields.
    std::uint64_t revision = 0;

    /// Replaces the line type and every value taken from it (reads the database once). The marks
    /// and the callback stay.
    void update(const chemistry::LineType& lineType);
    /// Shows the name of `type` as the main isotopologue; empty for none.
    void setMainIsotopologue(const std::optional<chemistry::LineType>& type);

    // Values computed from the line type at every read.
    std::string formula() const { return lineType_.formula(); }
    const std::string& shortName() const noexcept { return lineType_.shortName; }
    /// The molecule's sum formula (groups expanded, equal atoms merged).
    std::string sumFormula() const;
    /// "+", "-" or "?".
    std::string ionTypeSymbol() const;
    IonTypeImage ionTypeImage() const;
    /// The alternatives' formulas joined with ", "; none without an alternatives list.
    std::optional<std::string> alternatives() const;
    /// The cluster type's name; empty without cluster ion or when the type cannot be found.
    std::string clusterTypeName() const;
    /// The cluster length in decimal; empty without cluster ion.
    std::string clusterLength() const;

    /// The table's default toggle: reads the line type's flag; setting hands the value to the
    /// callback and changes nothing in the row (nothing at all without a callback).
    bool isDefault() const noexcept { return lineType_.isDefault; }
    void setIsDefault(bool value);

    /// Sent before every change of a shown value.
    platform::PassthroughSubject<std::monostate> objectWillChange;

    /// The main isotopologue state of an optional flag: true yes, false no, none tbd.
    static MainIsotope mainIsotope(const std::optional<bool>& flag) noexcept {
        return !flag ? MainIsotope::tbd : *flag ? MainIsotope::yes : MainIsotope::no;
    }

private:
    chemistry::LineType lineType_;
    std::string mainIsotopologue_;
    double mass_;
    double abundance_;
    MainIsotope isMainIsotopologue_ = MainIsotope::tbd;
    Changed changed_;
};

using LineTypeRowPointer = std::shared_ptr<LineTypeTableRow>;

/// The first row whose line type has the UUID; none for no UUID or no match.
LineTypeRowPointer findRow(const std::vector<LineTypeRowPointer>& rows, const std::optional<platform::UUID>& uuid);

} // namespace chemistryui

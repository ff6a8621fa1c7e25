#pragma once

// The state of the add line type dialog: a polarity, a degree of ionisation and a chemical
// formula, from which "Done" builds a new line type. Free of Qt; main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Chemistry/Formulas/Molecule.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class AddLineTypeDialogModel {
public:
    using OnDismiss = std::function<void(const std::optional<chemistry::LineType>&)>;

    /// No atoms, degree 1, cation.
    AddLineTypeDialogModel() = default;

    platform::Published<chemistry::Molecule> molecule{chemistry::Molecule()};
    platform::Published<std::int64_t> degreeOfIonisation{1};
    platform::Published<customunits::IonType> polarity{customunits::IonType::cation};

    /// "Cation", "Anion", "Undefined".
    static std::string displayName(customunits::IonType ionType);
    /// Logs the entered values and hands `onDismiss` a new line type (new UUID) of the molecule,
    /// polarity and degree, which is passed on as entered (also 0 and below).
    void done(const OnDismiss& onDismiss) const;
    /// The new line type "Done" hands over.
    chemistry::LineType lineType() const;
};

} // namespace chemistryui

#pragma once

// A number field of the chemistry forms: shows the bound value through a number formatter
// whose pattern carries the unit ("2650 kg/m³"), with the digits the value needs to read back as
// itself (0.00001 kg/m³, never "0 kg/m³"), and writes the value it reads back when the user
// commits the entry (Return, or leaving the field). Input is accepted with or without the
// unit; text that does not parse (or is no finite number of the formatter's range) writes nothing,
// says so beneath the field and the field shows the bound value again. A
// commit without a change of the text (or of the value's own text typed again) writes nothing,
// so that a stored value is never replaced by what its text reads as, nor refused for lying
// outside the range. Main thread only.
//
//     platform::NumberFormatter formatter;
//     formatter.setPositiveFormat("# kg/m³");
//     auto* field = new chemistryui::FormattedNumberField(formatter, densityBinding);

#include <QLineEdit>

#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"
#include "UIExtensions/NumberRefusal.hpp"

namespace chemistryui {

class FormattedNumberField : public QLineEdit {
public:
    FormattedNumberField(platform::NumberFormatter formatter, uiextensions::Binding<double> value,
                         QWidget* parent = nullptr);

    const platform::NumberFormatter& formatter() const noexcept { return formatter_; }
    /// Shows and reads the value through another formatter from now on (the value is kept).
    void setFormatter(platform::NumberFormatter formatter);
    /// The value of a typed text: with or without the unit, blanks around ignored; none when it
    /// does not parse.
    std::optional<double> parse(const QString& text) const;
    /// The values the field takes besides being finite (its quantity's physical range); a typed
    /// value outside it is refused as one that does not parse.
    void setRange(uiextensions::NumberRange range) { range_ = std::move(range); }
    const uiextensions::NumberRange& range() const noexcept { return range_; }
    /// Shows the bound value.
    void refresh();
    /// The text the field shows for the bound value.
    QString shownText() const;
    /// Takes the typed text as the user's commit would.
    void commit();

private:
    platform::NumberFormatter formatter_;
    uiextensions::Binding<double> value_;
    uiextensions::NumberRange range_;
    platform::Cancellable subscription_;
};

} // namespace chemistryui

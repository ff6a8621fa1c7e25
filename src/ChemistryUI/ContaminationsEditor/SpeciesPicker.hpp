#pragma once

// The pop-up list of the contaminant and reference species: "Undefined" (no line type), "Not in
// Catalog" (only while the selection is a UUID the offered line types lack; choosing it keeps
// the selection), a divider, then one entry per offered line type: its name and its mass
// ("Na (22.9898 u)"). The entries are made once per list of line types, through the one shared
// mass label formatter, never on a redraw. Main thread only.

#include <map>
#include <optional>
#include <vector>

#include <QComboBox>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

namespace chemistryui {

class SpeciesPicker : public QComboBox {
public:
    explicit SpeciesPicker(uiextensions::Binding<std::optional<platform::UUID>> selection, QWidget* parent = nullptr);

    /// Offers these line types (replacing the entries) and shows the selection again.
    void setLineTypes(const std::vector<chemistry::LineType>& lineTypes);
    /// The text of a line type's entry.
    static QString entryText(const chemistry::LineType& lineType);
    /// Whether the "Not in Catalog" entry is shown now.
    bool showsNotInCatalog() const noexcept { return notInCatalog_; }
    /// Shows the bound selection.
    void refresh();

private:
    void chosen(int index);
    int firstEntry() const noexcept { return notInCatalog_ ? 3 : 2; }

    uiextensions::Binding<std::optional<platform::UUID>> selection_;
    std::vector<platform::UUID> entries_;
    /// The first entry of each UUID.
    std::map<platform::UUID, int> positions_;
    bool notInCatalog_ = false;
    platform::Cancellable subscription_;
};

} // namespace chemistryui

#pragma once

// The "Cluster" page of the line type editor: the toggle "Cluster Ion" and, while the line type
// is a cluster ion, the picker "Type" ("-", "Not in Lib", then every cluster type by name) and
// the field "Length". Each change is one undo step ("Is Cluster Ion", "Cluster Type", "Cluster
// Length"). Undoing the toggle brings the cluster ion back exactly as it was (identifier, type,
// length) and redoing it removes or recreates that same ion. Turning the toggle on (also by undo)
// puts the focus into "Length"; Return there commits and clears the focus.
//
// Main thread only.

#include <memory>
#include <optional>

#include "ChemistryUI/LineTypeEditor/LineTypeEditorPage.hpp"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

namespace chemistryui {

class LineTypeEditorClusterView : public LineTypeEditorPage {
public:
    explicit LineTypeEditorClusterView(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent = nullptr);

    QCheckBox* clusterIonToggle() const noexcept { return toggle_; }
    QComboBox* typePicker() const noexcept { return type_; }
    QLineEdit* lengthField() const noexcept { return length_; }
    /// Whether the "Type" and "Length" rows are shown.
    bool showsClusterRows() const;

protected:
    void refresh() override;

private:
    QFormLayout* form_ = nullptr;
    QCheckBox* toggle_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* length_ = nullptr;
    std::optional<bool> wasClusterIon_;
};

} // namespace chemistryui

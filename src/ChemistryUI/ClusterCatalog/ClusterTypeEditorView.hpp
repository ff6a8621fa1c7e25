#pragma once

// The form of one cluster type: its name, its label colour (undoable, "Label Color") and the
// three line types it is built from, the optional non-clustering molecule (with an eraser), the
// clustering molecule and the ion, each chosen in the line type picker. Every edit is reported
// as the whole new cluster type through `onChange`; the form stores nothing. All three pickers
// are given the ion type of the current clustering molecule. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorViewModel.hpp"
#include "ChemistryUI/ClusterCatalog/LineTypePicker.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace chemistryui {

class ColorWell;

class ClusterTypeEditorView : public QWidget {
public:
    using OnChange = std::function<void(const chemistry::ClusterType&)>;

    /// `picker` chooses line types (the installed one when empty).
    ClusterTypeEditorView(chemistry::ClusterType clusterType, bool hasHeader, std::optional<platform::UUID> lineCatalog,
                          double minimumIsotoplogueAbundance, OnChange onChange, LineTypePicker picker = {},
                          QWidget* parent = nullptr);
    ~ClusterTypeEditorView() override;

    ClusterTypeEditorViewModel& model() noexcept { return *model_; }
    /// Shows another cluster type; the window's undo steps go.
    void setClusterType(const chemistry::ClusterType& clusterType);

    /// The three line type rows.
    enum class Part { molecule, cluster, ion };
    /// Opens the picker of that row.
    void pick(Part part);
    /// The eraser: removes the non-clustering molecule.
    void clearMolecule();

    QLineEdit* nameField() const noexcept { return nameField_; }
    ColorWell* colorButton() const noexcept { return colorButton_; }
    QLabel* nameLabel(Part part) const;
    QToolButton* editButton(Part part) const;
    QToolButton* eraseButton() const noexcept { return eraseMolecule_; }
    QLabel* headerName() const noexcept { return headerName_; }

    /// Writes a colour as the colour picker does (through the undo step).
    void chooseColor(const QColor& color);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void report(const chemistry::ClusterType& type) const;

    std::unique_ptr<ClusterTypeEditorViewModel> model_;
    chemistry::ClusterType clusterType_;
    bool hasHeader_;
    std::optional<platform::UUID> lineCatalog_;
    double minimumIsotoplogueAbundance_;
    OnChange onChange_;
    LineTypePicker picker_;
    bool loaded_ = false;
    uiextensions::UndoProvider<platform::PlatformColor> colorUndo_;
    std::vector<platform::Cancellable> subscriptions_;

    QLabel* headerName_ = nullptr;
    QLabel* headerID_ = nullptr;
    QLineEdit* nameField_;
    QLabel* moleculeName_;
    QLabel* clusterName_;
    QLabel* ionName_;
    QToolButton* eraseMolecule_;
    QToolButton* editMolecule_;
    QToolButton* editCluster_;
    QToolButton* editIon_;
    ColorWell* colorButton_;
};

} // namespace chemistryui

#pragma once

// The tab "Template" of the spectrum template window: the "Polarity" picker (one unnamed undo
// step per change), the list of the shown template lines (name in the line's colour, mass,
// probability, control parameter; "Empty Template" while none is shown), the list bar with
// Add, Remove and Edit, the context menu "Edit", double click, Delete, Copy and Paste. Add opens
// the line type selection and then the template type editor for a new line; Edit opens the
// editor of the line. The list's selection mirrors the model's. Only the three buttons follow
// `isReadOnly`. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"

class QComboBox;
class QLabel;
class QTableView;

namespace uiextensions { class IconButton; }

namespace chemistryui {

class SpectrumTemplateDefinitionView : public QWidget {
public:
    explicit SpectrumTemplateDefinitionView(std::shared_ptr<SpectrumTemplateViewModel> model, QWidget* parent = nullptr);
    ~SpectrumTemplateDefinitionView() override;

    QComboBox* polarityPicker() const noexcept { return polarity_; }
    QTableView* list() const noexcept { return list_; }
    QLabel* emptyLabel() const noexcept { return empty_; }
    uiextensions::IconButton* addButton() const noexcept { return add_; }
    uiextensions::IconButton* removeButton() const noexcept { return remove_; }
    uiextensions::IconButton* editButton() const noexcept { return edit_; }
    /// The list's own selection.
    const std::optional<platform::UUID>& selectedRowID() const noexcept { return selectedRowID_; }

    /// Selects the row in the list, as a click does.
    void selectRow(const std::optional<platform::UUID>& id);
    /// Opens the editor of the line with that id (none, or no such line: nothing).
    void edit(const std::optional<platform::UUID>& id);
    /// Opens the line type selection for a new line.
    void addLine();
    void copySelection();
    void paste();
    void removeSelection();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Rows;

    void refresh();
    void showModelSelection();
    void openEditor(const chemistry::TemplateType& templateType, bool added);

    std::shared_ptr<SpectrumTemplateViewModel> model_;
    Rows* rows_;
    QComboBox* polarity_;
    QTableView* list_;
    QLabel* empty_;
    uiextensions::IconButton* add_;
    uiextensions::IconButton* remove_;
    uiextensions::IconButton* edit_;
    std::optional<platform::UUID> selectedRowID_;
    bool showing_ = false;
    bool lineSelectionShown_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

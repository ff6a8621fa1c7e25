#pragma once

// The tab "Database" of the spectrum template window: the "Template" picker over the stored
// templates with "New", "Copy", "Remove" and "Rename", the "Line Catalog" picker (written at
// once, no undo step) and the switches "Template is Default" (developer only) and "Template is
// Private". Picking another template while the shown one has unsaved changes asks first; its
// "Ignore" loads the pick, dismissing the question puts the picker and the model back on the
// shown template, so that Remove and Rename act on the template the picker shows.
// Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace chemistryui {

class SpectrumTemplateSelectionView : public QWidget {
public:
    static constexpr const char* reminderName = "templateSaveReminder";
    static constexpr const char* deleteQuestionName = "deleteTemplate";
    static constexpr const char* renameSheetName = "renameTemplate";

    explicit SpectrumTemplateSelectionView(std::shared_ptr<SpectrumTemplateViewModel> model, QWidget* parent = nullptr);
    ~SpectrumTemplateSelectionView() override;

    QComboBox* templatePicker() const noexcept { return template_; }
    QPushButton* newButton() const noexcept { return new_; }
    QPushButton* copyButton() const noexcept { return copy_; }
    QPushButton* removeButton() const noexcept { return remove_; }
    QPushButton* renameButton() const noexcept { return rename_; }
    QComboBox* lineCatalogPicker() const noexcept { return lineCatalog_; }
    QCheckBox* defaultToggle() const noexcept { return default_; }
    QCheckBox* privateToggle() const noexcept { return private_; }
    /// The picker's selection.
    const platform::UUID& templateID() const noexcept { return templateID_; }

    /// The user picks that template in the picker.
    void pick(const platform::UUID& id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void fillPickers();
    void presentDeleteQuestion();
    void presentRenameSheet();

    std::shared_ptr<SpectrumTemplateViewModel> model_;
    platform::UUID templateID_;
    bool filling_ = false;
    QComboBox* template_;
    QPushButton* new_;
    QPushButton* copy_;
    QPushButton* remove_;
    QPushButton* rename_;
    QComboBox* lineCatalog_;
    QCheckBox* default_;
    QCheckBox* private_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

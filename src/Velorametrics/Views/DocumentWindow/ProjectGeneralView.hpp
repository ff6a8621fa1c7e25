#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Platform/Foundation/Date.hpp"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;

namespace velorametrics {

class ProjectViewModel;

/// The general page of the project settings: name, creation and change dates (undoable through
/// the undo stack of the sheet that shows it, never the window's: the sheet edits a copy, which
/// reaches the project as one edit on "OK"), description and the main cluster molecule.
class ProjectGeneralView : public QWidget {
public:
    explicit ProjectGeneralView(std::shared_ptr<ProjectViewModel> model, QWidget* parent = nullptr);
    ~ProjectGeneralView() override;

    QLineEdit* nameField() const noexcept { return name_; }
    QDateTimeEdit* generatedPicker() const noexcept { return generated_; }
    QDateTimeEdit* changedPicker() const noexcept { return changed_; }
    QPlainTextEdit* descriptionField() const noexcept { return description_; }
    QComboBox* backbonePicker() const noexcept { return backbone_; }
    /// The picker's option texts, in order (a divider is "-").
    QStringList backboneOptions() const;

private:
    void fillBackbones();

    std::shared_ptr<ProjectViewModel> model_;
    uiextensions::UndoProvider<platform::Date> generatedUndo_;
    uiextensions::UndoProvider<platform::Date> changedUndo_;
    QLineEdit* name_ = nullptr;
    QDateTimeEdit* generated_ = nullptr;
    QDateTimeEdit* changed_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QComboBox* backbone_ = nullptr;
    bool filling_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics

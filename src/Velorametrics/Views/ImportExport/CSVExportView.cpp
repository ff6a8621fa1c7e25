/*
 * Shows a sheet of column check boxes and writes the chosen columns to a CSV file. A click on a
 * box pushes an undo step, the step sets the flag in the view model, and the flag's subscription
 * brings the box and the Export button in line. Export has the model prepare its document, asks
 * for a path and then writes; a failed write comes back through the model as an alert. The
 * function at the end ties the sheet's lifetime to a published flag in both directions.
 */
#include "Velorametrics/Views/ImportExport/CSVExportView.hpp"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include "Velorametrics/Export/CSVExportColumns.hpp"
#include "Velorametrics/Model/Project/ProjectEdit.hpp"
#include "Velorametrics/Views/DocumentWindow/WindowUtilityViews.hpp"

namespace velorametrics {

namespace {

/// One undoable change of a column's flag. Once the sheet is gone the step changes nothing.
class ToggleCommand : public QUndoCommand {
public:
    ToggleCommand(std::weak_ptr<CSVExportViewModel> model, CSVExportItem item, bool value)
        : QUndoCommand(QString::fromUtf8(csvUndoActionName(item).data(), qsizetype(csvUndoActionName(item).size()))),
          model_(std::move(model)), item_(item), value_(value) {}
    // QUndoStack::push calls redo at once, so pushing the step is also what makes the change the
    // first time.
    void redo() override { set(value_); }
    // A click flips the box, so the value before it was the opposite one: ticking stores true, and
    // undo sets false.
    void undo() override { set(!value_); }

private:
    void set(bool value) {
        if (const auto model = model_.lock()) model->setSelected(item_, value);
    }
    // Held weakly because a stack handed in by the caller can outlive the sheet; a shared pointer
    // in its steps would keep the model alive.
    std::weak_ptr<CSVExportViewModel> model_;
    CSVExportItem item_;
    bool value_;
};

// The size is passed along because a string_view need not end in a null character.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

/// The sheet's two buttons: 70 × 20, white text on green (enabled Export) or gray.
void stylePrimaryButton(QPushButton* button, bool green) {
    button->setFixedSize(70, 20);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border: none;"
                                         " border-radius: 4px; font-size: 13px; padding: 0px; }")
                              .arg(green ? QStringLiteral("#28A745") : QStringLiteral("#8E8E93")));
}

} // namespace

CSVExportView::CSVExportView(std::shared_ptr<Project> project, QUndoStack* undoStack, QWidget* parent,
                             FileChooser chooseFile, std::shared_ptr<ProjectEditHistory> history)
    : QDialog(parent), model_(std::make_shared<CSVExportViewModel>(std::move(project), std::move(history))),
      undoStack_(undoStack), chooseFile_(std::move(chooseFile)) {
    setWindowTitle(QStringLiteral("Export CSV"));
    setWindowModality(Qt::WindowModal);
    // The toggles' steps live with the sheet: Undo and Redo work inside it.
    undoStack_ = installSheetUndoStack(this, undoStack_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(this);
    outer->addWidget(content_);
    auto* stack = new QVBoxLayout(content_);

    auto* section = new QGroupBox(content_);
    auto* form = new QFormLayout(section);
    // The order of this list is the order of the rows, and a column missing from it gets no box.
    for (const auto item : csvToggleOrder) {
        auto* toggle = new QCheckBox(qText(csvToggleTitle(item)), section);
        form->addRow(toggle);
        toggles_.emplace_back(item, toggle);
        // A click is a change made by hand: undoable under the column's name.
        connect(toggle, &QCheckBox::clicked, this, [this, item](bool checked) {
            undoStack_->push(new ToggleCommand(model_, item, checked));
        });
        // Undo, redo and a loaded choice reach the box here. setChecked emits no clicked signal,
        // so following the model pushes no further undo step.
        subscriptions_.push_back(model_->flag(item).sink([this, toggle](const bool& value) {
            toggle->setChecked(value);
            updateExportButton();
        }));
    }
    selectAllButton_ = new QPushButton(QStringLiteral("Select All"), section);
    selectAllButton_->setFlat(true);
    connect(selectAllButton_, &QPushButton::clicked, this, [this] { model_->selectAll(); });
    form->addRow(selectAllButton_);
    stack->addWidget(section);

    auto* divider = new QFrame(content_);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);

    auto* row = new QHBoxLayout();
    row->addStretch();
    exportButton_ = new QPushButton(QStringLiteral("Export"), content_);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), content_);
    stylePrimaryButton(cancelButton_, false);
    exportButton_->setDefault(true);
    row->addWidget(exportButton_);
    row->addWidget(cancelButton_);
    row->addStretch();
    stack->addLayout(row);
    connect(exportButton_, &QPushButton::clicked, this, [this] { exportData(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });

    // Disabling the container blocks the toggles and both buttons together while an export runs.
    subscriptions_.push_back(
        model_->isExporting.sink([this](const bool& exporting) { content_->setEnabled(!exporting); }));
    subscriptions_.push_back(model_->presentAlert.sink([this](const bool& present) {
        if (present) showAlert();
    }));

    content_->setMinimumWidth(400); // the sheet keeps its ideal size, at least 400 wide
    updateExportButton();
    // With a fixed size constraint the dialog keeps to its layout's size hint, so the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The sinks capture this, so they end before the members and child widgets they touch are
// destroyed.
CSVExportView::~CSVExportView() { subscriptions_.clear(); }

// Gives null for a column that has no box in the sheet.
QCheckBox* CSVExportView::toggle(CSVExportItem item) const {
    for (const auto& [candidate, toggle] : toggles_)
        if (candidate == item) return toggle;
    return nullptr;
}

// A dialog can get more than one show event; loading again would replace the ticks made since the
// first one.
void CSVExportView::showEvent(QShowEvent* event) {
    // The stored choice is loaded once per presentation, when the sheet appears.
    if (!loaded_) {
        loaded_ = true;
        model_->loadSelection();
    }
    QDialog::showEvent(event);
}

void CSVExportView::updateExportButton() {
    // A flag's sink can run while the constructor is still adding toggles, before the Export
    // button is made.
    if (!exportButton_) return;
    // One ticked column is enough: the button turns green and enabled, and unticking the last one
    // makes it gray and disabled again.
    const bool any = model_->anySelected();
    stylePrimaryButton(exportButton_, any);
    exportButton_->setEnabled(any);
}

// Preparation comes before the question for a file, so the user is not asked for a name when there
// is nothing to write. A chooser given to the constructor replaces the dialog, and its empty
// result counts as a cancel.
void CSVExportView::exportData() {
    if (!model_->prepareExport()) return; // no spectrum: no file dialog, no message
    const QString proposed = QString::fromStdString(model_->project()->projectName) + QStringLiteral(".csv");
    std::optional<std::filesystem::path> path;
    if (chooseFile_) {
        path = chooseFile_(proposed);
    } else {
        QFileDialog dialog(this, QStringLiteral("Export CSV"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("CSV (*.csv *.CSV)"));
        // Added when the typed name has no suffix: "run1" becomes "run1.csv".
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(proposed);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = std::filesystem::path(dialog.selectedFiles().front().toStdString());
    }
    if (path) writeDocument(*path); // a cancelled file dialog leaves the sheet as it is
}

// Success closes the sheet through accept. A standard exception keeps it open with the choice
// intact, so the user can try another path.
void CSVExportView::writeDocument(const std::filesystem::path& path) {
    try {
        model_->csvDocument.write(path);
    } catch (const std::exception& error) {
        // The alert is stored before the signal is sent, because the signal's sink opens the
        // message from the model straight away.
        model_->alert = VelorametricsAlert("Failed to save data as CSV", error);
        model_->presentAlert.send(true);
        return;
    }
    accept();
}

void CSVExportView::showAlert() {
    openSheetAlert(this, *model_, alertBox_);
}

platform::Cancellable presentCSVExportSheet(QWidget* window, platform::Published<bool>& isPresented,
                                            std::function<std::shared_ptr<Project>()> project, QUndoStack* undoStack,
                                            CSVExportView::FileChooser chooseFile) {
    // The sink and the finished handler share this holder. The QPointer inside turns null by
    // itself if the window destroys the sheet as its child.
    auto sheet = std::make_shared<QPointer<CSVExportView>>();
    // The flag is captured by reference and must outlive both the subscription and an open sheet.
    // A repeated true while a sheet is open does nothing, and the project is fetched anew for each
    // sheet.
    return isPresented.sink([=, &isPresented](const bool& present) {
        if (present && !*sheet) {
            auto* view = new CSVExportView(project(), undoStack, window, chooseFile);
            view->setAttribute(Qt::WA_DeleteOnClose);
            // The holder is emptied before the flag is cleared. Sending false runs the sink above
            // again, which then finds no sheet and does not reject a second time.
            QObject::connect(view, &QDialog::finished, view, [sheet, &isPresented] {
                *sheet = nullptr;
                isPresented.send(false);
            });
            *sheet = view;
            // Returns at once, so the outcome arrives through the finished signal.
            view->open();
        } else if (!present && *sheet) {
            (*sheet)->reject();
        }
    });
}

} // namespace velorametrics

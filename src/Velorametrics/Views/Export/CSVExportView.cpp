/*
 * Lets the user pick CSV columns on a sheet, then writes the chosen file. A click on a toggle
 * travels through an undo step into the view model, and the model's flag comes back through a
 * subscription to set the checkbox and the Export button, so undo, redo and loading take the same
 * return path. Export prepares the document in the model first, then asks for a path, then writes.
 * The free functions at the end tie the sheet to a window's presentation queue and to a published
 * flag that opens and closes it.
 */
#include "Velorametrics/Views/Export/CSVExportView.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include "UIExtensions/SaveFileDialog.hpp"
#include "Velorametrics/Core/Export/CSVExportColumns.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"

namespace velorametrics {

namespace {

/// One undoable change of a column's flag. Once the sheet is gone the step changes nothing.
class ToggleCommand : public QUndoCommand {
public:
    // The name is passed with its length, as a string view need not end in a zero byte. The base
    // class is built before the members, and the item is a plain parameter there, not yet the
    // member.
    ToggleCommand(std::weak_ptr<CSVExportViewModel> model, CSVExportItem item, bool value)
        : QUndoCommand(QString::fromUtf8(csvUndoActionName(item).data(), qsizetype(csvUndoActionName(item).size()))),
          model_(std::move(model)), item_(item), value_(value) {}
    // QUndoStack::push calls redo() at once, so pushing the command is what first applies the
    // change. A click that checks a box stores true: redo sets true and undo sets false.
    void redo() override { set(value_); }
    void undo() override { set(!value_); }

private:
    void set(bool value) {
        // The weak pointer keeps a step left on a longer-lived stack from holding the model alive.
        if (const auto model = model_.lock()) model->setSelected(item_, value);
    }
    std::weak_ptr<CSVExportViewModel> model_;
    CSVExportItem item_;
    bool value_;
};

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

CSVExportView::CSVExportView(std::shared_ptr<const Project> project, QUndoStack* undoStack, QWidget* parent,
                             FileChooser chooseFile, std::shared_ptr<ProjectEditHistory> history)
    : SheetBase(parent), model_(std::make_shared<CSVExportViewModel>(std::move(project), std::move(history))),
      undoStack_(undoStack), chooseFile_(std::move(chooseFile)) {
    setWindowTitle(QStringLiteral("Export CSV"));
    // The toggles' steps live with the sheet: Undo and Redo work inside it.
    undoStack_ = installSheetUndoStack(this, undoStack_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything on the sheet sits in this one widget, so that a single call can disable it during
    // an export.
    content_ = new QWidget(this);
    outer->addWidget(content_);
    auto* stack = new QVBoxLayout(content_);
    // Which spectrum's lines the file gets, before the user chooses its columns.
    note_ = new QLabel(QString::fromStdString(model_->exportNote()), content_);
    note_->setWordWrap(true);
    stack->addWidget(note_);

    auto* section = new QGroupBox(content_);
    auto* form = new QFormLayout(section);
    // csvToggleOrder decides both which columns get a toggle and the order they appear in.
    for (const auto item : csvToggleOrder) {
        auto* toggle = new QCheckBox(qText(csvToggleTitle(item)), section);
        form->addRow(toggle);
        toggles_.emplace_back(item, toggle);
        // A click is a change made by hand: undoable under the column's name.
        connect(toggle, &QCheckBox::clicked, this, [this, item](bool checked) {
            undoStack_->push(new ToggleCommand(model_, item, checked));
        });
        // setChecked() emits toggled but not clicked, so a value arriving from undo, Select All or
        // the stored choice updates the box without pushing another step.
        subscriptions_.push_back(model_->flag(item).sink([this, toggle](const bool& value) {
            toggle->setChecked(value);
            updateExportButton();
        }));
    }
    selectAllButton_ = new QPushButton(QStringLiteral("Select All"), section);
    selectAllButton_->setFlat(true);
    // This goes straight to the model and pushes no step here; the checkboxes follow through their
    // flag subscriptions.
    connect(selectAllButton_, &QPushButton::clicked, this, [this] { model_->selectAll(); });
    form->addRow(selectAllButton_);
    stack->addWidget(section);

    addButtonRow(stack, QStringLiteral("Export"), true);
    // Its Export asks where to write: a quit starts no export, and asks nothing.
    setAsksAtQuit(false);
    okButton()->setDefault(true);
    connect(okButton(), &QPushButton::clicked, this, [this] { exportData(); });

    // Blocks the toggles while an export runs, so that the choice cannot change under it.
    subscriptions_.push_back(
        model_->isExporting.sink([this](const bool& exporting) { content_->setEnabled(!exporting); }));
    subscriptions_.push_back(presentSheetAlerts(*this, *model_));

    content_->setMinimumWidth(400); // the sheet keeps its ideal size, at least 400 wide
    // The flag subscriptions above were made before the button row existed, so the Export button
    // gets its first state here.
    updateExportButton();
    // The dialog takes its size hint as a fixed size, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The handlers use the sheet and its child widgets, so they are cut off before anything else is
// torn down.
CSVExportView::~CSVExportView() { subscriptions_.clear(); }

QCheckBox* CSVExportView::toggle(CSVExportItem item) const {
    for (const auto& [candidate, toggle] : toggles_)
        if (candidate == item) return toggle;
    // An item outside csvToggleOrder has no toggle, so callers must expect null.
    return nullptr;
}

void CSVExportView::showEvent(QShowEvent* event) {
    // The stored choice is loaded once per presentation, when the sheet appears.
    if (!loaded_) {
        // Show events can come more than once for one sheet; loading again would overwrite toggles
        // the user has since changed.
        loaded_ = true;
        model_->loadSelection();
    }
    SheetBase::showEvent(event);
}

void CSVExportView::updateExportButton() {
    // A flag value delivered while the toggles are being built arrives before addButtonRow has
    // made the button.
    if (!okButton()) return;
    // With no column selected there is nothing to export, so the button is disabled.
    okButton()->setEnabled(model_->anySelected());
}

std::optional<std::filesystem::path> chooseCSVExportFile(QWidget* parent, const QString& proposedName) {
    return uiextensions::chooseFileToWrite(
        parent, {QStringLiteral("Export CSV"), QStringLiteral("CSV (*.csv *.CSV)"), "csv"}, proposedName);
}

void CSVExportView::exportData() {
    if (!model_->prepareExport()) return; // no spectrum: no file dialog, no message
    const QString proposed = QString::fromStdString(model_->proposedFileName());
    std::optional<std::filesystem::path> path;
    // A chooser passed to the constructor replaces the save dialog, which lets an export run
    // without one.
    if (chooseFile_) {
        path = chooseFile_(proposed);
    } else {
        path = chooseCSVExportFile(this, proposed);
    }
    if (path) writeDocument(*path); // a cancelled file dialog leaves the sheet as it is
}

void CSVExportView::writeDocument(const std::filesystem::path& path) {
    try {
        model_->csvDocument.write(path);
    } catch (const std::exception& error) {
        // The alert is stored before the flag is sent, so that whoever reacts to the flag finds
        // it. The sheet stays open, and the user can try another file.
        model_->alert = platform::Alert("Failed to save data as CSV", error);
        model_->presentAlert.send(true);
        return;
    }
    accept();
}

void registerCSVExportSheet(uiextensions::Presenter& presenter, QUndoStack* undoStack,
                            CSVExportView::FileChooser chooseFile, std::shared_ptr<ProjectEditHistory> history) {
    // The factory keeps a plain copy of the undoStack pointer, so a given stack must live as long
    // as the presenter may make sheets.
    presenter.registerSheet(csvExportSheetName, [undoStack, chooseFile, history](
                                                    const platform::PresentationRequest& request,
                                                    QWidget* parent) -> QDialog* {
        // any_cast matches the exact type: content holding a std::shared_ptr<Project> without
        // const gives null here, and so no sheet.
        const auto* project = std::any_cast<std::shared_ptr<const Project>>(&request.content);
        if (!project || !*project) return nullptr;
        return new CSVExportView(*project, undoStack, parent, chooseFile, history);
    });
}

platform::Cancellable presentCSVExportSheet(QWidget* window, platform::Published<bool>& isPresented,
                                            std::function<std::shared_ptr<const Project>()> project, QUndoStack* undoStack,
                                            CSVExportView::FileChooser chooseFile,
                                            std::shared_ptr<ProjectEditHistory> history) {
    // The presenter may be destroyed before the returned subscription ends, so each later use
    // tests this guarded pointer.
    QPointer<uiextensions::Presenter> presenter = &uiextensions::presenterFor(window);
    registerCSVExportSheet(*presenter, undoStack, std::move(chooseFile), std::move(history));
    // The request of this flag, while it is queued or shown; once the subscription ends, the
    // request goes and the flag (which may be gone) is left alone.
    auto request = std::make_shared<std::optional<std::uint64_t>>();
    auto live = std::make_shared<bool>(true);
    auto flag = std::make_shared<platform::Cancellable>(isPresented.sink([=, &isPresented](const bool& present) {
        if (!presenter) return;
        // A second true while a request is pending or shown is ignored, so one flag has at most
        // one sheet. The project is fetched now, not when the subscription was made.
        if (present && !*request) {
            *request = presenter->queue().presentSheet<bool>(csvExportSheetName, project(),
                                                             [request, live, &isPresented](std::optional<bool>) {
                                                                 *request = std::nullopt;
                                                                 // The request was emptied just before, so the false
                                                                 // sent here matches neither branch of the sink and
                                                                 // withdraws nothing.
                                                                 if (*live) isPresented.send(false);
                                                             });
        } else if (!present && *request) {
            // The stored request is not emptied here; that is left to the completion handler
            // above.
            presenter->queue().withdraw(**request);
        }
    }));
    return platform::Cancellable([presenter, request, live, flag] {
        *live = false;
        // live is false by now, so a completion handler run by the withdrawal below no longer
        // touches isPresented. The flag's own subscription ends first, so no new request can slip
        // in.
        flag->cancel();
        if (presenter && *request) presenter->queue().withdraw(**request);
    });
}

} // namespace velorametrics

#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>


#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Velorametrics/Core/Export/CSVExportViewModel.hpp"

class QCheckBox;
class QLabel;
class QPushButton;
class QUndoStack;

namespace velorametrics {

/// The export's save dialog: a file ending in ".csv" (added unless typed), replaced only once the
/// user said so; none when cancelled.
std::optional<std::filesystem::path> chooseCSVExportFile(QWidget* parent, const QString& proposedName);

/// The CSV export sheet over a document window: one toggle per column, "Select All", then
/// "Export" (asks for a file and writes the CSV text there) and "Cancel". Shown window-modal
/// with open(); closing it drops its view model, the project keeps the choice of the last Export.
class CSVExportView : public uiextensions::SheetBase {
public:
    /// Asks where to write; none when the user cancels. Given the proposed file name.
    using FileChooser = std::function<std::optional<std::filesystem::path>(const QString& proposedName)>;

    /// Toggle changes are steps of `undoStack` when one is given (a test's), else of a stack the
    /// sheet owns, each under its column's action name: they choose what to export and change
    /// nothing in the document, so they never reach the window's history. Export stores the
    /// choice through `history` (the document's). Without a chooser a save dialog asks.
    CSVExportView(std::shared_ptr<const Project> project, QUndoStack* undoStack, QWidget* parent = nullptr,
                  FileChooser chooseFile = {}, std::shared_ptr<ProjectEditHistory> history = nullptr);
    ~CSVExportView() override;

    CSVExportViewModel& model() noexcept { return *model_; }
    QCheckBox* toggle(CSVExportItem item) const;
    QPushButton* exportButton() const noexcept { return okButton(); }
    QPushButton* selectAllButton() const noexcept { return selectAllButton_; }
    /// The line that names the spectrum whose lines are exported.
    QLabel* exportNote() const noexcept { return note_; }
    /// The stack of the toggles' steps.
    QUndoStack* undoStack() const noexcept { return undoStack_; }

    /// The Export button's action: store the choice, build the text, ask for a file and write it.
    void exportData();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateExportButton();
    /// The file exporter's completion: close on success, alert on failure.
    void writeDocument(const std::filesystem::path& path);

    // Shared with the undo steps, which hold it weakly.
    std::shared_ptr<CSVExportViewModel> model_;
    QUndoStack* undoStack_;
    FileChooser chooseFile_;
    std::vector<std::pair<CSVExportItem, QCheckBox*>> toggles_;
    QPushButton* selectAllButton_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* content_ = nullptr;
    bool loaded_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

/// The name of the CSV export sheet on a window's presentation queue; its content is the
/// project (`std::shared_ptr<const Project>`).
inline constexpr const char* csvExportSheetName = "csvExportSheet";
/// Lets `presenter` make the CSV export sheet.
void registerCSVExportSheet(uiextensions::Presenter& presenter, QUndoStack* undoStack,
                            CSVExportView::FileChooser chooseFile = {},
                            std::shared_ptr<ProjectEditHistory> history = nullptr);

/// Shows the CSV export sheet over `window` while `isPresented` is true, the way a document
/// window presents it from its state's flag: each presentation queues a new sheet and view
/// model (on the window's presentation queue) for the project `project()` gives at that
/// moment; when the sheet closes the flag becomes false, and clearing the flag closes the sheet
/// or takes back its request. Keep the returned subscription as long as the
/// window; `isPresented` must outlive it.
[[nodiscard]] platform::Cancellable presentCSVExportSheet(QWidget* window, platform::Published<bool>& isPresented,
                                                          std::function<std::shared_ptr<const Project>()> project,
                                                          QUndoStack* undoStack,
                                                          CSVExportView::FileChooser chooseFile = {},
                                                          std::shared_ptr<ProjectEditHistory> history = nullptr);

} // namespace velorametrics

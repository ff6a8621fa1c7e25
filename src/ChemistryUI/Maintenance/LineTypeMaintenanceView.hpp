#pragma once

// The "Line Types Database" window's content: the polarity picker, the table of the line types,
// an indeterminate busy indicator over the table, the search field and the button that writes
// every line type back, around one maintenance model that the window owns for its whole life.
// The whole content takes no input while the model is busy; the model's alert shows with one
// "OK" button that clears it. The table starts the model's first loading when it first shows.
// Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Kit/WaitingWrite.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"
#include "UIExtensions/TableColumnLayout.hpp"

class QComboBox;
class QProgressBar;
class QToolButton;

namespace chemistryui {

class LineTypeMaintenanceTableView;
class SearchField;

class LineTypeMaintenanceView : public QWidget {
public:
    /// `layout` keeps the table's column layout (by default in the user's settings).
    explicit LineTypeMaintenanceView(std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase,
                                     QWidget* parent = nullptr,
                                     std::optional<uiextensions::TableLayoutStore> layout = std::nullopt);
    ~LineTypeMaintenanceView() override;

    const std::shared_ptr<LineTypeMaintenanceViewModel>& model() const noexcept { return model_; }

    QComboBox* polarityPicker() const noexcept { return polarity_; }
    LineTypeMaintenanceTableView* table() const noexcept { return table_; }
    QProgressBar* busyIndicator() const noexcept { return busy_; }
    SearchField* searchField() const noexcept { return search_; }
    QToolButton* updateButton() const noexcept { return update_; }
    /// The window's own copy of the search text.
    const uiextensions::Binding<std::string>& filter() const noexcept { return filter_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public:
    /// Wide enough for every column at its width (within the screen), some twenty rows high.
    QSize sizeHint() const override;

private:
    void showProcessing(bool processing);
    void placeBusyIndicator();
    void scheduleRefresh();
    void askToDelete(const LineTypeMaintenanceViewModel::DeleteQuestion& question);

    std::shared_ptr<LineTypeMaintenanceViewModel> model_;
    uiextensions::Binding<std::string> filter_ = uiextensions::Binding<std::string>::stored({});
    QWidget* content_ = nullptr;
    QComboBox* polarity_ = nullptr;
    LineTypeMaintenanceTableView* table_ = nullptr;
    QProgressBar* busy_ = nullptr;
    SearchField* search_ = nullptr;
    QToolButton* update_ = nullptr;
    bool loaded_ = false;
    bool refreshQueued_ = false;
    std::optional<platform::UUID> presentedAlert_;
    /// The model's command of several steps, while it runs: a close or a quit waits for it.
    std::unique_ptr<CommandUnderWay> command_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

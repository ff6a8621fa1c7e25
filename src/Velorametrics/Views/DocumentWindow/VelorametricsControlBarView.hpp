#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace uiextensions {
class SearchTextField;
}

namespace velorametrics {

class VelorametricsAppModel;
class VelorametricsViewModel;

/// The strip of controls between the plot and the line table: appearance, pinning the plotted
/// mass range to the selected line, instrument, mass range, line search, event filter, line
/// editing and the inspector. It keeps no state of its own beyond the field focus.
class VelorametricsControlBarView : public QWidget {
public:
    VelorametricsControlBarView(std::shared_ptr<VelorametricsViewModel> model, VelorametricsAppModel& appModel,
                                QWidget* parent = nullptr);
    ~VelorametricsControlBarView() override;

    QToolButton* projectButton() const noexcept { return projectButton_; }
    QToolButton* darkModeButton() const noexcept { return darkModeButton_; }
    QToolButton* pinButton() const noexcept { return pinButton_; }
    QComboBox* instrumentPicker() const noexcept { return instrumentPicker_; }
    QLineEdit* rangeStartField() const noexcept { return startField_; }
    QLineEdit* rangeEndField() const noexcept { return endField_; }
    QToolButton* clearRangeButton() const noexcept { return clearButton_; }
    uiextensions::SearchTextField* searchField() const noexcept { return search_; }
    QToolButton* filterButton() const noexcept { return filterButton_; }
    QToolButton* editButton() const noexcept { return editButton_; }
    QToolButton* deleteButton() const noexcept { return deleteButton_; }
    QToolButton* inspectorButton() const noexcept { return inspectorButton_; }

    /// "12.5 u" for 12.5.
    static QString massText(double mass);
    /// The number of a mass text, with or without its unit; none for other text.
    static std::optional<double> parseMass(const QString& text);

    /// Return in a range field: writes it, fills an empty range from the visible lines, replots
    /// and moves the focus to the other field.
    void submit(bool startField);
    /// The masses a range field takes: from 0 u to the heaviest plotted.
    uiextensions::NumberRange massRange() const;
    /// The clear button: fills the range from the visible lines and replots.
    void clearRange();
    /// What the edit button does with the selected row: opens the window's line editor. The
    /// button is enabled while a row is selected and this is set.
    void setLineEditor(std::function<void(const LineTableRow&)> open);

private:
    void refresh();
    void fillRange();
    /// Takes a range field's text, when the user changed it: a mass of `massRange()` is written
    /// (true), anything else is refused in words beneath the field, which shows its mass again.
    bool takeMass(bool startField);

    std::shared_ptr<VelorametricsViewModel> model_;
    VelorametricsAppModel& appModel_;
    QToolButton* projectButton_ = nullptr;
    QToolButton* darkModeButton_ = nullptr;
    QToolButton* pinButton_ = nullptr;
    QComboBox* instrumentPicker_ = nullptr;
    QToolButton* infoButton_ = nullptr;
    QLineEdit* startField_ = nullptr;
    QLineEdit* endField_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    uiextensions::SearchTextField* search_ = nullptr;
    QToolButton* filterButton_ = nullptr;
    QToolButton* catalogButton_ = nullptr;
    QToolButton* addButton_ = nullptr;
    QToolButton* editButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    QToolButton* inspectorButton_ = nullptr;
    std::function<void(const LineTableRow&)> openLineEditor_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics

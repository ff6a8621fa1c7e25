#pragma once

// A small tab button of the about window's pane row: a flat, slightly darkened label on a
// rounded fill that shows which pane is on show and where the pointer is.

#include <functional>

#include <QAbstractButton>

namespace velorametrics {

class TabPickerButtonView : public QAbstractButton {
public:
    TabPickerButtonView(const QString& title, bool isSelected, std::function<void()> action,
                        QWidget* parent = nullptr);

    /// The fill's opacity: 1.0 while hovered (selected or not), else 0.5 when selected, else 0.
    static double fillOpacity(bool isHovered, bool isSelected) noexcept;
    double fillOpacity() const noexcept { return fillOpacity(isHovered_, isSelected_); }

    bool isSelected() const noexcept { return isSelected_; }
    void setSelected(bool selected);
    bool isHovered() const noexcept { return isHovered_; }
    /// The desktop's increased-contrast setting: the button then carries a 1-point outline.
    bool increasedContrast() const noexcept { return increasedContrast_; }
    void setIncreasedContrast(bool increased);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool isSelected_;
    bool isHovered_ = false;
    bool increasedContrast_ = false;
};

} // namespace velorametrics

#pragma once

// A level indicator bound to an integer: it shows the bound rating and writes the user's choice
// back into the binding. The rating style draws five stars. Main thread only.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "UIExtensions/Binding.hpp"

namespace uiextensions {

/// The level indicator's styles, with the platform's values.
enum class LevelIndicatorStyle { relevancy = 0, continuousCapacity = 1, discreteCapacity = 2, rating = 3 };

/// The indicator's value of a rating: ratings outside the 32-bit range are held at its ends.
std::int32_t indicatorValue(std::int64_t rating);

/// An editable level indicator from 0 to `maximumValue` (5). Clicking sets its value and sends
/// its action.
class LevelIndicator : public QWidget {
public:
    static constexpr int maximumValue = 5;

    explicit LevelIndicator(QWidget* parent = nullptr);

    void setLevelIndicatorStyle(LevelIndicatorStyle style);
    LevelIndicatorStyle levelIndicatorStyle() const noexcept { return style_; }
    void setIntValue(std::int32_t value);
    std::int32_t intValue() const noexcept { return value_; }
    void setEditable(bool editable) { editable_ = editable; }
    /// Called with the indicator after the user chose a value.
    void setAction(std::function<void(LevelIndicator*)> action) { action_ = std::move(action); }
    /// The value a click at `x` chooses: the number of the cell under it (0 left of the first).
    int valueAt(double x) const;

    QSize sizeHint() const override { return {maximumValue * 18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    LevelIndicatorStyle style_ = LevelIndicatorStyle::relevancy;
    std::int32_t value_ = 0;
    bool editable_ = false;
    std::function<void(LevelIndicator*)> action_;
};

class RatingView {
public:
    struct Coordinator {
        Binding<std::int64_t> rating;
        /// Writes the sender's value into the binding; without a sender nothing happens.
        void action(const LevelIndicator* sender) const;
    };

    RatingView(Binding<std::int64_t> rating, LevelIndicatorStyle style);

    LevelIndicator* makeView(QWidget* parent = nullptr);
    /// Stretches the indicator over its parent and shows the bound rating.
    void updateView();
    LevelIndicator* view() const noexcept { return view_; }

private:
    Binding<std::int64_t> rating_;
    LevelIndicatorStyle style_;
    std::shared_ptr<Coordinator> coordinator_;
    QPointer<LevelIndicator> view_;
};

} // namespace uiextensions

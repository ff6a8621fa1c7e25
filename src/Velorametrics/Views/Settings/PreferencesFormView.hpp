#pragma once

// The common frame of the settings panes: the pane's sections in a scrolling grouped form, and a
// header line along the top that shows while the form is scrolled away from its top. The form
// reports its scroll offset to the window's navigation model, which keeps the flag for every
// pane.

#include <QString>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"

class QFrame;
class QFormLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velorametrics {

class EffectView;
class PreferenceNavigationViewModel;

class PreferencesFormView : public QWidget {
public:
    /// `padding`: space above the whole form (the panes pass 0).
    PreferencesFormView(PreferenceNavigationViewModel& navigation, int padding = 0, QWidget* parent = nullptr);

    /// A new section (a group box with a form layout) with an optional footer under it.
    QFormLayout* addSection(const QString& footer = QString());
    /// Places a widget of its own as a section without a frame (the accounts pane).
    void addContent(QWidget* content);
    /// The footer label of the last section made with one.
    QLabel* lastFooter() const noexcept { return lastFooter_; }

    QFrame* headerLine() const noexcept { return headerLine_; }
    /// The header's backdrop, shown unless the form is scrolled to its top.
    EffectView* backdrop() const noexcept { return backdrop_; }
    QScrollArea* scrollArea() const noexcept { return scrollArea_; }
    /// The header line's height: 1 in a dark appearance or an inactive window, else 2.
    static int headerLineHeight(bool darkAppearance, bool activeWindow) noexcept;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshHeader();

    PreferenceNavigationViewModel& navigation_;
    EffectView* backdrop_;
    QFrame* headerLine_;
    QScrollArea* scrollArea_;
    QVBoxLayout* sections_;
    QLabel* lastFooter_ = nullptr;
    platform::Cancellable subscription_;
};

} // namespace velorametrics

#pragma once

// Small views of the application's windows: a compact progress bar that can dismiss the sheet
// it is shown in, and a button that opens a web address.

#include <functional>
#include <memory>
#include <string>

#include <QToolButton>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

namespace uiextensions {
class ProgressBarView;
}

namespace velorametrics {

/// A 250 × 40 progress bar in the accent colour. Whenever `showProgress` becomes true it calls
/// `dismiss` once; becoming false leaves it shown.
class ProcessingProgressView : public QWidget {
public:
    ProcessingProgressView(uiextensions::Binding<bool> showProgress, uiextensions::Binding<double> value,
                           std::function<void()> dismiss, QWidget* parent = nullptr);
    ~ProcessingProgressView() override;

    uiextensions::ProgressBarView* bar() const noexcept { return bar_; }

private:
    uiextensions::ProgressBarView* bar_ = nullptr;
    platform::Cancellable subscription_;
};

/// A circled arrow that opens `url` with the desktop's handler; its tooltip is the address.
/// An empty or unparsable address shows nothing.
class LinkButton : public QToolButton {
public:
    explicit LinkButton(const std::string& url, QWidget* parent = nullptr);
};

} // namespace velorametrics

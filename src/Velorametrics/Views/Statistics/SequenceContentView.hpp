#pragma once

// What the molecule and cluster sequence windows' contents share: they own the window's view
// model and plot view model, place the plot with a busy indicator over its centre, name the
// window after the view model's title, show its alerts (one "OK") through the window's
// presentation queue and open the context menu on a secondary click. While the project lacks
// what the plot needs, the pane says so and how to mend it. The content keeps 5 points to the
// window's edges. Main thread only.

#include <memory>
#include <vector>

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QWidget>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Views/Statistics/SequencePlotView.hpp"

namespace velorametrics {

/// The fit flag of a sequence view model's working line, written through the view model.
template <class ViewModel> uiextensions::Binding<bool> useForFitBinding(const std::shared_ptr<ViewModel>& model) {
    std::weak_ptr<ViewModel> weak = model;
    return uiextensions::Binding<bool>(
        [weak] {
            const auto model = weak.lock();
            return model && model->line.value().useForFit;
        },
        [weak](const bool& value) {
            if (const auto model = weak.lock()) model->setUseForFit(value);
        });
}

template <class ViewModel, class PlotModel, class Host>
class SequenceContentView : public QWidget {
public:
    using PlotView = SequencePlotView<Host, PlotModel>;

    const std::shared_ptr<ViewModel>& model() const noexcept { return model_; }
    const std::shared_ptr<PlotModel>& plotModel() const noexcept { return plotModel_; }
    PlotView* plotView() const noexcept { return plotView_; }
    /// The busy indicator over the plot, visible while the view model computes.
    QProgressBar* progressIndicator() const noexcept { return progress_; }
    /// What the plot lacks, over its centre; hidden while it has what it needs.
    QLabel* missingDataMessage() const noexcept { return missing_; }
    platform::PresentationQueue& presentationQueue() const noexcept { return *queue_; }
    uiextensions::Presenter* presenter() const noexcept { return presenter_; }

    ~SequenceContentView() override { subscriptions_.clear(); }

    /// The context menu as it is now; the caller owns it.
    virtual QMenu* makeContextMenu(QWidget* parent) = 0;

protected:
    /// `presentations`: the window's queue, where the content's alerts wait their turn (none: a
    /// queue of the content's own).
    SequenceContentView(std::shared_ptr<ViewModel> model, std::shared_ptr<PlotModel> plotModel, QWidget* parent,
                        std::shared_ptr<platform::PresentationQueue> presentations = nullptr)
        : QWidget(parent), model_(std::move(model)), plotModel_(std::move(plotModel)),
          queue_(presentations ? std::move(presentations) : std::make_shared<platform::PresentationQueue>()) {
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(5, 5, 5, 5);
        plotView_ = new PlotView(plotModel_, this);
        layout->addWidget(plotView_, 0, 0);
        progress_ = new QProgressBar(this);
        progress_->setRange(0, 0); // indeterminate
        progress_->setTextVisible(false);
        progress_->setMaximumWidth(160);
        layout->addWidget(progress_, 0, 0, Qt::AlignCenter);
        missing_ = new QLabel(this);
        missing_->setObjectName("missingDataMessage");
        missing_->setWordWrap(true);
        missing_->setAlignment(Qt::AlignCenter);
        missing_->setMaximumWidth(420);
        missing_->setForegroundRole(QPalette::PlaceholderText);
        missing_->setAutoFillBackground(false);
        layout->addWidget(missing_, 0, 0, Qt::AlignCenter);
        refreshMissingData();
        presenter_ = new uiextensions::Presenter(queue_, this);

        model_->plotAction.publisher()
            .sink([this](const typename Host::PlotAction& action) { plotView_->setPlotAction(action); })
            .store(subscriptions_);
        model_->isProcessing.publisher()
            .sink([this](const bool& busy) {
                progress_->setVisible(busy);
                if (busy) progress_->raise();
                // Each finished plot may follow a change of what the project holds.
                if (!busy) refreshMissingData();
            })
            .store(subscriptions_);
        model_->windowTitle.publisher()
            .sink([this](const std::string& title) {
                setWindowTitle(QString::fromStdString(title));
                if (window() != this) window()->setWindowTitle(windowTitle());
            })
            .store(subscriptions_);
        model_->presentAlert.publisher().sink([this](const bool& present) { if (present) showAlert(); }).store(subscriptions_);
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu* menu = makeContextMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
    }

private:
    void refreshMissingData() {
        const auto missing = model_->missingData();
        missing_->setText(missing ? QString::fromStdString(*missing) : QString());
        missing_->setVisible(missing.has_value());
        if (missing) missing_->raise();
    }

    /// The view model's alert (an empty title without one); "OK" ends the presentation and
    /// clears the alert.
    void showAlert() {
        if (alertShown_) return;
        alertShown_ = true;
        const auto& alert = model_->alert;
        platform::UserAlert shown{alert ? alert->title : std::string(),
                                  alert && alert->message ? *alert->message : std::string()};
        std::weak_ptr<ViewModel> weak = model_;
        queue_->alert(std::move(shown), [this, weak] {
            alertShown_ = false;
            if (auto model = weak.lock()) {
                model->presentAlert.send(false);
                model->alert.reset();
            }
        });
    }

    std::shared_ptr<ViewModel> model_;
    std::shared_ptr<PlotModel> plotModel_;
    PlotView* plotView_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* missing_ = nullptr;
    std::shared_ptr<platform::PresentationQueue> queue_;
    uiextensions::Presenter* presenter_ = nullptr;
    bool alertShown_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics

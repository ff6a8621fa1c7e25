#pragma once

// A statistics window: the view of its window model (StatisticsWindowModel), which decides what
// it shows for its locator and when it closes. It builds the content the model names (a change
// of branch makes new content with new view models; an empty branch shows an empty, transparent
// content), shows its alerts from the model's presentation queue, and owns the undo stack of its
// menus' toggles. Content that goes while a dialog, question or menu started from it runs (its
// document went or failed to load under a save dialog) goes only once that has ended as Cancel and
// its caller has returned. Main thread only.

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <QUndoStack>
#include <QVBoxLayout>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "UIExtensions/WindowDialogs.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Statistics/StatisticsWindowModel.hpp"
#include "Velorametrics/Views/Statistics/SequenceViewServices.hpp"

namespace velorametrics {

template <class Content>
class SequenceWindow : public QWidget {
public:
    using Branch = SequenceWindowContent::Branch;

    /// The content view, none while the window is empty.
    Content* content() const noexcept { return content_; }
    Branch branch() const noexcept { return model_->content.value().branch; }
    const std::shared_ptr<StatisticsWindowModel>& model() const noexcept { return model_; }
    QUndoStack* undoStack() const noexcept { return undoStack_; }

    ~SequenceWindow() override {
        content_ = nullptr;
        subscriptions_.clear();
    }

protected:
    /// A window of a project's spectrum; one of a whole project (a speed-dependence study) passes
    /// no spectrum and `needsSpectrum` false.
    SequenceWindow(const platform::UUID& projectID, std::optional<platform::UUID> spectrumID,
                   VelorametricsAppModel& appModel, SequenceViewServices services, QWidget* parent,
                   bool needsSpectrum = true)
        : QWidget(parent), model_(StatisticsWindowModel::make(appModel, projectID, std::move(spectrumID), needsSpectrum)),
          services_(std::move(services)) {
        services_.presentations = model_->presentations();
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        undoStack_ = new QUndoStack(this);
        uiextensions::setUndoStack(this, undoStack_);
        resize(640, 480);
        // The current value arrives at once and makes the first content.
        model_->content.publisher().sink([this](const SequenceWindowContent&) { replaceContent(); }).store(subscriptions_);
        model_->shouldClose.publisher().sink([this](const auto&) { close(); }).store(subscriptions_);
    }

private:
    /// The content the model names now, once no dialog started from the content shown runs.
    void replaceContent() {
        if (replacing_) return;
        replacing_ = true;
        uiextensions::replaceAfterDialogs(this, this, [this] {
            replacing_ = false;
            showContent(model_->content.value());
        });
    }

    void showContent(const SequenceWindowContent& shown) {
        delete content_;
        content_ = nullptr;
        delete placeholder_;
        placeholder_ = nullptr;
        if (shown.branch == Branch::empty) {
            placeholder_ = new QWidget(this);
            placeholder_->setAutoFillBackground(false);
            layout_->addWidget(placeholder_);
            return;
        }
        SequenceViewServices services = services_;
        services.history = shown.history;
        if constexpr (std::is_constructible_v<Content, std::shared_ptr<const Project>, const SequenceViewServices&, QWidget*>)
            content_ = new Content(shown.project, services, this);
        else
            content_ = new Content(shown.project, shown.spectrumID, services, this);
        layout_->addWidget(content_);
        setWindowTitle(content_->windowTitle());
    }

    std::shared_ptr<StatisticsWindowModel> model_;
    SequenceViewServices services_;
    QVBoxLayout* layout_ = nullptr;
    QUndoStack* undoStack_ = nullptr;
    Content* content_ = nullptr;
    QWidget* placeholder_ = nullptr;
    bool replacing_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

/// A sequence window of a project's spectrum, made from its locator (its fields `id` and
/// `spectrumID`); a cluster locator without spectrum shows the current document's project with
/// its selected spectrum.
template <class Locator, class Content> class SpectrumSequenceWindow : public SequenceWindow<Content> {
public:
    SpectrumSequenceWindow(const Locator& locator, VelorametricsAppModel& appModel, SequenceViewServices services,
                           QWidget* parent = nullptr)
        : SequenceWindow<Content>(locator.id, locator.spectrumID, appModel, std::move(services), parent) {}
};

} // namespace velorametrics

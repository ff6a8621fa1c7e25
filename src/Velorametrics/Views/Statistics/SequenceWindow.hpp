#pragma once

// A statistics window: it shows the content for its locator's project (and spectrum) while that
// project is open, else the current document's project with its selected spectrum, else an
// empty, transparent content; it follows the application's current document (a change of
// branch makes new content with new models) and closes when its locator's project's document
// window goes. It owns the undo stack of its menus' toggles. Main thread only.

#include <memory>
#include <optional>
#include <type_traits>

#include <QUndoStack>
#include <QVBoxLayout>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Statistics/SequenceWindowContent.hpp"
#include "Velorametrics/Views/Statistics/SequenceViewServices.hpp"

namespace velorametrics {

template <class Content>
class SequenceWindow : public QWidget {
public:
    using Branch = SequenceWindowContent::Branch;

    /// The content view, none while the window is empty.
    Content* content() const noexcept { return content_; }
    Branch branch() const noexcept { return branch_; }
    QUndoStack* undoStack() const noexcept { return undoStack_; }

    ~SequenceWindow() override {
        currentDocument_.cancel();
        dismiss_.cancel();
    }

protected:
    /// A window of a project's spectrum; one of a whole project (a speed-dependence study) passes
    /// no spectrum and `needsSpectrum` false.
    SequenceWindow(const platform::UUID& projectID, std::optional<platform::UUID> spectrumID,
                   VelorametricsAppModel& appModel, SequenceViewServices services, QWidget* parent,
                   bool needsSpectrum = true)
        : QWidget(parent), projectID_(projectID), spectrumID_(std::move(spectrumID)), needsSpectrum_(needsSpectrum),
          appModel_(appModel), services_(std::move(services)) {
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        undoStack_ = new QUndoStack(this);
        uiextensions::setUndoStack(this, undoStack_);
        resize(640, 480);
        // The current value arrives at once and makes the first content.
        currentDocument_ = appModel_.currentDocumentPublisher().sink([this](const auto&) { evaluate(); });
        dismiss_ = appModel_.requestDismiss.publisher().sink([this](const platform::UUID& id) {
            if (id == projectID_) close();
        });
    }

private:
    void evaluate() {
        const auto resolved = SequenceWindowContent::resolve(appModel_, projectID_, spectrumID_, needsSpectrum_);
        if (placeholder_ || content_) {
            if (resolved.branch == branch_) return;
        }
        branch_ = resolved.branch;
        delete content_;
        content_ = nullptr;
        delete placeholder_;
        placeholder_ = nullptr;
        if (branch_ == Branch::empty) {
            placeholder_ = new QWidget(this);
            placeholder_->setAutoFillBackground(false);
            layout_->addWidget(placeholder_);
            return;
        }
        SequenceViewServices services = services_;
        services.history = resolved.history;
        if constexpr (std::is_constructible_v<Content, std::shared_ptr<Project>, const SequenceViewServices&, QWidget*>)
            content_ = new Content(resolved.project, services, this);
        else
            content_ = new Content(resolved.project, resolved.spectrumID, services, this);
        layout_->addWidget(content_);
        setWindowTitle(content_->windowTitle());
    }

    platform::UUID projectID_;
    std::optional<platform::UUID> spectrumID_;
    bool needsSpectrum_ = true;
    VelorametricsAppModel& appModel_;
    SequenceViewServices services_;
    QVBoxLayout* layout_ = nullptr;
    QUndoStack* undoStack_ = nullptr;
    Content* content_ = nullptr;
    QWidget* placeholder_ = nullptr;
    Branch branch_ = Branch::empty;
    platform::Cancellable currentDocument_;
    platform::Cancellable dismiss_;
};

} // namespace velorametrics

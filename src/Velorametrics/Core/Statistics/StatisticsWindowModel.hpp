#pragma once

// The model of a statistics window (the sequence and speed-dependence windows): the content it
// shows for its locator, following the application's documents (a change of branch means new
// content with new view models), its closing when the document window of its locator's project
// goes, and the window's presentation queue, through which its content's alerts are shown. The
// window's view binds: it builds the content `content` names and closes on `shouldClose`.
//
//     const auto model = StatisticsWindowModel::make(appModel, locator.id, locator.spectrumID);
//     model->content.sink([&](const SequenceWindowContent& shown) { rebuild(shown); });
//     model->shouldClose.sink([&](const auto&) { close(); });
//
// Main thread only. The model holds the application model by reference: it must outlive it.

#include <memory>
#include <optional>
#include <variant>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Statistics/SequenceWindowContent.hpp"

namespace velorametrics {

class VelorametricsAppModel;

class StatisticsWindowModel : public std::enable_shared_from_this<StatisticsWindowModel> {
public:
    /// A window of a project's spectrum; one of a whole project (a speed-dependence study) passes
    /// no spectrum and `needsSpectrum` false. Resolves its first content at once.
    static std::shared_ptr<StatisticsWindowModel> make(VelorametricsAppModel& appModel, const platform::UUID& projectID,
                                                       std::optional<platform::UUID> spectrumID,
                                                       bool needsSpectrum = true);
    StatisticsWindowModel(const StatisticsWindowModel&) = delete;
    StatisticsWindowModel& operator=(const StatisticsWindowModel&) = delete;

    /// What the window shows; sent again only when the branch changes.
    platform::Published<SequenceWindowContent> content{SequenceWindowContent{}};
    /// Sent once the window should close: its locator's project was dismissed.
    platform::PassthroughSubject<std::monostate> shouldClose;
    /// The window's alerts, confirmations and sheets, shown one at a time by its presenter.
    const std::shared_ptr<platform::PresentationQueue>& presentations() const noexcept { return presentations_; }

    const platform::UUID& projectID() const noexcept { return projectID_; }

    /// Resolves the content again (the application model's documents changed).
    void evaluate();

private:
    StatisticsWindowModel(VelorametricsAppModel& appModel, const platform::UUID& projectID,
                          std::optional<platform::UUID> spectrumID, bool needsSpectrum);

    VelorametricsAppModel& appModel_;
    platform::UUID projectID_;
    std::optional<platform::UUID> spectrumID_;
    bool needsSpectrum_ = true;
    bool resolved_ = false;
    std::shared_ptr<platform::PresentationQueue> presentations_ = std::make_shared<platform::PresentationQueue>();
    platform::Cancellable currentDocument_;
    platform::Cancellable dismiss_;
};

} // namespace velorametrics

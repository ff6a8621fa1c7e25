/*
 * Keeps a statistics window's content in step with the application's current document. Each value
 * of that publisher resolves the content again, and the result is sent on when its branch differs
 * from the one shown. A dismissal request for the window's own project is passed on as
 * `shouldClose`. The subscriptions are stored in the model but hold it weakly, so they do not keep
 * it alive.
 */
#include "Velorametrics/Core/Statistics/StatisticsWindowModel.hpp"

#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"

namespace velorametrics {

StatisticsWindowModel::StatisticsWindowModel(VelorametricsAppModel& appModel, const platform::UUID& projectID,
                                             std::optional<platform::UUID> spectrumID, bool needsSpectrum)
    : appModel_(appModel), projectID_(projectID), spectrumID_(std::move(spectrumID)), needsSpectrum_(needsSpectrum) {}

std::shared_ptr<StatisticsWindowModel> StatisticsWindowModel::make(VelorametricsAppModel& appModel,
                                                                   const platform::UUID& projectID,
                                                                   std::optional<platform::UUID> spectrumID,
                                                                   bool needsSpectrum) {
    // The constructor is private, which rules out `make_shared`; subscribing waits until the
    // shared pointer exists, because the sinks need a weak one.
    std::shared_ptr<StatisticsWindowModel> model(
        new StatisticsWindowModel(appModel, projectID, std::move(spectrumID), needsSpectrum));
    std::weak_ptr<StatisticsWindowModel> weak = model;
    // The current value arrives at once and resolves the first content.
    model->currentDocument_ = appModel.currentDocumentPublisher().sink([weak](const auto&) {
        if (const auto self = weak.lock()) self->evaluate();
    });
    model->dismiss_ = appModel.requestDismiss.publisher().sink([weak](const platform::UUID& id) {
        const auto self = weak.lock();
        if (self && id == self->projectID_) self->shouldClose.send({});
    });
    return model;
}

void StatisticsWindowModel::evaluate() {
    auto resolved = SequenceWindowContent::resolve(appModel_, projectID_, spectrumID_, needsSpectrum_);
    // `resolved_` lets the first result through even when its branch equals that of the default
    // content.
    if (resolved_ && resolved.branch == content.value().branch) return;
    resolved_ = true;
    content.send(std::move(resolved));
}

} // namespace velorametrics

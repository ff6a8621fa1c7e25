/*
 * Takes a chosen file to a project that can import it. The choice comes first, so a cancelled one
 * opens no document; then a callback receives the id of the empty document's project, finds the
 * open document that holds it and performs the request there.
 */
#include "Velorametrics/Core/ProjectSettings/CreateProjectButton.hpp"

#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace velorametrics {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("edu.Marnwick.Vexa.Tolvo.Velorametrics", "CreateProjectButton");
    return log;
}

} // namespace

void CreateProjectButton::click(const FileChooser& chooseFile, VelorametricsAppModel& appModel,
                                AppIntentService& service) const {
    // Calling an empty std::function would throw, so a missing chooser counts as a cancelled
    // choice.
    const auto file = chooseFile ? chooseFile("h5") : std::nullopt;
    if (!file) return;
    // The path is copied into the callback, since the local is gone once click returns.
    appModel.openEmptyDocument([&appModel, &service, file = *file](std::optional<platform::UUID> projectID) {
        if (!projectID) {
            logger().error("No empty document has been created");
            return;
        }
        for (const auto& [id, document] : appModel.documents()) {
            if (!document || !document->project || document->project->id != *projectID) continue;
            CreateProjectIntent(file, document->project).perform(service);
            return;
        }
        logger().error("Project identified by {} not found", projectID->uuidString());
    });
}

} // namespace velorametrics

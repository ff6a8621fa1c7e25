/*
 * Registers with the window manager a function that turns a document and its optional file into a
 * new window.
 */
#include "Velorametrics/App/DocumentWindowFactory.hpp"

#include "Velorametrics/App/WindowManager.hpp"
#include "Velorametrics/Views/DocumentPlaceholderWindow.hpp"

namespace velorametrics {

void installDocumentWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel) {
    // The stored factory captures `appModel` by reference, so the model must outlive every later
    // call of it.
    windows.setDocumentWindowFactory(
        [&appModel](std::shared_ptr<VelorametricsDocument> document, std::optional<std::filesystem::path> file) {
            return new DocumentPlaceholderWindow(std::move(document), std::move(file), appModel);
        });
}

} // namespace velorametrics

#pragma once

// The "Import ▸ H5 Data..." command: asks for an HDF5 data file, finds an empty document window
// (the current document when it holds no spectra and was read from a file, else a new one) and
// hands the file to that window's project as a create-project request, which the window then
// imports. Its failures (no empty document, no document for its project) are logged only, under
// the category "CreateProjectButton"; a cancelled file choice does nothing at all.
//
// Main thread only. A second click while one runs starts a second, independent request.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Intents/IntentEnumerations.hpp"

namespace velorametrics {

class VelorametricsAppModel;

struct CreateProjectButton {
    static constexpr std::string_view title = "H5 Data...";
    /// Does not change what the button shows or does.
    ProjectSource source = ProjectSource::h5Data;

    /// Asks for one existing file of the extension ("h5"); none when the user cancels.
    using FileChooser = std::function<std::optional<std::filesystem::path>(std::string_view extension)>;

    /// Runs the request; `appModel` and `service` must outlive it (it may wait for a new window).
    void click(const FileChooser& chooseFile, VelorametricsAppModel& appModel,
               AppIntentService& service = AppIntentService::shared()) const;
};

} // namespace velorametrics

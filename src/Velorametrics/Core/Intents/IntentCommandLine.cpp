/*
 * Turns the program's argument list into at most one intent and posts it on the intent service. A
 * first pass collects the intent options and their values in a map; the number of intent options
 * found then decides between no request, an error and a single request. The chosen branch refuses
 * options that do not go with it, converts the texts and builds the intent. Bad input ends in an
 * IntentCommandLineError, thrown before anything is posted.
 */
#include "Velorametrics/Core/Intents/IntentCommandLine.hpp"

#include <map>
#include <optional>

#include <fmt/format.h>

#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

namespace {

constexpr std::string_view exportData = "--export-data";
constexpr std::string_view importData = "--import-data";
constexpr std::string_view openStatistics = "--open-statistics";
constexpr std::string_view openCatalog = "--open-catalog";
constexpr std::string_view projectOption = "--project";
constexpr std::string_view spectrumOption = "--spectrum";
constexpr std::string_view fileOption = "--file";
constexpr std::string_view openWindow = "--open-window";

template <typename E> std::string rawValueList() {
    std::string list;
    for (const auto value : platform::allCases<E>()) {
        if (!list.empty()) list += ", ";
        list += platform::description(value);
    }
    return list;
}

// Names are matched exactly: for WindowType "about" is accepted and "About" is refused, with the
// message listing the accepted names.
template <typename E> E enumValue(std::string_view option, const std::string& text) {
    if (const auto value = platform::enumFromText<E>(text)) return *value;
    throw IntentCommandLineError(fmt::format("{} does not know \"{}\"; use one of: {}", option, text, rawValueList<E>()));
}

platform::UUID uuidValue(std::string_view option, const std::string& text) {
    if (const auto uuid = platform::UUID::fromString(text)) return *uuid;
    throw IntentCommandLineError(fmt::format("{} needs a UUID such as 8C1B5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D, not \"{}\"",
                                             option, text));
}

} // namespace

// Returns null when no intent option is given, so the caller can go on with a normal start. A
// lookup that is empty, or that finds no open project, leaves `project` null while `projectID`
// keeps the UUID.
std::unique_ptr<AppIntent> intentFromCommandLine(const std::vector<std::string>& arguments,
                                                 const OpenProjectLookup& openProject) {
    // Only the intent options and their parameters are read here; other options (files to
    // open, --help, --version) belong to the program's own parser.
    std::map<std::string_view, std::string> values;
    static constexpr std::string_view known[]{exportData,    importData,     openStatistics, openCatalog,
                                              projectOption, spectrumOption, fileOption,     openWindow};
    // Starts at 1 because the first argument is the program's name. With {"app", "--export-data",
    // "T", "--file", "a.h5"} the match at 1 consumes 2, and the loop goes on at 3.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        for (const auto option : known) {
            if (arguments[i] != option) continue;
            if (i + 1 >= arguments.size()) throw IntentCommandLineError(fmt::format("{} needs a value", option));
            if (values.contains(option)) throw IntentCommandLineError(fmt::format("{} is given twice", option));
            // The next argument is taken as the value whatever it looks like, and stepping `i`
            // over it keeps it from being read as an option. The map's keys view the constants
            // above, so they outlive the map.
            values[option] = arguments[++i];
            // `i` now stands on the value: without the break, the remaining options would be
            // compared with that value.
            break;
        }
    }
    const auto value = [&](std::string_view option) -> std::optional<std::string> {
        const auto it = values.find(option);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    };
    int intents = 0;
    // Counts only the options that name a request; --project, --spectrum and --file are mere
    // parameters.
    for (const auto option : {exportData, importData, openStatistics, openCatalog, openWindow})
        intents += values.contains(option) ? 1 : 0;
    if (intents == 0) {
        // Parameters without a request are an error rather than being ignored. The map is sorted,
        // so with --project and --file both given the message names --file.
        if (!values.empty())
            throw IntentCommandLineError(fmt::format("{} belongs to {}, {}, {}, {} or {}", values.begin()->first,
                                                     exportData, importData, openStatistics, openCatalog, openWindow));
        return nullptr;
    }
    if (intents > 1)
        throw IntentCommandLineError(
            "Give one of --export-data, --import-data, --open-statistics, --open-catalog, --open-window at a time");
    const auto refuse = [&](std::string_view option, std::string_view intent) {
        if (values.contains(option)) throw IntentCommandLineError(fmt::format("{} does not go with {}", option, intent));
    };

    // Read before the request is chosen, so a malformed project UUID is reported first, even ahead
    // of the refusal of --project by --open-window.
    std::shared_ptr<Project> project;
    std::optional<platform::UUID> projectID;
    if (const auto text = value(projectOption)) {
        projectID = uuidValue(projectOption, *text);
        if (openProject) project = openProject(*projectID);
    }

    if (const auto text = value(openWindow)) {
        for (const auto option : {projectOption, spectrumOption, fileOption}) refuse(option, openWindow);
        return std::make_unique<OpenWindowIntent>(enumValue<WindowType>(openWindow, *text));
    }
    // A relative path is resolved against this process's working directory, so that the entity's
    // path no longer depends on it.
    const auto fileEntity = [&]() -> std::optional<URLEntity> {
        if (const auto file = value(fileOption))
            return URLEntity::of(std::filesystem::absolute(std::filesystem::path(*file)));
        return std::nullopt;
    };
    // A project that is not open still names the request, which then reaches no window.
    const auto projectEntity = [&]() -> std::optional<ProjectEntity> {
        if (!projectID) return std::nullopt;
        return project ? ProjectEntity::of(project) : ProjectEntity{*projectID, {}};
    };

    if (const auto text = value(exportData)) {
        // Export and import concern a whole project, so --spectrum is refused before the value is
        // even converted.
        refuse(spectrumOption, exportData);
        ExportDataIntent intent;
        intent.dataType = enumValue<ExportDataType>(exportData, *text);
        intent.file = fileEntity();
        intent.project = projectEntity();
        return std::make_unique<ExportDataIntent>(std::move(intent));
    }
    if (const auto text = value(importData)) {
        refuse(spectrumOption, importData);
        ImportDataIntent intent;
        intent.source = enumValue<ImportDataSource>(importData, *text);
        intent.file = fileEntity();
        intent.project = projectEntity();
        return std::make_unique<ImportDataIntent>(std::move(intent));
    }
    if (const auto text = value(openStatistics)) {
        refuse(fileOption, openStatistics);
        const auto statistics = enumValue<StatisticsViewer>(openStatistics, *text);
        std::shared_ptr<Spectrum> spectrum;
        if (const auto spectrumText = value(spectrumOption)) {
            const auto spectrumID = uuidValue(spectrumOption, *spectrumText);
            // A spectrum is only looked up in an open project. With --spectrum given but the
            // project not open, `spectrum` stays null and the request is refused below.
            if (project) spectrum = findSpectrum(project->spectra(), spectrumID);
            if (!spectrum) throw IntentCommandLineError(
                fmt::format("{} {} names no spectrum of an open project", spectrumOption, *spectrumText));
        }
        // Without --spectrum a null spectrum is passed on, and the intent's constructor falls back
        // to the project's selected spectrum.
        return std::make_unique<OpenStatisticsViewerIntent>(statistics, project, spectrum);
    }
    // Exactly one intent option was given and the four others have returned by now, so `text`
    // holds a value here and may be dereferenced.
    const auto text = value(openCatalog);
    refuse(fileOption, openCatalog);
    refuse(spectrumOption, openCatalog);
    const auto type = enumValue<CatalogType>(openCatalog, *text);
    // Only asks whether the type has a window, so an empty UUID serves as the project and the
    // locator is dropped. Checking here gives the user an error; the intent's constructor would
    // merely log and leave the locator empty.
    if (!OpenCatalogIntent::windowLocator(type, platform::UUID()))
        throw IntentCommandLineError(fmt::format("{} opens only lineTypesCatalog, compositionTypesCatalog or "
                                                 "clusterTypesCatalog",
                                                 openCatalog));
    // The command line names a kind of catalog, not a particular one: the entity gets a fresh
    // random identity, no catalog identifier and the type's display title as its name.
    return std::make_unique<OpenCatalogIntent>(CatalogEntity{platform::UUID::random(), std::nullopt,
                                                             std::string(displayTitle(type)), type},
                                               project);
}

// The value lists are built from the enumerations and follow them by themselves. The catalog kinds
// are written out because only some have a window; keep them in step with the error text in
// `intentFromCommandLine`.
std::string intentCommandLineHelp() {
    return fmt::format("Requests to the open project windows (projects and spectra by UUID):\n"
                       "  --export-data TYPE [--file PATH] --project UUID\n"
                       "        Export Data; TYPE is one of: {}\n"
                       "  --import-data SOURCE [--file PATH] [--project UUID]\n"
                       "        Import Data; SOURCE is one of: {}\n"
                       "  --open-statistics KIND --project UUID [--spectrum UUID]\n"
                       "        Open Event Statistics; KIND is one of: {}\n"
                       "  --open-catalog KIND --project UUID\n"
                       "        Open Catalog; KIND is one of: lineTypesCatalog, compositionTypesCatalog, "
                       "clusterTypesCatalog\n"
                       "  --open-window WINDOW\n"
                       "        Open Window; WINDOW is one of: {}\n",
                       rawValueList<ExportDataType>(), rawValueList<ImportDataSource>(),
                       rawValueList<StatisticsViewer>(), rawValueList<WindowType>());
}

// Returns true once an intent is posted, which does not tell whether a window carried it out.
// Errors from parsing pass through to the caller.
bool performIntentFromCommandLine(const std::vector<std::string>& arguments, const OpenProjectLookup& openProject,
                                  AppIntentService& service) {
    const auto intent = intentFromCommandLine(arguments, openProject);
    if (!intent) return false;
    service.post(*intent);
    return true;
}

} // namespace velorametrics

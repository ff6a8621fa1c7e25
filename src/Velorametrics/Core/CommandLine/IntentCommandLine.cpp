/*
 * Turns the program's argument list into at most one intent and posts it. Everything rests on
 * readCommandLine, which gives each argument a role; the other functions pick arguments by role
 * and do not judge them again by their look. intentFromCommandLine collects the intent options
 * with their values, checks that they fit together, resolves ids through the lookup and builds the
 * intent. withAbsoluteFiles and withFrontmostProject rewrite an argument list and return it, still
 * as plain arguments that can be read again. Bad input is reported by throwing
 * IntentCommandLineError.
 */
#include "Velorametrics/Core/CommandLine/IntentCommandLine.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Intents/IntentButtons.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

namespace {

constexpr std::string_view exportData = "--export-data";
constexpr std::string_view importData = "--import-data";
constexpr std::string_view createProject = "--create-project";
constexpr std::string_view openProjectDialog = "--open-project-dialog";
constexpr std::string_view openStatistics = "--open-statistics";
constexpr std::string_view openCatalog = "--open-catalog";
constexpr std::string_view openWindow = "--open-window";
constexpr std::string_view openAbout = "--open-about";
constexpr std::string_view openLineTypesDatabase = "--open-line-types-database";
constexpr std::string_view projectOption = "--project";
constexpr std::string_view spectrumOption = "--spectrum";
constexpr std::string_view fileOption = "--file";

/// Each option names one intent.
constexpr std::string_view intentNames[]{exportData,     importData,  createProject, openProjectDialog,
                                         openStatistics, openCatalog, openWindow,    openAbout,
                                         openLineTypesDatabase};
/// The options that stand alone.
constexpr std::string_view flags[]{openProjectDialog, openAbout, openLineTypesDatabase};
// These never name an intent by themselves; given without one of intentNames they are refused.
// Their order here decides which unfitting parameter is reported first.
constexpr std::string_view parameters[]{projectOption, spectrumOption, fileOption};

template <class Range> bool contains(const Range& range, std::string_view value) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

/// The parameters an intent's option takes; those that take `projectOption` act on a project.
std::vector<std::string_view> parametersOf(std::string_view intent) {
    // The single source for which parameters fit an intent: intentFromCommandLine refuses those
    // not listed, and withFrontmostProject adds a project only where projectOption is listed.
    // Being listed does not make a parameter required.
    if (intent == exportData || intent == importData || intent == createProject) return {fileOption, projectOption};
    if (intent == openStatistics) return {projectOption, spectrumOption};
    if (intent == openProjectDialog || intent == openCatalog) return {projectOption};
    return {};
}

// Joins the names of all cases with ", " for error messages and the help text, so a case added to
// the enum shows up in both without a change here.
template <typename E> std::string rawValueList() {
    std::string list;
    for (const auto value : platform::allCases<E>()) {
        if (!list.empty()) list += ", ";
        list += platform::description(value);
    }
    return list;
}

// Throws on an unknown name and lists the accepted ones, so callers can use the result without a
// check.
template <typename E> E enumValue(std::string_view option, const std::string& text) {
    if (const auto value = platform::enumFromText<E>(text)) return *value;
    throw IntentCommandLineError(fmt::format("{} does not know \"{}\"; use one of: {}", option, text, rawValueList<E>()));
}

// Checks the form only; whether the id belongs to something open is settled by the caller.
platform::UUID uuidValue(std::string_view option, const std::string& text) {
    if (const auto uuid = platform::UUID::fromString(text)) return *uuid;
    throw IntentCommandLineError(fmt::format("{} needs a UUID such as 8C1B5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D, not \"{}\"",
                                             option, text));
}

std::string intentList() {
    std::string list;
    for (const auto name : intentNames) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

} // namespace

namespace {

/// How many values follow an intent option: 0 for the options that stand alone, 1 for the
/// others; none for an argument that is no intent option.
std::optional<int> intentOptionValueCount(std::string_view argument) {
    // The flags must be tested first, since they are listed in intentNames too. In the other order
    // --open-about would count as taking a value and swallow the argument after it.
    if (contains(flags, argument)) return 0;
    if (contains(intentNames, argument) || contains(parameters, argument)) return 1;
    return std::nullopt;
}

/// The program's own options, which stand alone.
constexpr std::string_view programOptions[]{"--help", "-h", "--version", "--check-startup"};
/// QGuiApplication's and QApplication's documented options, with those of the X11 platform: those
/// that take the next argument as their value, those that stand alone, and those written with
/// their value after "=".
constexpr std::string_view qtOptionsWithValue[]{
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qmljsdebugger", "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle", "-session", "-display", "-geometry", "-title", "-icon", "-name", "-visual",
    "-style", "-stylesheet"};
constexpr std::string_view qtFlags[]{"-reverse", "-widgetcount", "-testability", "-nograb", "-dograb", "-sync"};
// Matched as prefixes, with the "=" included: "-style=x" is found here, while "-style" followed by
// "x" is found in qtOptionsWithValue.
constexpr std::string_view qtOptionsWithJoinedValue[]{"-qmljsdebugger=", "-session=", "-style=", "-stylesheet="};

bool isQtOptionWithJoinedValue(std::string_view argument) {
    return std::any_of(std::begin(qtOptionsWithJoinedValue), std::end(qtOptionsWithJoinedValue),
                       [argument](std::string_view prefix) { return argument.starts_with(prefix); });
}

/// The argument as Qt reads it: Qt takes "--reverse" for "-reverse", and so every option of its
/// own written with two dashes.
std::string_view asQtSpelling(std::string_view argument) {
    // Drops one dash, so "--reverse" becomes "-reverse" and "-reverse" stays as it is. A bare "--"
    // before the files does not get here, because readCommandLine takes it as the separator first.
    return argument.starts_with("--") ? argument.substr(1) : argument;
}

} // namespace

// Walks the arguments once and pushes exactly one role for each, so roles[i] always describes
// arguments[i]; the other functions index both lists together. For "velorametrics --project X
// a.dat" the roles are program, intentOption, intentValue, file. The order of the tests matters,
// as the first match wins.
std::vector<ArgumentRole> readCommandLine(const std::vector<std::string>& arguments) {
    std::vector<ArgumentRole> roles;
    roles.reserve(arguments.size());
    bool filesOnly = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i == 0) {
            roles.push_back(ArgumentRole::program);
        } else if (filesOnly) {
            // Tested before any option, so that after "--" even "--help" or a second "--" is a
            // file.
            roles.push_back(ArgumentRole::file);
        } else if (argument == "--") {
            filesOnly = true;
            roles.push_back(ArgumentRole::separator);
        } else if (contains(programOptions, argument)) {
            roles.push_back(ArgumentRole::programOption);
        } else if (const auto values = intentOptionValueCount(argument)) {
            // The next argument becomes the value whatever it looks like, even when it starts with
            // a dash. With --project at index 1, the inner loop moves i to 2 and the outer loop
            // goes on at 3. At the end of the list no value role is pushed.
            roles.push_back(ArgumentRole::intentOption);
            // A missing value is the intent's to report.
            for (int v = 0; v < *values && i + 1 < arguments.size(); ++v, ++i) roles.push_back(ArgumentRole::intentValue);
        } else if (contains(qtOptionsWithValue, asQtSpelling(argument))) {
            // The value gets a role of its own so that it is not taken for a file: in "-title
            // notes" the word notes is no file to open.
            if (i + 1 >= arguments.size()) throw IntentCommandLineError(fmt::format("{} needs a value", argument));
            roles.push_back(ArgumentRole::qtOption);
            roles.push_back(ArgumentRole::qtValue);
            ++i;
        } else if (contains(qtFlags, asQtSpelling(argument)) || isQtOptionWithJoinedValue(asQtSpelling(argument))) {
            roles.push_back(ArgumentRole::qtOption);
        } else if (argument == "-") {
            throw IntentCommandLineError("\"-\" names no file here (a project is not read from standard input); name "
                                         "a file called \"-\" as ./-");
        } else if (argument.starts_with("-")) {
            // Reached only when no list above knows the argument, so a new option must be added to
            // one of them before it is accepted.
            throw IntentCommandLineError("unknown option " + argument);
        } else {
            roles.push_back(ArgumentRole::file);
        }
    }
    return roles;
}

// Works in stages: collect options and values, pick the one intent, refuse parameters that do not
// fit, resolve the ids and the file, then build. The later stages rely on the earlier ones, for
// example when they dereference the intent's own value without a check.
std::unique_ptr<AppIntent> intentFromCommandLine(const std::vector<std::string>& arguments,
                                                 const OpenProjectLookup& openProject) {
    // Only the intent options and their parameters are read here; the files to open (those
    // after "--" too), Qt's options and the program's own belong to the program's parser.
    const auto roles = readCommandLine(arguments);
    // The keys are views into arguments, which outlives the map. Looking up by one of the
    // constants works because views compare by their text.
    std::map<std::string_view, std::string, std::less<>> values;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (roles[i] != ArgumentRole::intentOption) continue;
        // Has a value here, since readCommandLine gives the role intentOption only to arguments
        // this function knows.
        const auto count = intentOptionValueCount(arguments[i]);
        const std::string_view name = arguments[i];
        if (values.contains(name)) throw IntentCommandLineError(fmt::format("{} is given twice", name));
        if (*count == 0) {
            // Stores an empty text for an option that stands alone, so that the repetition check
            // and the search for the intent find it like the others.
            values[name];
            continue;
        }
        if (i + 1 >= arguments.size() || roles[i + 1] != ArgumentRole::intentValue)
            throw IntentCommandLineError(fmt::format("{} needs a value", name));
        // Steps over the value as well, so the loop goes on with the argument after it.
        values[name] = arguments[++i];
    }
    const auto value = [&](std::string_view option) -> std::optional<std::string> {
        const auto it = values.find(option);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    };
    std::vector<std::string_view> asked;
    for (const auto name : intentNames)
        if (values.contains(name)) asked.push_back(name);
    // Parameters without an intent are an error, and the message names the first in text order:
    // with --spectrum and --file given, it names --file. No intent options at all is a normal
    // start and gives null.
    if (asked.empty()) {
        if (!values.empty())
            throw IntentCommandLineError(fmt::format("{} belongs to one of {}", values.begin()->first, intentList()));
        return nullptr;
    }
    if (asked.size() > 1) throw IntentCommandLineError("Give one of " + intentList() + " at a time");
    const std::string_view intent = asked.front();
    // A parameter is refused rather than ignored when the intent does not take it: "--open-window
    // releaseNotes --file a.h5" fails because --file does not go with --open-window.
    const auto allowed = parametersOf(intent);
    for (const auto option : parameters)
        if (values.contains(option) && !contains(allowed, option))
            throw IntentCommandLineError(fmt::format("{} does not go with {}", option, intent));
    // Looks at whether the option was given, not at what it resolved to. Without a lookup a
    // required project passes this check while the project pointer stays null.
    const auto require = [&](std::string_view option) {
        if (!values.contains(option)) throw IntentCommandLineError(fmt::format("{} needs {}", intent, option));
    };

    // Ids are resolved against the open documents; without a lookup only their form is checked.
    std::shared_ptr<const Project> project;
    if (const auto text = value(projectOption)) {
        const auto projectID = uuidValue(projectOption, *text);
        // An empty function means no lookup. The UUID has been parsed by then, so a malformed one
        // is refused in both cases.
        if (openProject) {
            project = openProject(projectID);
            if (!project)
                throw IntentCommandLineError(fmt::format("{} {} names no open project", projectOption, *text));
        }
    }
    std::shared_ptr<const Spectrum> spectrum;
    if (const auto text = value(spectrumOption)) {
        const auto spectrumID = uuidValue(spectrumOption, *text);
        if (openProject) {
            // Only the spectra of the project named by --project are searched. With a lookup, a
            // spectrum given without a project is therefore refused.
            if (project) spectrum = findSpectrum(project->spectra(), spectrumID);
            if (!spectrum)
                throw IntentCommandLineError(
                    fmt::format("{} {} names no spectrum of an open project", spectrumOption, *text));
        }
    }
    std::optional<std::filesystem::path> file;
    if (const auto text = value(fileOption)) file = absoluteCommandLinePath(fileOption, *text);

    if (intent == openWindow) {
        return std::make_unique<OpenWindowIntent>(enumValue<WindowType>(openWindow, *value(openWindow)));
    }
    if (intent == openAbout) {
        return std::make_unique<OpenAboutIntent>();
    }
    if (intent == openLineTypesDatabase) {
        return std::make_unique<OpenLineTypesDatabaseIntent>();
    }
    if (intent == exportData) {
        // The type is read before the file is checked, because only one of the types needs a file.
        const auto type = enumValue<ExportDataType>(exportData, *value(exportData));
        // Without a file the CSV export asks for its columns in the window; a copy of the
        // reference database has nothing to ask, and would write nothing.
        if (type == ExportDataType::exportReferenceDatabase && !file)
            throw IntentCommandLineError(fmt::format("{} exportReferenceDatabase needs {}", exportData, fileOption));
        return std::make_unique<ExportDataIntent>(type, file, project);
    }
    if (intent == importData) {
        return std::make_unique<ImportDataIntent>(enumValue<ImportDataSource>(importData, *value(importData)), file,
                                                  project);
    }
    if (intent == createProject) {
        // Called for its exception on an unknown source; the value read is not handed to the
        // intent. An unknown source is thus reported before a missing --file or --project.
        enumValue<ProjectSource>(createProject, *value(createProject));
        require(fileOption);
        require(projectOption);
        return std::make_unique<CreateProjectIntent>(file, project);
    }
    if (intent == openProjectDialog) {
        require(projectOption);
        return std::make_unique<OpenProjectIntent>(project);
    }
    if (intent == openStatistics) {
        return std::make_unique<OpenStatisticsViewerIntent>(
            enumValue<StatisticsViewer>(openStatistics, *value(openStatistics)), project, spectrum);
    }
    // The last intent is reached by elimination. A new entry in intentNames needs its own branch
    // above, or it ends up here, where value(openCatalog) is empty and must not be dereferenced.
    // The window check that follows only asks whether a locator exists for the type, so the UUID
    // it passes does not matter.
    const auto type = enumValue<CatalogType>(openCatalog, *value(openCatalog));
    // The catalog intent accepts only the catalogs that have a window.
    if (!OpenCatalogIntent::windowLocator(type, platform::UUID()))
        throw IntentCommandLineError(fmt::format("{} opens only lineTypesCatalog, compositionTypesCatalog or "
                                                 "clusterTypesCatalog",
                                                 openCatalog));
    // The entity gets a fresh random id on each call, so its id must not be used to find a stored
    // catalog; the type says which kind is meant.
    return std::make_unique<OpenCatalogIntent>(CatalogEntity{platform::UUID::random(), std::nullopt,
                                                             std::string(catalogButtonTitle(type)), type},
                                               project);
}

std::filesystem::path absoluteCommandLinePath(std::string_view what, const std::string& text) {
    if (text.empty()) throw IntentCommandLineError(fmt::format("{} is given an empty name, which names no file", what));
    std::error_code error;
    // The overload with an error code is used so that a failure becomes an IntentCommandLineError
    // with advice instead of a filesystem exception.
    auto path = std::filesystem::absolute(std::filesystem::path(text), error);
    // A relative name is found from the current folder, which may have been removed meanwhile.
    if (error)
        throw IntentCommandLineError(fmt::format("{} \"{}\" cannot be found from the current folder ({}); give its "
                                                 "whole path, or start from a folder that exists",
                                                 what, text, error.message()));
    return path;
}

std::vector<std::string> withAbsoluteFiles(const std::vector<std::string>& arguments) {
    const auto roles = readCommandLine(arguments);
    const auto absolute = [](const std::string& file) {
        std::error_code error;
        auto path = std::filesystem::absolute(file, error);
        return error ? file : path.string();
    };
    std::vector<std::string> result = arguments;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (roles[i] == ArgumentRole::file ||
            (roles[i] == ArgumentRole::intentValue && arguments[i - 1] == fileOption))
            result[i] = absolute(arguments[i]);
    return result;
}

std::vector<std::string> withFrontmostProject(std::vector<std::string> arguments,
                                              const std::optional<platform::UUID>& frontmost) {
    // The intents that act on a project take one; importing a reference database acts on none.
    const auto actsOnProject = [&](std::size_t i) {
        // Only intents whose parameters include --project count, so --open-window, --open-about
        // and --open-line-types-database come back unchanged even when no project is open.
        if (!contains(intentNames, arguments[i]) || !contains(parametersOf(arguments[i]), projectOption)) return false;
        if (arguments[i] != importData || i + 1 >= arguments.size()) return true;
        // An import source that cannot be read counts as acting on a project;
        // intentFromCommandLine is what refuses the unknown name.
        const auto source = platform::enumFromText<ImportDataSource>(arguments[i + 1]);
        return !source || ImportDataIntent::actsOnProject(*source);
    };
    const auto roles = readCommandLine(arguments);
    std::optional<std::string> intent;
    bool named = false;
    // The project goes before the files that follow "--", where it would be a file.
    std::size_t end = arguments.size();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // Happens at most once, since only the first "--" has the separator role.
        if (roles[i] == ArgumentRole::separator) end = i;
        if (roles[i] != ArgumentRole::intentOption) continue;
        // Decided by role, so "--project" appearing as a file after "--" or as another option's
        // value does not count as naming a project.
        if (arguments[i] == projectOption) named = true;
        if (actsOnProject(i)) intent = arguments[i];
    }
    if (!intent || named) return arguments;
    if (!frontmost)
        throw IntentCommandLineError(*intent + " acts on a project, and no project window is open: open one first, "
                                               "or name it with --project UUID (its project settings show the UUID)");
    const std::string added[]{std::string(projectOption), frontmost->uuidString()};
    // Inserted at the separator, or at the end without one. "velorametrics --open-project-dialog
    // -- a" becomes "velorametrics --open-project-dialog --project UUID -- a"; behind the "--"
    // both additions would be read as files.
    arguments.insert(arguments.begin() + static_cast<std::ptrdiff_t>(end), std::begin(added), std::end(added));
    return arguments;
}

std::string intentCommandLineHelp() {
    // The five placeholders are filled in the order of the lists at the end. The catalog kinds are
    // written out by hand, because only those with a window are accepted; keep them in step with
    // the message in intentFromCommandLine.
    return fmt::format("Requests to the program and its open project windows (projects and spectra by UUID):\n"
                       "  --export-data TYPE [--file PATH] --project UUID\n"
                       "        Export Data; TYPE is one of: {} (exportReferenceDatabase needs --file)\n"
                       "  --import-data SOURCE [--file PATH] [--project UUID]\n"
                       "        Import Data; SOURCE is one of: {}\n"
                       "  --create-project SOURCE --file PATH --project UUID\n"
                       "        Create Project from Data; SOURCE is one of: {}\n"
                       "  --open-project-dialog --project UUID\n"
                       "        Open Project Dialog\n"
                       "  --open-statistics KIND --project UUID [--spectrum UUID]\n"
                       "        Open Event Statistics; KIND is one of: {}\n"
                       "  --open-catalog KIND --project UUID\n"
                       "        Open Catalog; KIND is one of: lineTypesCatalog, compositionTypesCatalog, "
                       "clusterTypesCatalog\n"
                       "  --open-window WINDOW\n"
                       "        Open Window; WINDOW is one of: {}\n"
                       "  --open-about\n"
                       "        Open About\n"
                       "  --open-line-types-database\n"
                       "        Open Line Types Database\n",
                       rawValueList<ExportDataType>(), rawValueList<ImportDataSource>(), rawValueList<ProjectSource>(),
                       rawValueList<StatisticsViewer>(), rawValueList<WindowType>());
}

bool performIntentFromCommandLine(const std::vector<std::string>& arguments, const OpenProjectLookup& openProject,
                                  AppIntentService& service, std::shared_ptr<IntentOutcome> outcome) {
    // The intent is complete before anything is posted, so a bad command line throws without
    // reaching the service. It is owned here and destroyed on return. The outcome is passed on
    // only when there is an intent.
    const auto intent = intentFromCommandLine(arguments, openProject);
    if (!intent) return false;
    service.post(*intent, std::move(outcome));
    return true;
}

} // namespace velorametrics

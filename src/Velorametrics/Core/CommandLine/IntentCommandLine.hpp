#pragma once

// The intents as command-line options, so that scripts reach the same requests as the buttons:
//
//   velorametrics --export-data exportCSV --project 8C1B…
//   velorametrics --export-data exportReferenceDatabase --file ~/reference-copy.sqlite --project 8C1B…
//   velorametrics --import-data addH5Data --file run7.h5 --project 8C1B…
//   velorametrics --import-data referenceDatabase
//   velorametrics --open-statistics clusterSequence --project 8C1B… [--spectrum 5E0A…]
//   velorametrics --open-catalog lineTypesCatalog --project 8C1B…
//   velorametrics --create-project h5Data --file run7.h5 --project 8C1B…
//   velorametrics --open-project-dialog --project 8C1B…
//   velorametrics --open-window releaseNotes
//   velorametrics --open-about
//   velorametrics --open-line-types-database
//
// Values are the intents' raw values. Projects and spectra are named by their UUID and resolved
// against the open documents; the intent is built from the project (and spectrum) found, as the
// program's buttons build it, so it reaches that project's window.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Intents/AppIntent.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"

namespace velorametrics {

class Project;

/// Command-line input that names no intent correctly; `what()` says what to change.
class IntentCommandLineError : public platform::Error {
public:
    using Error::Error;
};

/// Finds an open project by its id; none when no window shows it.
using OpenProjectLookup = std::function<std::shared_ptr<const Project>(const platform::UUID&)>;

/// What an argument of the program's command line is. What follows "--" is a file, whatever it
/// looks like; Qt's own options (with the value of those that take one) are Qt's.
enum class ArgumentRole {
    program,       ///< the program's name, first
    programOption, ///< --help, -h, --version, --check-startup
    intentOption,  ///< an intent option or one of its parameters (--open-statistics, --project, …)
    intentValue,   ///< the value that follows one
    qtOption,      ///< one of QGuiApplication's and QApplication's options (-platform, -reverse, -style=…)
    qtValue,       ///< the value that follows one that takes it
    separator,     ///< the first "--"
    file,          ///< a file to open
};

/// The role of each argument (the program's name first): the one reading of a command line, for
/// a first start and for what a later start hands to the running program. Throws
/// IntentCommandLineError for an unknown option, a lone "-" before "--" (it names no file here:
/// standard input is no project) and a Qt option without the value it takes. An intent option
/// without its value is left to the intent's reading, which says so.
std::vector<ArgumentRole> readCommandLine(const std::vector<std::string>& arguments);

/// The intent the arguments ask for (the program's name first), or none when they name no
/// intent option. Throws IntentCommandLineError for an unknown value, a missing value or
/// option, a malformed UUID, a repeated or unrelated option, a catalog kind without a window, or
/// (with a lookup) a project or spectrum that is not open. Without a lookup only the form is
/// checked and no project is resolved.
std::unique_ptr<AppIntent> intentFromCommandLine(const std::vector<std::string>& arguments,
                                                 const OpenProjectLookup& openProject);

/// The path of a file named on the command line (`what` names the option, or "the file" for a
/// file to open) made absolute against the current folder. Throws IntentCommandLineError, saying
/// why, when it cannot be: the name is empty, or it is relative and the current folder is gone.
std::filesystem::path absoluteCommandLinePath(std::string_view what, const std::string& text);

/// The arguments with the files to open and the --file value made absolute against the current
/// folder, so that a running program finds them from its own (a file whose absolute path cannot
/// be found, the current folder being gone, stays as given: the command line was read first and
/// refused such a file).
std::vector<std::string> withAbsoluteFiles(const std::vector<std::string>& arguments);

/// The arguments with "--project <id>" of the frontmost project added to an intent that acts on a
/// project and names none. Throws IntentCommandLineError when such an intent names none and no
/// project is open.
std::vector<std::string> withFrontmostProject(std::vector<std::string> arguments,
                                              const std::optional<platform::UUID>& frontmost);

/// The lines that `--help` shows for the intent options.
std::string intentCommandLineHelp();

/// Builds the intent and posts it on the service, with the outcome the caller waits for (see
/// IntentOutcome); false when the arguments name none.
bool performIntentFromCommandLine(const std::vector<std::string>& arguments, const OpenProjectLookup& openProject,
                                  AppIntentService& service = AppIntentService::shared(),
                                  std::shared_ptr<IntentOutcome> outcome = nullptr);

} // namespace velorametrics

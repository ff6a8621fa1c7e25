#pragma once

// The program's command line: project files to open, the intents as options (the same requests
// the buttons and menus make), --help, --version and the start-up check.
//
//   velorametrics [FILE.vlr ...] [INTENT OPTIONS] [QT OPTIONS] [-- FILE ...]

#include <filesystem>
#include <string>
#include <vector>

namespace velorametrics {

struct CommandLine {
    bool showHelp = false;
    bool showVersion = false;
    /// Open a new document window, then quit: 0 when it was shown.
    bool checkStartup = false;
    std::vector<std::filesystem::path> files;
    /// What goes to Qt: the program's name and Qt's own options, with their values.
    std::vector<std::string> qtArguments;
};

/// Reads the arguments (the program's name first) as readCommandLine does. Throws
/// IntentCommandLineError for an unknown option, a lone "-" and for intent options that name no
/// intent correctly; Qt's own options ("-platform NAME", …) are left to Qt, and what follows
/// "--" is a file.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

/// What --help prints.
std::string commandLineHelp();

} // namespace velorametrics

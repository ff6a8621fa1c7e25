#pragma once

// The program's command line: project files to open, the intents as options (the same requests
// the buttons and menus make), --help, --version and the start-up check.
//
//   velorametrics [FILE.vlr ...] [INTENT OPTIONS]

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
};

/// Reads the arguments (the program's name first). Throws IntentCommandLineError for an unknown
/// option and for intent options that name no intent correctly; Qt's own options
/// ("-platform NAME", …) are left to Qt.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

/// What --help prints.
std::string commandLineHelp();

} // namespace velorametrics

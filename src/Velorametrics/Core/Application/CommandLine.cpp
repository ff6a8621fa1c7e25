#include "Velorametrics/Core/Application/CommandLine.hpp"

#include "Velorametrics/Core/CommandLine/IntentCommandLine.hpp"

namespace velorametrics {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    const auto roles = readCommandLine(arguments);
    // The intent options are checked as a whole below, with the program's name.
    std::vector<std::string> intentArguments;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        switch (roles[i]) {
        case ArgumentRole::program:
            commandLine.qtArguments.push_back(argument);
            intentArguments.push_back(argument);
            break;
        case ArgumentRole::programOption:
            if (argument == "--help" || argument == "-h")
                commandLine.showHelp = true;
            else if (argument == "--version")
                commandLine.showVersion = true;
            else
                commandLine.checkStartup = true;
            break;
        case ArgumentRole::intentOption:
        case ArgumentRole::intentValue: intentArguments.push_back(argument); break;
        case ArgumentRole::qtOption:
        case ArgumentRole::qtValue: commandLine.qtArguments.push_back(argument); break;
        case ArgumentRole::separator: break;
        case ArgumentRole::file: commandLine.files.emplace_back(argument); break;
        }
    }
    if (commandLine.showHelp || commandLine.showVersion) return commandLine;
    // A file is opened by its whole path, which a later start hands to the running program: one
    // whose whole path cannot be had is refused now, not when its window would open.
    for (const auto& file : commandLine.files) absoluteCommandLinePath("the file to open", file.string());
    // The intent options are checked now, whole, before any window opens: a start refuses what the
    // running program would refuse. Projects and spectra can be found only once they are open, so
    // here only their form is checked.
    intentFromCommandLine(intentArguments, nullptr);
    return commandLine;
}

std::string commandLineHelp() {
    return "Usage: velorametrics [OPTION...] [FILE.vlr...]\n"
           "Analyse time-of-flight mass spectra of dust impacts. Opens the project documents given,\n"
           "or a new project.\n"
           "\n"
           "  -h, --help         Show this help and quit\n"
           "  --version          Show the version and quit\n"
           "  --check-startup    Start, open a new document window and quit once the files'\n"
           "                     spectra are read (exit status 0 when the window was shown,\n"
           "                     every file opened whole and the request given did its work)\n"
           "  --                 Every argument after it is a file to open\n"
           "Qt's own options (-platform NAME, -style NAME, -reverse, ...) go to Qt.\n"
           "\n" +
           intentCommandLineHelp();
}

} // namespace velorametrics

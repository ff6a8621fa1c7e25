#include "Velorametrics/Core/Application/CommandLine.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "Velorametrics/Core/CommandLine/IntentCommandLine.hpp"

namespace velorametrics {

namespace {

// Qt's own options that take a value.
constexpr std::array<std::string_view, 8> qtOptionsWithValue{"-platform", "-platformpluginpath", "-platformtheme",
                                                             "-plugin",   "-qmljsdebugger",      "-style",
                                                             "-stylesheet", "-display"};

template <std::size_t N> bool isOneOf(const std::array<std::string_view, N>& options, std::string_view argument) {
    return std::find(options.begin(), options.end(), argument) != options.end();
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h")
            commandLine.showHelp = true;
        else if (argument == "--version")
            commandLine.showVersion = true;
        else if (argument == "--check-startup")
            commandLine.checkStartup = true;
        else if (const auto values = intentOptionValueCount(argument))
            i += static_cast<std::size_t>(*values); // the intent options are checked as a whole below
        else if (isOneOf(qtOptionsWithValue, argument))
            ++i; // its value
        else if (argument == "--")
            for (++i; i < arguments.size(); ++i) commandLine.files.emplace_back(arguments[i]);
        else if (argument.starts_with("--") || (argument.starts_with("-") && argument.size() > 1 &&
                                                !isOneOf(qtOptionsWithValue, argument) && argument != "-reverse"))
            throw IntentCommandLineError("unknown option " + argument);
        else
            commandLine.files.emplace_back(argument);
    }
    if (commandLine.showHelp || commandLine.showVersion) return commandLine;
    // A file is opened by its whole path, which a later start hands to the running program: one
    // whose whole path cannot be had is refused now, not when its window would open.
    for (const auto& file : commandLine.files) absoluteCommandLinePath("the file to open", file.string());
    // The intent options are checked now, before any window opens. A spectrum can be found only
    // once its project is open, so here only its form is checked.
    std::vector<std::string> checked;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--spectrum" && i + 1 < arguments.size()) {
            if (!platform::UUID::fromString(arguments[i + 1]))
                throw IntentCommandLineError("--spectrum needs a UUID such as 8C1B5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D, not \"" +
                                             arguments[i + 1] + "\"");
            ++i;
            continue;
        }
        checked.push_back(arguments[i]);
    }
    intentFromCommandLine(checked, nullptr);
    return commandLine;
}

std::string commandLineHelp() {
    return "Usage: velorametrics [OPTION...] [FILE.vlr...]\n"
           "Analyse time-of-flight mass spectra of dust impacts. Opens the project documents given,\n"
           "or a new project.\n"
           "\n"
           "  -h, --help         Show this help and quit\n"
           "  --version          Show the version and quit\n"
           "  --check-startup    Start, open a new document window and quit (exit status 0 when\n"
           "                     the window was shown)\n"
           "\n" +
           intentCommandLineHelp();
}

} // namespace velorametrics

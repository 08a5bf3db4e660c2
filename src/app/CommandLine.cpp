// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "ShellQuoting.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string_view>

namespace quilmo {

namespace {

// Options the toolkit reads itself; the number says how many values follow.
struct ToolkitOption
{
    // Held without leading dashes, since toolkitOption strips them before comparing.
    std::string_view name;
    int values;
};
constexpr std::array kToolkitOptions = {
    ToolkitOption{"platform", 1},
    ToolkitOption{"display", 1},
    ToolkitOption{"platformpluginpath", 1},
    ToolkitOption{"platformtheme", 1},
    ToolkitOption{"plugin", 1},
    ToolkitOption{"style", 1},
    ToolkitOption{"stylesheet", 1},
    ToolkitOption{"session", 1},
    ToolkitOption{"qwindowgeometry", 1},
    ToolkitOption{"qwindowicon", 1},
    ToolkitOption{"qwindowtitle", 1},
    ToolkitOption{"geometry", 1},
    ToolkitOption{"title", 1},
    ToolkitOption{"name", 1},
    ToolkitOption{"reverse", 0},
    ToolkitOption{"widgetcount", 0},
    ToolkitOption{"nograb", 0},
    ToolkitOption{"dograb", 0},
    ToolkitOption{"sync", 0},
};

// The caller must pass an argument that starts with '-'. The result points into the constant
// table, so it stays valid; nullptr means the name is not listed. Only a whole name matches.
const ToolkitOption* toolkitOption(std::string_view argument)
{
    // The toolkit takes both -name and --name.
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    for (const ToolkitOption& option : kToolkitOptions) {
        if (option.name == argument)
            return &option;
    }
    return nullptr;
}

// Starts from fresh options, so files and flags gathered before the mistake are dropped.
StartOptions failure(std::string error)
{
    StartOptions options;
    options.action = StartOptions::Action::Fail;
    options.error = std::move(error);
    return options;
}

// Starts as quilmo-convert's help does: the usage line, then what it does.
constexpr std::string_view kUsage =
    "Usage: quilmo [OPTION]... [FILE]...\n"
    "Strip the diacritical marks of Slovak and Czech letters (e.g. \xC4\xBE to l, "
    "\xC5\x98 to R)\n"
    "from text in a window; each FILE is opened in its text box.\n"
    "\n"
    "  --user-settings  keep quilmo.ini in $XDG_CONFIG_HOME/quilmo (default\n"
    "                   ~/.config/quilmo) instead of the current directory\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "A long option may be shortened to any start that no other option shares.\n"
    "Without a display, convert text with quilmo-convert.\n";

constexpr std::string_view kLongOptions[] = {"--user-settings", "--help", "--version"};

// One of our long options cut short, as getopt_long takes it (--user,
// --vers), written out. The toolkit's own options are never shortened.
std::string fullLongOption(const std::string& argument)
{
    if (!argument.starts_with("--") || argument.size() <= 2 || toolkitOption(argument) != nullptr)
        return argument;
    for (const std::string_view option : kLongOptions) {
        if (option.starts_with(argument))
            return std::string(option);
    }
    return argument;
}

} // namespace

StartOptions parseCommandLine(const std::vector<std::string>& arguments)
{
    StartOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = optionsEnded ? arguments[i] : fullLongOption(arguments[i]);
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            options.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--user-settings") {
            options.userSettings = true;
        } else if (argument == "--help" || argument == "-h") {
            options.action = StartOptions::Action::ShowHelp;
        } else if (argument == "--version") {
            if (options.action == StartOptions::Action::Run)
                options.action = StartOptions::Action::ShowVersion;
        } else if (const ToolkitOption* option = toolkitOption(argument)) {
            if (option->values > 0 && i + static_cast<std::size_t>(option->values) >= arguments.size())
                return failure("option " + shellQuoted(argument) + " needs a value");
            i += static_cast<std::size_t>(option->values);
            options.displayNamed =
                options.displayNamed || option->name == "platform" || option->name == "display";
        } else {
            return failure("unknown option " + shellQuoted(argument));
        }
    }
    return options;
}

bool hasDisplay(const StartOptions& options, const std::function<const char*(const char*)>& environment)
{
    if (options.displayNamed)
        return true;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = environment(name);
        // A variable set to an empty string counts as not set.
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

namespace {

// The answer is only given when it was all written: --help > full-disk must
// not pass for success.
int written(std::ostream& out, std::ostream& err)
{
    errno = 0;
    if (out.flush())
        return 0;
    const int error = errno;
    err << "quilmo: write error" << (error != 0 ? std::string(": ") + std::strerror(error) : std::string())
        << "\n";
    return 1;
}

} // namespace

std::optional<int> answerWithoutWindow(const StartOptions& options, bool displayAvailable,
                                       const std::string& version, std::ostream& out, std::ostream& err)
{
    switch (options.action) {
    case StartOptions::Action::ShowHelp:
        out << kUsage;
        return written(out, err);
    case StartOptions::Action::ShowVersion:
        out << "quilmo (Quilmo) " << version << "\n"
            << "Copyright (C) 2026 Ostran.\n"
               "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n";
        return written(out, err);
    case StartOptions::Action::Fail:
        err << "quilmo: " << options.error << " (see quilmo --help)\n";
        return 2;
    case StartOptions::Action::Run:
        break;
    }
    if (!displayAvailable) {
        err << "quilmo: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set); "
               "run it under xvfb-run, or convert text with quilmo-convert\n";
        return 1;
    }
    return std::nullopt;
}

} // namespace quilmo

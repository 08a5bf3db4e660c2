// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The program's command line, read before the toolkit starts, so that
// --help, --version, a mistyped option and a missing display are answered
// in one line on the terminal rather than by the toolkit's abort.
namespace quilmo {

struct StartOptions
{
    enum class Action { Run, ShowHelp, ShowVersion, Fail };
    Action action = Action::Run;
    // Keep quilmo.ini in the user's configuration folder rather than in the
    // current directory (the desktop entry starts the program so).
    bool userSettings = false;
    // Text files to open in the text box, in the order given, as the
    // command line's bytes: a name need not be UTF-8.
    std::vector<std::string> files;
    // The toolkit was told where to draw (-platform or -display).
    bool displayNamed = false;
    // For Fail: what was wrong, in one line.
    std::string error;
};

// Reads the arguments after the program name. The toolkit's own options
// (-platform, -display, -style …) are left for the toolkit.
StartOptions parseCommandLine(const std::vector<std::string>& arguments);

// Whether a window can be shown at all: a display is named in the
// environment (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) or on the command
// line. The lookup returns nullptr for a variable that is not set.
bool hasDisplay(const StartOptions& options, const std::function<const char*(const char*)>& environment);

// Answers what needs no window: help, version, a bad argument, no display.
// Returns the exit status then; nothing when the program should start.
std::optional<int> answerWithoutWindow(const StartOptions& options, bool displayAvailable,
                                       const std::string& version, std::ostream& out, std::ostream& err);

} // namespace quilmo

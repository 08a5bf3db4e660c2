// SPDX-License-Identifier: GPL-3.0-or-later
// Quilmo: strips the diacritical marks of Slovak and Czech letters from text.

#include "Application.h"
#include "CommandLine.h"
#include "GuardedCall.h"
#include "SettingsPlace.h"
#include "Startup.h"
#include "SystemFiles.h"
#include "TextFileLoader.h"
#include "Unit2.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <iostream>

int main(int argc, char* argv[])
{
    using namespace quilmo;
    const StartOptions options = parseCommandLine(commandLineArguments(argc, argv));
    const bool displayAvailable = hasDisplay(options, [](const char* name) { return std::getenv(name); });
    if (const auto status =
            answerWithoutWindow(options, displayAvailable, QUILMO_VERSION, std::cout, std::cerr))
        return *status;

    QApplication qtApplication(argc, argv);
    // The names docks and task bars match the window to its desktop entry by.
    QGuiApplication::setApplicationName(QStringLiteral("quilmo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quilmo.Quilmo"));
    platform::TApplication application;
    if (options.userSettings)
        useUserSettingsDirectory();
    // A window that cannot be built ends the program before the message loop.
    const bool created = CreateProgramWindows();
    if (created) {
        acceptFileDrops();
        // Once the window shows, so that an error box has it as its owner.
        if (!options.files.empty())
            QTimer::singleShot(
                0, [files = options.files] { platform::guardedCall([&] { openTextFiles(files); }); });
        platform::Application->Run();
    }

    // The windows go first, the characters editor saving the settings on its
    // way; only then the program-wide values.
    platform::Application->destroyForms();
    Pairs.setLength(0);
    IniFileName.clear();
    LanguageModule.clear();
    return created ? 0 : 1;
}

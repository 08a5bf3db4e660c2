// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one-time set-up of the targets that build windows: an offscreen
// application with the program's classes registered, as at start-up.

#include "Application.h"
#include "RegisterControls.h"
#include "StandardClasses.h"

#include <QApplication>
#include <QByteArray>

inline void setUpWindowsOnce(char* programName)
{
    static int argc = 1;
    static char* argv[] = {programName, nullptr};
    static const bool done = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Window errors are expected by the thousand; keep the log quiet.
        qputenv("QT_LOGGING_RULES", "*=false");
        new QApplication(argc, argv);
        new quilmo::platform::TApplication;
        quilmo::platform::registerStandardClasses();
        quilmo::registerControls();
        return true;
    }();
    (void)done;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Application.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Runs a test of the program's windows the way the program runs: the Qt
// application, then the application object, the windows destroyed at the end.
template <typename Test> int runProgramWindowsTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The characters editor reads and writes quilmo.ini in the current directory.
    QTemporaryDir directory;
    QDir::setCurrent(directory.path());
    quilmo::platform::TApplication application;
    Test test;
    const int result = QTest::qExec(&test, argc, argv);
    application.destroyForms();
    return result;
}

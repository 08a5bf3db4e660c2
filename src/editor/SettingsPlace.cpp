// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsPlace.h"

#include <QDir>
#include <QFile>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace quilmo {

namespace {

// Decides which folder holds the settings. While this shared value is empty, settingsDirectory
// answers with the current directory at the time of the call; useUserSettingsDirectory fills it,
// so it must run before the settings path is built.
QString chosenDirectory;

#ifdef _WIN32
// %APPDATA%\quilmo, where Windows programs keep a user's settings.
QString userDirectory()
{
    const QString appData = qEnvironmentVariable("APPDATA");
    return QDir::isAbsolutePath(appData) ? QDir::cleanPath(appData + QStringLiteral("/quilmo")) : QString();
}
#else
// The home folder the password database gives the user, or empty text.
QString accountHome()
{
    const passwd* account = ::getpwuid(::getuid());
    // getpwuid gives null for a user without an entry.
    return account && account->pw_dir ? QFile::decodeName(account->pw_dir) : QString();
}

QString userDirectory()
{
    return userSettingsDirectory(qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("HOME"),
                                 accountHome());
}
#endif

} // namespace

QString settingsDirectory()
{
    return chosenDirectory.isEmpty() ? QDir::currentPath() : chosenDirectory;
}

bool useUserSettingsDirectory()
{
    const QString directory = userDirectory();
    if (directory.isEmpty())
        return false;
    // Kept even when mkpath then fails, so a later save still aims at this folder. mkpath also
    // succeeds when the folder already exists.
    chosenDirectory = directory;
    return QDir().mkpath(chosenDirectory);
}

QString userSettingsDirectory(const QString& xdgConfigHome, const QString& homeVariable,
                              const QString& accountHome)
{
    if (QDir::isAbsolutePath(xdgConfigHome))
        return QDir::cleanPath(xdgConfigHome + QStringLiteral("/quilmo"));
    const QString home = QDir::isAbsolutePath(homeVariable) ? homeVariable : accountHome;
    if (!QDir::isAbsolutePath(home))
        return {};
    // cleanPath drops doubled slashes: a home of "/home/u/" gives "/home/u/.config/quilmo".
    return QDir::cleanPath(home + QStringLiteral("/.config/quilmo"));
}

} // namespace quilmo

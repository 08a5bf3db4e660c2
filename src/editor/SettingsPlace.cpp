/*
 * Decides which folder holds the settings. An empty chosenDirectory stands for the current
 * directory, so settingsDirectory() changes its answer once useUserSettingsDirectory() has found a
 * folder.
 */
#include "SettingsPlace.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace quilmo {

namespace {

QString chosenDirectory;

// The home folder the password database gives the user, or empty text.
QString accountHome()
{
    const passwd* account = ::getpwuid(::getuid());
    // getpwuid() returns null when the account has no entry, and its result may be overwritten by
    // a later call, so the path is copied into a QString.
    return account && account->pw_dir ? QFile::decodeName(account->pw_dir) : QString();
}

} // namespace

QString settingsDirectory()
{
    return chosenDirectory.isEmpty() ? QDir::currentPath() : chosenDirectory;
}

bool useUserSettingsDirectory()
{
    const QString directory = userSettingsDirectory(qEnvironmentVariable("XDG_CONFIG_HOME"),
                                                    qEnvironmentVariable("HOME"), accountHome());
    if (directory.isEmpty())
        return false;
    // Stored before mkpath() runs, so the folder stays chosen even when creating it fails.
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
    // cleanPath() removes a doubled slash: a home of "/home/u/" gives "/home/u/.config/quilmo".
    return QDir::cleanPath(home + QStringLiteral("/.config/quilmo"));
}

} // namespace quilmo

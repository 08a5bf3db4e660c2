#include "SettingsPlace.h"

#include <QDir>

namespace quilmo {

namespace {

QString chosenDirectory;

} // namespace

QString settingsDirectory()
{
    return chosenDirectory.isEmpty() ? QDir::currentPath() : chosenDirectory;
}

bool useUserSettingsDirectory()
{
    chosenDirectory = userSettingsDirectory(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
    return QDir().mkpath(chosenDirectory);
}

QString userSettingsDirectory(const QString& xdgConfigHome, const QString& home)
{
    const QString base =
        QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome : home + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/quilmo"));
}

} // namespace quilmo

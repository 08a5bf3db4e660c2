#pragma once

#include <QString>

// Where quilmo.ini lives: the current directory at start-up, or, for a
// program started from the desktop (whose current directory is the home
// folder, or one the user cannot write), the user's configuration folder.
namespace quilmo {

// The folder the settings file is looked for in and written to.
QString settingsDirectory();

// From now on the settings live in userSettingsDirectory(), created when
// missing. False when it could not be created: the save at the end then
// reports that it cannot write there.
bool useUserSettingsDirectory();

// $XDG_CONFIG_HOME/quilmo, or ~/.config/quilmo when that variable is unset,
// empty or not an absolute path (the rule of the XDG base directories).
QString userSettingsDirectory(const QString& xdgConfigHome, const QString& home);

} // namespace quilmo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where quilmo.ini lives: the current directory at start-up, or, for a
// program started from the desktop (whose current directory is the home
// folder, or one the user cannot write), the user's configuration folder.
namespace quilmo {

// The folder the settings file is looked for in and written to.
QString settingsDirectory();

// From now on the settings live in userSettingsDirectory() (on Windows in
// %APPDATA%\quilmo), created when
// missing. False when it could not be created: the save at the end then
// reports that it cannot write there. False too when the user has no home
// at all; the settings then stay in the current directory.
bool useUserSettingsDirectory();

// $XDG_CONFIG_HOME/quilmo, or HOME/.config/quilmo when that variable is
// unset, empty or not an absolute path (the rule of the XDG base
// directories). HOME is the variable's value when it is an absolute path,
// otherwise the home the password database gives the account; empty text
// when neither is one.
QString userSettingsDirectory(const QString& xdgConfigHome, const QString& homeVariable,
                              const QString& accountHome);

} // namespace quilmo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quilmo {

// The program's start-up up to the message loop: registers the component
// classes, sets the application title and creates the four windows in their
// order — main window, About, characters editor (which loads the settings
// and applies the stored language), language dialog. False when a window
// could not be built; the error has been shown then, and when the window
// failed in an installed language module, LanguageModule names the
// program's own language for the settings written at the end.
bool CreateProgramWindows();

} // namespace quilmo

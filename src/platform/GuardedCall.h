// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>

namespace quilmo::platform {

// Runs an event handler; an error that escapes it is shown by the error
// handler the application object installs (its error box), and the program
// goes on. Lets the widgets and the design reader run handlers without
// knowing the application object above them.
void guardedCall(const std::function<void()>& handler);

// Who shows an error that escapes a guarded call; none while no application
// object exists, when the error is dropped.
void setGuardedCallErrorHandler(std::function<void(const std::exception&)> handler);

} // namespace quilmo::platform

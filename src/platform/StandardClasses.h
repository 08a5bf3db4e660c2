// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quilmo::platform {

// Registers every component class the designs may name. Call once at start.
void registerStandardClasses();

} // namespace quilmo::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quilmo {

// Registers TDRLabel and TURLLabel with the component registry, so designs
// can create them by class name. Call once at start, beside the platform's
// own classes.
void registerControls();

} // namespace quilmo

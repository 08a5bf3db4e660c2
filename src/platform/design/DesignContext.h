// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ResourceModule.h"

namespace quilmo::platform {

class TComponent;

// What a property needs while a design is read: the window being read (for
// handlers and component references) and the module the design came from
// (for the pictures it names).
struct DesignContext
{
    TComponent* root = nullptr;
    ModuleHandle module = 0;
};

} // namespace quilmo::platform

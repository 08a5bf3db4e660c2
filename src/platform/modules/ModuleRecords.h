// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ResourceModule.h"

// The module records: one record per module of the program (here just the
// program's own), each naming the module its resources are taken from. The
// record of the program's own module decides the current resource module,
// from which window designs and every string-table text are read.
namespace quilmo::platform {

struct TLibModule
{
    TLibModule* Next = nullptr;
    ModuleHandle Instance = 0;
    ModuleHandle ResInstance = 0;
};

// Registers the program's own module (the archive embedded in the
// executable) and its record. Called once at start; later calls do nothing.
void initProgramModule();

TLibModule* LibModuleList();
// The program's own module.
ModuleHandle HInstance();
// The resource module recorded for a module; a module with no record is its own.
ModuleHandle FindResourceHInstance(ModuleHandle instance);
// Where designs and texts come from now.
ModuleHandle currentResourceModule();

} // namespace quilmo::platform

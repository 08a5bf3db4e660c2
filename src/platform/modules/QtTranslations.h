// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ResourceModule.h"

namespace quilmo::platform {

// Qt's own texts (the text box's context menu, standard dialogs) follow the
// current module: a module's QTLOCALE entry names a locale such as "sk",
// and Qt's catalogue for it is installed when the system has one. Without
// the entry, or without the catalogue, Qt's texts stay English.
void applyQtTranslations(ModuleHandle module);

} // namespace quilmo::platform

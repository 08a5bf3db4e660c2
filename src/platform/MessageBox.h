// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MessageDialog.h"

namespace quilmo::platform {

class TForm;

// The message box over a window, as the program's handlers show it.
int MessageBox(TForm* owner, const QString& text, const QString& caption, unsigned flags);

} // namespace quilmo::platform

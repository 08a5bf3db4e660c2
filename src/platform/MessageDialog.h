// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace quilmo::platform {

// Message box flags and answers with the Windows meanings the program uses.
enum MessageBoxFlag : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};
enum MessageBoxAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Shows a modal box and returns the button pressed. The box blocks only its
// owner: with no owner, or a hidden one, the main window stays usable.
// Closing the box by its close button or Esc answers Cancel (or No, or OK
// when that is the only button). Button captions come from the current
// module's string table.
int showMessageDialog(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

} // namespace quilmo::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBox.h"

#include "Form.h"

namespace quilmo::platform {

// Unwraps the form to its widget and passes the rest on unchanged; a null owner stays null.
int MessageBox(TForm* owner, const QString& text, const QString& caption, unsigned flags)
{
    return showMessageDialog(owner != nullptr ? owner->widget() : nullptr, text, caption, flags);
}

} // namespace quilmo::platform

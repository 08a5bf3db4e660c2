// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileExit.h"

#include "Application.h"
#include "Form.h"
#include "GuardedCall.h"

namespace quilmo::platform {

// Closes the main form when the command is enabled; without an application object or a main form,
// running it does nothing.
TFileExit::TFileExit(TComponent* owner) : TAction(owner) {}

void TFileExit::Execute()
{
    if (!Enabled())
        return;
    guardedCall([] {
        if (Application != nullptr && Application->MainForm() != nullptr)
            Application->MainForm()->Close();
    });
}

} // namespace quilmo::platform

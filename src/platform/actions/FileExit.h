// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Action.h"

namespace quilmo::platform {

// The standard exit command: closes the main window, which ends the program.
class TFileExit : public TAction
{
    Q_OBJECT

public:
    explicit TFileExit(TComponent* owner);
    void Execute() override;
};

} // namespace quilmo::platform

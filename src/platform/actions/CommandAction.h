// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActionClientItem.h"

class QAction;
class QObject;

namespace quilmo::platform {

class TAction;
class TImageList;

// A QAction that runs a command and reports its hint while highlighted.
QAction* createCommandAction(TAction* action, const TActionClientItem& item, const TImageList* images,
                             bool forMenu, QObject* parent);

} // namespace quilmo::platform

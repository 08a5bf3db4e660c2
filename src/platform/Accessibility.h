// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What screen readers are told of menus beyond Qt's defaults: a menu command
// is named by its caption alone (the shortcut shown beside it is its key
// binding, not part of its name). Installed once, with the application
// object; the label and the text box install their own.
namespace quilmo::platform {

void installAccessibility();

} // namespace quilmo::platform

#pragma once

// What screen readers are told beyond Qt's defaults: a menu command is named
// by its caption alone (the shortcut shown beside it is its key binding, not
// part of its name), and a label that acts when clicked is a link that can
// be pressed. Installed once, with the application object.
namespace quilmo::platform {

void installAccessibility();

} // namespace quilmo::platform

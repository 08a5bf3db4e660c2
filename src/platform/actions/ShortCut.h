// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

class QKeyEvent;

namespace quilmo::platform {

// A 16-bit shortcut: the low byte a virtual key, 0x8000 Alt, 0x4000 Ctrl,
// 0x2000 Shift (Alt+C is 32835, Ctrl+Del is 16430).
using TShortCut = quint16;

// The shortcut as the menus show it, with key names from the string table.
QString ShortCutToText(TShortCut shortcut);
// The shortcut a key press makes, or 0 when the key has no virtual key code.
TShortCut shortCutFromKeyEvent(const QKeyEvent* event);

} // namespace quilmo::platform

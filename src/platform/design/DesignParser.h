// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignTree.h"

#include <QByteArray>

namespace quilmo::platform {

// Parses one design. Throws quilmo::platform::Exception on any error, worded
// by the platform's string table: kErrInvalidStreamFormat when the text is not
// a design at all, kErrInputTooLarge, and otherwise kErrAtLine naming the line.
DesignNode parseDesign(const QByteArray& text);

// True when the text starts (after an optional UTF-8 BOM and whitespace) with
// object, inherited or inline.
bool looksLikeDesign(const QByteArray& text);

} // namespace quilmo::platform
